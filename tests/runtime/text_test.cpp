#include <gtest/gtest.h>

#include "runtime/text.h"

namespace {

TEST(Text, TrimsBlanksButNothingElse) {
    EXPECT_EQ(rt::trimBlanks("  17  "), "17");
    EXPECT_EQ(rt::trimBlanks("\t17 "), "\t17");
    EXPECT_EQ(rt::trimBlanks("   "), "");
    EXPECT_EQ(rt::trimBlanks("对 "), "对");
}

TEST(Text, CountsAndCutsByCharacterNotByte) {
    EXPECT_EQ(rt::charCount("B17"), 3u);
    EXPECT_EQ(rt::charCount("判断题"), 3u);
    EXPECT_EQ(rt::charMid("B17", 1), "17");
    EXPECT_EQ(rt::charMid("判断题", 1), "断题");
    EXPECT_EQ(rt::charMid("判断题", 1, 1), "断");
    EXPECT_EQ(rt::charMid("B", 1), "");
    EXPECT_EQ(rt::charMid("", 1), "");
}

TEST(Text, ComparesNamesWithoutRegardToCase) {
    EXPECT_TRUE(rt::equalsNoCase("Vexun", "vexun"));
    EXPECT_TRUE(rt::equalsNoCase("xmnB", "XMNB"));
    EXPECT_FALSE(rt::equalsNoCase("xmna", "xmnb"));
    EXPECT_FALSE(rt::equalsNoCase("pmn", "pmna"));
}

TEST(Text, SplitsAtEverySeparator) {
    EXPECT_EQ(rt::split("a|b||c", "|"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(rt::split("", "|"), (std::vector<std::string>{""}));
}

}  // namespace
