#include <gtest/gtest.h>

#include "runtime/error.h"
#include "runtime/numeric.h"

namespace {

TEST(Numeric, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        double in, out;
    };
    for (auto c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-0.5, 0}, Case{-1.5, -2}, Case{2.4, 2}, Case{2.6, 3},
                   Case{40.0, 40}, Case{59.999, 60}})
        EXPECT_EQ(rt::roundHalfEven(c.in), c.out) << c.in;
}

TEST(Numeric, SixteenBitConversionFailsWithOverflowOutsideItsRange) {
    EXPECT_EQ(rt::toInt16(int64_t{32767}), 32767);
    EXPECT_EQ(rt::toInt16(int64_t{-32768}), -32768);
    EXPECT_EQ(rt::toInt16(32767.4), 32767);
    for (double bad : {32768.0, -32769.0, 32767.5, 1e300}) {
        try {
            rt::toInt16(bad);
            ADD_FAILURE() << bad << " converted";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), rt::kOverflow);
            EXPECT_EQ(e.text(), "溢出");
        }
    }
    EXPECT_THROW(rt::add16(32767, 1), rt::Error);
    EXPECT_EQ(rt::add16(32766, 1), 32767);
}

TEST(Numeric, ParsesWholeNumbersOnlyAndReadsLeadingNumbers) {
    EXPECT_EQ(rt::parseNumber(" 17 "), 17.0);
    EXPECT_EQ(rt::parseNumber("-3.5"), -3.5);
    EXPECT_FALSE(rt::parseNumber("17a"));
    EXPECT_FALSE(rt::parseNumber(""));
    EXPECT_FALSE(rt::parseNumber("  "));
    EXPECT_EQ(rt::leadingNumber("12ab"), 12.0);
    EXPECT_EQ(rt::leadingNumber("ab"), 0.0);
    EXPECT_EQ(rt::leadingNumber(" 1.5x"), 1.5);
    EXPECT_EQ(rt::leadingNumber(""), 0.0);
}

TEST(Numeric, FormatsNumbersInTheirShortTextForm) {
    EXPECT_EQ(rt::formatNumber(6495), "6495");
    EXPECT_EQ(rt::formatNumber(-2), "-2");
    EXPECT_EQ(rt::formatNumber(166.5), "166.5");
    EXPECT_EQ(rt::parseNumber(rt::formatNumber(6495.0 / 39)), 6495.0 / 39);
}

}  // namespace
