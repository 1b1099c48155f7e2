#include <gtest/gtest.h>

#include <filesystem>

#include "system/files.h"
#include "test_helpers.h"

namespace {

using testing_helpers::EnvScope;
using testing_helpers::TempFolder;

TEST(LocalPath, TurnsBackslashJoinsIntoThisSystemsPaths) {
    struct Case {
        const char* given;
        const char* local;
    } cases[] = {
        {"/home/a\\VQtrel\\ico.ico", "/home/a/VQtrel/ico.ico"},
        {"/home/a/\\VQtrel\\", "/home/a/VQtrel/"},
        {"/opt/pf\\\\VQtrel\\.", "/opt/pf/VQtrel/."},
        {"relative\\name.txt", "relative/name.txt"},
        {"/plain/path", "/plain/path"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(sys::localPath(c.given), c.local) << c.given;
}

TEST(ListFolder, GivesDotAndDotDotFirstThenEveryEntryByName) {
    TempFolder dir;
    dir.write("b.txt", "b");
    dir.write("A.dll", "a");
    dir.write(".hidden", "h");
    std::filesystem::create_directory(dir.file("Help"));
    auto entries = sys::listFolder(dir.path() + "\\");
    std::vector<std::pair<std::string, bool>> seen;
    for (const auto& e : entries) seen.emplace_back(e.name, e.folder);
    std::vector<std::pair<std::string, bool>> expected{
        {".", true}, {"..", true}, {".hidden", false}, {"A.dll", false}, {"b.txt", false}, {"Help", true}};
    EXPECT_EQ(seen, expected);
}

TEST(ListFolder, AMissingFolderHasNoEntriesAndAnEmptyOneHasTwo) {
    TempFolder dir;
    EXPECT_TRUE(sys::listFolder(dir.file("none")).empty());
    std::filesystem::create_directory(dir.file("empty"));
    EXPECT_EQ(sys::listFolder(dir.file("empty")).size(), 2u);
}

TEST(FileQueries, LengthIsZeroForAFolderAndNothingForAMissingPath) {
    TempFolder dir;
    dir.write("f.bin", std::string(3000, 'x'));
    EXPECT_EQ(sys::fileLength(dir.path() + "\\f.bin"), 3000u);
    EXPECT_EQ(sys::fileLength(dir.path()), 0u);
    EXPECT_FALSE(sys::fileLength(dir.file("none")).has_value());
    EXPECT_TRUE(sys::isFolder(dir.path() + "\\"));
    EXPECT_FALSE(sys::isFolder(dir.file("f.bin")));
    EXPECT_TRUE(sys::fileExists(dir.path() + "\\f.bin"));
}

TEST(EnvVar, TheFolderVariablesFallBackToFoldersUnderHome) {
    TempFolder home;
    EnvScope homeVar("HOME", home.path());
    EnvScope programFiles("programfiles", "");
    EnvScope windir("windir", "/opt/win");
    ::unsetenv("SystemRoot");
    EXPECT_EQ(sys::envVar("programfiles"), home.path() + "/.local/share/drillhall/Program Files");
    EXPECT_EQ(sys::envVar("SystemRoot"), home.path() + "/.local/share/drillhall/Windows");
    EXPECT_EQ(sys::envVar("windir"), "/opt/win");
    EXPECT_EQ(sys::envVar("DRILLHALL_NOT_SET_ANYWHERE"), "");
}

}  // namespace
