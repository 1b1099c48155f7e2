#include <gtest/gtest.h>

#include <filesystem>

#include "install_rules.h"
#include "runtime/error.h"
#include "test_helpers.h"

namespace {

using testing_helpers::TempFolder;

TEST(DestinationRule, OnlyTheFiveEndingsLetterForLetterGoToTheSystemFolder) {
    struct Case {
        const char* name;
        bool system;
    } cases[] = {
        {"ico.ico", true},     {"qbankdb.dll", true}, {"X.DLL", true},       {"signpix.ocx", true},
        {"Y.OCX", true},       {"a.Dll", false},      {"b.ICO", false},      {"readme.txt", false},
        {"drillhall.exe", false}, {"dll", true},      {"ll", false},         {"", false},
        {"说明ico", true},     {"图标.Ico", false},
    };
    for (const auto& c : cases) EXPECT_EQ(installer::GoesToSystemFolder(c.name), c.system) << c.name;
}

TEST(EstimateCopyTime, OneMillisecondPerWholeKilobyteShownInWholeSeconds) {
    struct Case {
        uint64_t bytes;
        int32_t ms;
        const char* text;
    } cases[] = {
        {2560000, 2500, "大概需要时间:2秒"}, {1023, 0, "大概需要时间:0秒"}, {0, 0, "大概需要时间:0秒"},
        {1024, 1, "大概需要时间:0秒"},       {1024000, 1000, "大概需要时间:1秒"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(installer::EstimateMilliseconds(c.bytes), c.ms) << c.bytes;
        EXPECT_EQ(installer::TimeLineText(installer::EstimateMilliseconds(c.bytes)), c.text) << c.bytes;
    }
    EXPECT_THROW(installer::EstimateMilliseconds(uint64_t{1} << 42), rt::Error);
}

TEST(BarWidth, GrowsByAnEqualPartAndTheLastStepFillsTheTrackExactly) {
    EXPECT_DOUBLE_EQ(installer::BarWidth(5775, 10, 1), 577.5);
    EXPECT_DOUBLE_EQ(installer::BarWidth(5775, 4, 1), 1443.75);
    for (int16_t total : {1, 2, 3, 7, 11, 13, 97, 32767}) EXPECT_EQ(installer::BarWidth(5775, total, total), 5775.0);
    EXPECT_THROW(installer::BarWidth(5775, 0, 0), rt::Error);
}

TEST(ChooseCommandList, TakesTheProgramFoldersListFirstThenTheDiscs) {
    TempFolder program, disc;
    const std::string pf = program.path() + "\\", dist = disc.path() + "\\";
    EXPECT_FALSE(installer::ChooseCommandList(pf, dist).has_value());
    disc.write("CMD.txt", "disc");
    EXPECT_EQ(installer::ChooseCommandList(pf, dist), dist + "CMD.txt");
    program.write("CMD.txt", "program");
    EXPECT_EQ(installer::ChooseCommandList(pf, dist), pf + "CMD.txt");
}

TEST(OneName, ANameFromAListingHoldsNoPathSteps) {
    struct Case {
        const char* name;
        bool one;
    } cases[] = {
        {"readme.txt", true}, {"说明 2010.txt", true},
        {"..a", true},        {"a..", true},
        {"", false},          {".", false},
        {"..", false},        {"..\\escape1.txt", false},
        {"a\\b", false},      {"a/b", false},
        {"\\", false},        {"evil\\..\\..\\pwned.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(installer::IsOneName(c.name), c.one) << c.name;
}

TEST(ResolvesInside, AJoinedPathStaysInItsFolderOnlyWhenItResolvesThere) {
    namespace fs = std::filesystem;
    TempFolder root;
    fs::create_directories(root.file("dest/sub"));
    root.write("outside.txt", "x");
    fs::create_symlink(root.file("outside.txt"), root.file("dest/away"));
    fs::create_symlink(root.file("dest/sub"), root.file("dest/near"));
    const std::string dest = root.path() + "\\dest\\";
    struct Case {
        const char* name;
        bool inside;
    } cases[] = {
        {"new.txt", true},
        {"sub", true},
        {"near", true},
        {"away", false},
        {"..", false},
        {".", false},
        {"", false},
        {"..\\outside.txt", false},
        {"sub\\..\\..\\x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(installer::ResolvesInside(dest, c.name), c.inside) << c.name;
    // A folder not made yet resolves as it will be.
    EXPECT_TRUE(installer::ResolvesInside(root.path() + "\\later\\VQtrel\\", "a.txt"));
}

TEST(FirstUnsafeEntry, TheListingsOwnDotEntriesPassAndTheFirstUnsafeNameIsGiven) {
    TempFolder root;
    const std::string disc = root.path() + "\\", pf = root.path() + "\\pf\\", sys32 = root.path() + "\\win\\";
    root.write("a.txt", "a");
    std::vector<sys::FolderEntry> entries{{".", true}, {"..", true}, {"a.txt", false}};
    EXPECT_FALSE(installer::FirstUnsafeEntry(disc, entries, pf, sys32).has_value());
    entries.push_back({"..", true});
    entries.push_back({"..\\b.dll", false});
    EXPECT_EQ(installer::FirstUnsafeEntry(disc, entries, pf, sys32), "..");
    EXPECT_EQ(installer::FirstUnsafeEntry(disc, {{"..", true}, {".", true}}, pf, sys32), "..");
}

}  // namespace
