#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "system/command.h"
#include "system/files.h"
#include "system/process.h"
#include "test_helpers.h"

namespace fs = std::filesystem;

namespace {

using testing_helpers::EnvScope;
using testing_helpers::TempFolder;
using Words = std::vector<std::string>;

TEST(ParseCommandLine, SplitsAtBlanksOutsideQuotesAndExpandsEachWord) {
    EnvScope root("SystemRoot", "/opt/My Windows");
    EnvScope pf("programfiles", "/opt/pf");
    struct Case {
        const char* line;
        Words words;
    } cases[] = {
        {R"("%programfiles%\VQtrel\regcomp" /s "%SystemRoot%\System32\qbankdb.dll")",
         {"/opt/pf\\VQtrel\\regcomp", "/s", "/opt/My Windows\\System32\\qbankdb.dll"}},
        // A value with a blank stays one word even unquoted.
        {R"(regcomp /s %SystemRoot%\System32\signpix.ocx)", {"regcomp", "/s", "/opt/My Windows\\System32\\signpix.ocx"}},
        {"  md\t\"a b\"  c ", {"md", "a b", "c"}},
        {R"(prog "" x)", {"prog", "", "x"}},
        {R"(echo %NO_SUCH_VARIABLE_HERE% 100% %%)", {"echo", "%NO_SUCH_VARIABLE_HERE%", "100%", "%%"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(sys::parseCommandLine(c.line), c.words) << c.line;
}

TEST(RunCommand, MdMakesFoldersWithTheirParentsAndTakesAnExistingOne) {
    TempFolder dir;
    EXPECT_EQ(sys::runCommand({"md", dir.path() + "\\pf\\VQtrel\\."}), 0);
    EXPECT_TRUE(fs::is_directory(dir.file("pf/VQtrel")));
    EXPECT_EQ(sys::runCommand({"md", dir.path() + "\\pf\\VQtrel\\.."}), 0);
    EXPECT_EQ(sys::runCommand({"MD", dir.path() + "\\pf\\VQtrel\\Help"}), 0);
    EXPECT_TRUE(fs::is_directory(dir.file("pf/VQtrel/Help")));
    dir.write("file", "x");
    EXPECT_NE(sys::runCommand({"md", dir.file("file")}), 0);
    EXPECT_NE(sys::runCommand({"md"}), 0);
}

TEST(RunCommand, CopyReplacesOnlyWithYAndMakesTheDestinationFolder) {
    TempFolder dir;
    dir.write("a.sh", "#!/bin/sh\n");
    ::chmod(dir.file("a.sh").c_str(), 0755);
    dir.write("old.txt", "old");
    EXPECT_EQ(sys::runCommand({"copy", "/y", dir.path() + "\\a.sh", dir.path() + "\\win\\System32\\a.sh"}), 0);
    EXPECT_EQ(dir.read("win/System32/a.sh"), "#!/bin/sh\n");
    EXPECT_EQ(::access(dir.file("win/System32/a.sh").c_str(), X_OK), 0) << "a program stays runnable";
    EXPECT_NE(sys::runCommand({"copy", dir.file("a.sh"), dir.file("old.txt")}), 0);
    EXPECT_EQ(dir.read("old.txt"), "old");
    EXPECT_EQ(sys::runCommand({"copy", "/Y", dir.file("a.sh"), dir.file("old.txt")}), 0);
    EXPECT_EQ(dir.read("old.txt"), "#!/bin/sh\n");
    fs::create_directory(dir.file("into"));
    EXPECT_EQ(sys::runCommand({"copy", "/y", dir.file("a.sh"), dir.file("into")}), 0);
    EXPECT_TRUE(fs::exists(dir.file("into/a.sh")));
}

TEST(RunCommand, CopyFailsForAMissingSourceOrAnUnusableDestination) {
    TempFolder dir;
    dir.write("a.txt", "a");
    dir.write("System32", "a file where a folder should be");
    EXPECT_NE(sys::runCommand({"copy", "/y", dir.file("none.txt"), dir.file("b.txt")}), 0);
    EXPECT_NE(sys::runCommand({"copy", "/y", dir.file("a.txt"), dir.path() + "\\System32\\a.txt"}), 0);
    EXPECT_NE(sys::runCommand({"copy", "/y", dir.file("a.txt")}), 0);
    EXPECT_NE(sys::runCommand({"copy", "/q", dir.file("a.txt"), dir.file("c.txt")}), 0);
    EXPECT_FALSE(fs::exists(dir.file("b.txt")));
    EXPECT_FALSE(fs::exists(dir.file("c.txt")));
}

TEST(RunCommand, AProgramLineGivesTheProgramsExitStatus) {
    TempFolder dir;
    dir.write("note.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + dir.file("args") + "\"\nexit 3\n");
    ::chmod(dir.file("note.sh").c_str(), 0755);
    EXPECT_EQ(sys::runCommand({dir.path() + "\\note.sh", "/s", "a\\b.dll", "x y"}), 3);
    EXPECT_EQ(dir.read("args"), "/s|a/b.dll|x y|");
    EXPECT_EQ(sys::runCommand({"true"}), 0) << "a name is looked up on PATH";
    EXPECT_EQ(sys::runCommand({dir.file("none")}), sys::kCommandNotFound);
    EXPECT_EQ(sys::runCommand({"drillhall-no-such-program"}), sys::kCommandNotFound);
    EXPECT_EQ(sys::runCommand({}), 0);
}

TEST(Interpreter, RunsWordsAsTheyAreSoNoFileNameIsReadAsSyntax) {
    TempFolder dir;
    const std::string name = R"(a "b" & c;$(touch pwned) `id` %HOME% > d.txt)";
    dir.write(name, "content");
    auto argv = sys::interpreterCommand({"copy", "/y", dir.path() + "\\" + name, dir.path() + "\\out\\" + name});
    ASSERT_EQ(argv.front(), sys::joinPath(sys::executableFolder(), "cmd"));
    EXPECT_EQ(sys::runProcess(argv, {}), 0);
    EXPECT_EQ(dir.read("out/" + name), "content");
    EXPECT_FALSE(fs::exists(dir.file("pwned")));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir.file("out/d.txt")));
}

TEST(Interpreter, ParsesACommandLineAndReportsFailure) {
    TempFolder dir;
    EnvScope pf("programfiles", dir.path());
    EXPECT_EQ(sys::runProcess(sys::interpreterLine(R"(md "%programfiles%\VQtrel\sub dir")"), {}), 0);
    EXPECT_TRUE(fs::is_directory(dir.file("VQtrel/sub dir")));
    EXPECT_NE(sys::runProcess(sys::interpreterLine(R"(copy /y "%programfiles%\none" x)"), {}), 0);
    EXPECT_NE(sys::runProcess({sys::joinPath(sys::executableFolder(), "cmd"), "/x"}, {}), 0);
}

}  // namespace
