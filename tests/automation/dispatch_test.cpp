#include <gtest/gtest.h>

#include "automation/dispatch.h"
#include "runtime/error.h"

namespace {

using ole::Variant;

class Counter : public ole::DispatchObject {
public:
    Counter() {
        addProperty(
            "Value", 7, [this](std::vector<Variant>&) { return Variant(value); },
            [this](std::vector<Variant>& a) { value = a.back().toInt32(); });
        addMethod("AddTo", 8, [this](std::vector<Variant>& a) {
            value += a.at(0).toInt32();
            return Variant(value);
        });
    }
    int32_t value = 0;
};

TEST(Dispatch, ReachesMembersByNameWithoutRegardToCaseOrById) {
    Counter c;
    c.put("VALUE", Variant(int32_t{5}));
    EXPECT_EQ(c.get("value").toInt32(), 5);
    EXPECT_EQ(c.call("addto", {Variant(int32_t{2})}).toInt32(), 7);
    std::vector<Variant> args{Variant(int32_t{3})};
    EXPECT_EQ(c.invoke(8, ole::InvokeKind::Method, args).toInt32(), 10);
    EXPECT_EQ(c.idOfName("Value"), 7);
}

TEST(Dispatch, UnknownMemberRaisesNotSupported) {
    Counter c;
    for (auto attempt : {+[](Counter& x) { x.get("Width"); }, +[](Counter& x) { x.call("Nope"); },
                         +[](Counter& x) {
                             std::vector<Variant> a;
                             x.invoke(99, ole::InvokeKind::PropertyGet, a);
                         }}) {
        try {
            attempt(c);
            ADD_FAILURE();
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), 438);
            EXPECT_EQ(e.text(), "对象不支持该属性或方法");
        }
    }
}

TEST(Dispatch, ReadOnlyPropertyCannotBeWritten) {
    class ReadOnly : public ole::DispatchObject {
    public:
        ReadOnly() {
            addProperty("Count", 1, [](std::vector<Variant>&) { return Variant(int32_t{3}); });
        }
    } r;
    EXPECT_THROW(r.put("Count", Variant(int32_t{1})), rt::Error);
}

}  // namespace
