#include <gtest/gtest.h>

#include "automation/dispatch.h"
#include "automation/variant.h"
#include "runtime/error.h"

namespace {

using ole::Variant;
using ole::VarType;

TEST(Variant, KeepsEmptyAndNullApart) {
    Variant empty, null = Variant::null();
    EXPECT_EQ(empty.type(), VarType::Empty);
    EXPECT_EQ(null.type(), VarType::Null);
    EXPECT_EQ(empty.toText(), "");
    EXPECT_EQ(null.textOrEmpty(), "");
    try {
        null.toText();
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 94);
    }
}

TEST(Variant, HoldsBooleansAsMinusOneAndZero) {
    EXPECT_EQ(Variant(true).toInt16(), -1);
    EXPECT_EQ(Variant(false).toInt16(), 0);
    EXPECT_TRUE(Variant(int16_t{-1}).toBool());
    EXPECT_FALSE(Variant().toBool());
}

TEST(Variant, ConvertsNumbersAndTextTheWayTheObjectModelDoes) {
    EXPECT_EQ(Variant(int32_t{17}).toText(), "17");
    EXPECT_EQ(Variant(2.5).toText(), "2.5");
    EXPECT_EQ(Variant("100").toInt16(), 100);
    EXPECT_EQ(Variant(" 17 ").toDouble(), 17.0);
    try {
        Variant("abc").toDouble();
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::kTypeMismatch);
    }
    EXPECT_THROW(Variant(40000.0).toInt16(), rt::Error);
}

TEST(Variant, ObjectReferenceFailsWhenNothingIsSet) {
    try {
        Variant().toObject();
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::kObjectNotSet);
    }
    EXPECT_THROW(Variant("x").toObject(), rt::Error);
}

}  // namespace
