#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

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
    std::string value(1022, 'x');
    value += "章";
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

namespace fs = std::filesystem;

// Runs `f` as a user without privileges and returns its result: in a child process as
// "nobody" when the tests run as root (who may write any file), else right here.
int asOrdinaryUser(const std::function<int()>& f) {
    if (::geteuid() != 0) return f();
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        ::_exit(f());
    }
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 98;
}

struct FileState {
    std::string bytes;
    ino_t inode;
    mode_t mode;
    uid_t owner;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    std::ifstream in(path, std::ios::binary);
    return {std::string(std::istreambuf_iterator<char>(in), {}), st.st_ino, st.st_mode, st.st_uid};
}

// A write the platform would refuse goes unnoticed: false, and the file exactly as it was.
TEST(ProfileWrite, AFileThatMayNotBeWrittenStaysAsItWas) {
    TempFolder dir;
    fs::permissions(dir.path(), fs::perms::all);  // a folder anyone may write in
    const std::string original = "[CheckL]\r\nCheck=0\r\n";

    dir.write("readonly.ini", original);
    fs::permissions(dir.file("readonly.ini"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto before = stateOf(dir.file("readonly.ini"));
    EXPECT_FALSE(sys::writeProfileString("CheckL", "Check", "1", dir.file("readonly.ini")));
    EXPECT_EQ(stateOf(dir.file("readonly.ini")), before);

    // Another user's file, readable by all, writable only by its owner.
    dir.write("theirs.ini", original);
    fs::permissions(dir.file("theirs.ini"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    before = stateOf(dir.file("theirs.ini"));
    if (::geteuid() == 0) {
        EXPECT_EQ(
            asOrdinaryUser([&] { return sys::writeProfileString("CheckL", "Check", "1", dir.file("theirs.ini")); }), 0);
        EXPECT_EQ(stateOf(dir.file("theirs.ini")), before);
    }
}

TEST(ProfileWrite, AFileThatCannotBeReadIsNeverReplaced) {
    TempFolder dir;
    fs::permissions(dir.path(), fs::perms::all);
    const std::string path = dir.file("VQini.ini");
    // Written, then made write-only, by the user who then tries the write.
    int result = asOrdinaryUser([&] {
        std::ofstream(path, std::ios::binary) << "[LsitGetN]\r\nLn0=5\r\n[VQocx]\r\nocx=0\r\n";
        ::chmod(path.c_str(), S_IWUSR);
        if (sys::writeProfileString("VQocx", "ocx", "1", path)) return 1;
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
        return sys::readProfileString("LsitGetN", "Ln0", path) == "5" ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dir.read("VQini.ini"), "[LsitGetN]\r\nLn0=5\r\n[VQocx]\r\nocx=0\r\n");
}

TEST(ProfileWrite, KeepsTheModeOfTheFileItReplaces) {
    TempFolder dir;
    dir.write("a.ini", "[s]\r\nk=0\r\n");
    fs::permissions(dir.file("a.ini"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(sys::writeProfileString("s", "k", "1", dir.file("a.ini")));
    EXPECT_EQ(fs::status(dir.file("a.ini")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A write killed half-way leaves its temporary file; the next write that succeeds clears those
// of processes that are gone, and leaves a live writer's and every other file alone.
TEST(ProfileWrite, ASuccessfulWriteClearsTemporaryFilesOfWritesThatDied) {
    TempFolder dir;
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    pid_t alive = ::getppid();
    for (const std::string& name : {"VQini.ini.~" + std::to_string(gone), "VQini.ini.~" + std::to_string(alive),
                                    std::string("VQini.ini.~old"), std::string("other.ini.~") + std::to_string(gone)})
        dir.write(name, "partial");
    ASSERT_TRUE(sys::writeProfileString("VQocx", "ocx", "1", dir.file("VQini.ini")));
    EXPECT_FALSE(fs::exists(dir.file("VQini.ini.~" + std::to_string(gone))));
    EXPECT_TRUE(fs::exists(dir.file("VQini.ini.~" + std::to_string(alive))));
    EXPECT_TRUE(fs::exists(dir.file("VQini.ini.~old")));
    EXPECT_TRUE(fs::exists(dir.file("other.ini.~" + std::to_string(gone))));
    EXPECT_FALSE(fs::exists(dir.file("VQini.ini.~" + std::to_string(::getpid()))));
}

TEST(ProfileWrite, WritesThroughASymbolicLinkToItsTarget) {
    TempFolder dir;
    fs::create_directory(dir.file("real"));
    dir.write("real/settings.ini", "[CheckL]\r\nCheck=0\r\n");
    fs::create_symlink("real/settings.ini", dir.file("VQini.ini"));
    ASSERT_TRUE(sys::writeProfileString("CheckL", "Check", "1", dir.file("VQini.ini")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.file("VQini.ini"))));
    EXPECT_EQ(dir.read("real/settings.ini"), "[CheckL]\r\nCheck=1\r\n");
    EXPECT_EQ(sys::readProfileString("CheckL", "Check", dir.file("VQini.ini")), "1");

    fs::create_symlink("loop.ini", dir.file("loop.ini"));
    EXPECT_FALSE(sys::writeProfileString("s", "k", "v", dir.file("loop.ini")));
}

// The second byte of a GBK character may be ']' or any letter: names are read by character.
TEST(Profile, SectionNamesEndingInAGbkCharacterWhoseSecondByteIsABracketReadBack) {
    TempFolder dir;
    for (const char* section : {"章节乚", "乚", "丂乚乛"}) {
        ASSERT_TRUE(sys::writeProfileString(section, "k", section, dir.file("a.ini")));
        EXPECT_EQ(sys::readProfileString(section, "k", dir.file("a.ini")), section) << section;
    }
    ASSERT_TRUE(sys::writeProfileString("章节乚", "k", "again", dir.file("a.ini")));
    EXPECT_EQ(sys::readProfileString("章节乚", "k", dir.file("a.ini")), "again");
    EXPECT_EQ(sys::readProfileString("乚", "k", dir.file("a.ini")), "乚");
}

TEST(Profile, AValueInQuotesReadsWithoutThem) {
    TempFolder dir;
    dir.write("a.ini", "[s]\r\na=\"  x y  \"\r\nb='z'\r\nc=\"open\r\nd=\"\"\r\ne=\"mixed'\r\nf=\"\r\n");
    struct Case {
        const char* key;
        const char* value;
    };
    for (auto c : {Case{"a", "  x y  "}, Case{"b", "z"}, Case{"c", "\"open"}, Case{"d", ""}, Case{"e", "\"mixed'"},
                   Case{"f", "\""}})
        EXPECT_EQ(sys::readProfileString("s", c.key, dir.file("a.ini")), c.value) << c.key;
}

// Runs `read` in a child process and gives its exit status, or -1 when it had not finished
// within the time: a reader that blocks or reads without end fails the test instead of hanging
// the suite.
int readInChildWithin(const std::function<bool()>& read, int seconds = 5) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(static_cast<unsigned>(seconds) + 1);
        ::_exit(read() ? 0 : 1);
    }
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

TEST(Profile, OnlyARegularFileOfASettingsFilesSizeIsReadAnythingElseReadsAsMissing) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo.ini").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.file("zero.ini"));
    fs::create_directory(dir.file("folder.ini"));
    // A key at the very start of a file too large to be a settings file.
    const std::string huge = "[VQocx]\r\nocx=0\r\n" + std::string(size_t{2} << 20, ';');
    dir.write("huge.ini", huge);
    for (const char* name : {"fifo.ini", "zero.ini", "folder.ini", "huge.ini"}) {
        const std::string path = dir.file(name);
        EXPECT_EQ(readInChildWithin([&] { return sys::readProfileString("VQocx", "ocx", path).empty(); }), 0) << name;
    }
    // Nor is any of them written: the writer takes each for a file it may not replace.
    EXPECT_FALSE(sys::writeProfileString("VQocx", "ocx", "1", dir.file("huge.ini")));
    EXPECT_EQ(dir.read("huge.ini"), huge);
    // A link to a regular settings file is read through.
    dir.write("real.ini", "[VQocx]\r\nocx=0\r\n");
    fs::create_symlink(dir.file("real.ini"), dir.file("link.ini"));
    EXPECT_EQ(sys::readProfileString("VQocx", "ocx", dir.file("link.ini")), "0");
}

}  // namespace
