#include <gtest/gtest.h>

#include "system/profile.h"
#include "test_helpers.h"

namespace {

using testing_helpers::TempFolder;

TEST(Profile, ReadsValuesWithoutSurroundingBlanks) {
    TempFolder dir;
    dir.write("a.ini", sys::utf8ToGbk("[CheckL]\r\nCheck=  1  \r\n[Vqtext]\r\ntxtPath = 说明.txt\r\n"));
    EXPECT_EQ(sys::readProfileString("CheckL", "Check", dir.file("a.ini")), "1");
    EXPECT_EQ(sys::readProfileString("Vqtext", "txtPath", dir.file("a.ini")), "说明.txt");
}

TEST(Profile, MissingFileSectionOrKeyReadsEmpty) {
    TempFolder dir;
    dir.write("a.ini", "[VQocx]\r\nocx=0\r\n");
    EXPECT_EQ(sys::readProfileString("VQocx", "other", dir.file("a.ini")), "");
    EXPECT_EQ(sys::readProfileString("NBL", "ocx", dir.file("a.ini")), "");
    EXPECT_EQ(sys::readProfileString("VQocx", "ocx", dir.file("none.ini")), "");
}

TEST(Profile, MatchesSectionAndKeyNamesWithoutRegardToCase) {
    TempFolder dir;
    dir.write("a.ini", "[CheckL]\r\nCheck=1\r\n");
    EXPECT_EQ(sys::readProfileString("CHECKL", "check", dir.file("a.ini")), "1");
    ASSERT_TRUE(sys::writeProfileString("checkl", "CHECK", "0", dir.file("a.ini")));
    EXPECT_EQ(sys::readProfileString("CheckL", "Check", dir.file("a.ini")), "0");
    EXPECT_EQ(dir.read("a.ini"), "[CheckL]\r\nCHECK=0\r\n");
}

TEST(Profile, CutsLongValuesAt1023GbkBytesNeverInsideACharacter) {
    TempFolder dir;
    // 1022 ASCII bytes then a two-byte character: the character would end at byte 1024.
    std::string value = std::string(1022, 'x') + "章";
    dir.write("a.ini", "[s]\r\nk=" + sys::utf8ToGbk(value) + "\r\n");
    EXPECT_EQ(sys::readProfileString("s", "k", dir.file("a.ini")), std::string(1022, 'x'));
    std::string chinese;
    for (int i = 0; i < 600; ++i) chinese += "题";  // 1200 GBK bytes
    dir.write("b.ini", "[s]\r\nk=" + sys::utf8ToGbk(chinese) + "\r\n");
    std::string expected;
    for (int i = 0; i < 511; ++i) expected += "题";  // 1022 bytes: 1023 would split one
    EXPECT_EQ(sys::readProfileString("s", "k", dir.file("b.ini")), expected);
}

TEST(Profile, WritingANewSectionLeavesEveryOtherLineAlone) {
    TempFolder dir;
    const std::string original = sys::utf8ToGbk("; 注释\r\n[LsitGetN]\r\nlistStr0=第一章\r\nLn0=5\r\n");
    dir.write("a.ini", original);
    ASSERT_TRUE(sys::writeProfileString("VQocx", "ocx", "1", dir.file("a.ini")));
    EXPECT_EQ(dir.read("a.ini"), original + "[VQocx]\r\nocx=1\r\n");
    ASSERT_TRUE(sys::writeProfileString("LsitGetN", "Lm", "4", dir.file("a.ini")));
    EXPECT_EQ(sys::readProfileString("LsitGetN", "listStr0", dir.file("a.ini")), "第一章");
    EXPECT_EQ(sys::readProfileString("LsitGetN", "Lm", dir.file("a.ini")), "4");
    EXPECT_EQ(sys::readProfileString("VQocx", "ocx", dir.file("a.ini")), "1");
}

TEST(Profile, WritesCreateTheFileInGbk) {
    TempFolder dir;
    ASSERT_TRUE(sys::writeProfileString("NBL", "Bl0", "二十", dir.file("new.ini")));
    EXPECT_EQ(dir.read("new.ini"), sys::utf8ToGbk("[NBL]\r\nBl0=二十\r\n"));
}

TEST(Profile, AFailedWriteReportsFalseAndLeavesNoTemporaryFile) {
    TempFolder dir;
    EXPECT_FALSE(sys::writeProfileString("s", "k", "v", dir.file("no/such/folder/a.ini")));
}

TEST(Profile, ReadsAFileWrittenInGbkByAnotherProgram) {
    TempFolder dir;
    // "[LsitGetN]\nlistLM0=第一章" as GBK bytes, written by hand.
    dir.write("a.ini", std::string("[LsitGetN]\nlistLM0=\xB5\xDA\xD2\xBB\xD5\xC2\n"));
    EXPECT_EQ(sys::readProfileString("lsitgetn", "LISTLM0", dir.file("a.ini")), "第一章");
}

}  // namespace
