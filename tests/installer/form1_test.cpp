// The installer's window on a small disc: real folders, the real command interpreter stand-in,
// the waits through a clock that records them, and what the learner would read on the way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTimer>
#include <filesystem>

#include "form1_install.h"
#include "system/clock.h"
#include "system/files.h"
#include "window_test_support.h"

namespace fs = std::filesystem;

namespace {

using namespace testing_helpers;

struct Wait {
    uint32_t ms;
    std::string status;
    std::string time;
    bool operator==(const Wait&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Wait& w) {
    return os << "{" << w.ms << ", \"" << w.status << "\", \"" << w.time << "\"}";
}

// Records every wait with the status and time lines shown while it lasts.
class InstallerClock : public ManualClock {
public:
    void waitProcessing(uint32_t ms, const std::function<void()>& processEvents) override {
        Wait w{ms, form->Label2->caption(), form->Label3->caption()};
        log.push_back(w);
        if (onWait) onWait(w);
        ManualClock::waitProcessing(ms, processEvents);
    }
    installer::Form1* form = nullptr;
    std::vector<Wait> log;
    std::function<void(const Wait&)> onWait;
};

struct Sample {
    std::string status;
    std::string time;
    double bar;
};

// Looks at the window every time it processes events and keeps each new state.
class Sampler {
public:
    explicit Sampler(installer::Form1& form) : form_(form) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    std::vector<Sample> samples;
    std::vector<double> bars() const {
        std::vector<double> out;
        for (const auto& s : samples)
            if (out.empty() || out.back() != s.bar) out.push_back(s.bar);
        return out;
    }
    std::vector<std::string> statuses() const {
        std::vector<std::string> out;
        for (const auto& s : samples)
            if (out.empty() || out.back() != s.status) out.push_back(s.status);
        return out;
    }
    bool showedTime(const std::string& text) const {
        for (const auto& s : samples)
            if (s.time == text) return true;
        return false;
    }

private:
    void look() {
        Sample s{form_.Label2->caption(), form_.Label3->caption(), form_.Shape2->width()};
        if (samples.empty() || samples.back().status != s.status || samples.back().time != s.time ||
            samples.back().bar != s.bar)
            samples.push_back(s);
    }
    installer::Form1& form_;
    QTimer timer_;
};

const std::vector<std::string> kCommandLines = {
    R"("%programfiles%\VQtrel\note.sh" first)",
    R"("%programfiles%\VQtrel\note.sh" second)",
    R"("%programfiles%\VQtrel\note.sh" third)",
    R"("%programfiles%\VQtrel\note.sh" fourth)",
};

// A disc with its distribution folder, and empty program, system and home folders.
class DiscInstall : public ::testing::Test {
protected:
    DiscInstall()
        : disc(root.path() + "/disc"),
          dist(disc + "/VQtrel_2010_4"),
          pf(root.path() + "/pf"),
          win(root.path() + "/win"),
          home(root.path() + "/home"),
          programFiles("programfiles", pf),
          systemRoot("SystemRoot", win),
          windir("windir", win),
          homeVar("HOME", home),
          config("XDG_CONFIG_HOME", home + "/.config") {
        sys::setProgramFolder(disc);
        fs::create_directories(dist + "/Help");
        fs::create_directories(home);
        write("VQtrel_2010_4/Help/help.chm", "help");
        write("VQtrel_2010_4/ico.ico", "icon");
        write("VQtrel_2010_4/a.Dll", "a");
        write("VQtrel_2010_4/b.ICO", "b");
        write("VQtrel_2010_4/readme.txt", "readme");
        write("VQtrel_2010_4/big.bin", std::string(2560000, 'x'));
        writeProgram("VQtrel_2010_4/drillhall.exe", "echo started > \"" + root.file("started.txt") + "\"");
        writeProgram("VQtrel_2010_4/note.sh", "echo \"$@\" >> \"" + root.file("notes.txt") + "\"");
        writeCommandList(kCommandLines);
        clock.form = &form;
        sys::setClock(&clock);
        form.onEnd = [this] { ++ends; };
    }
    ~DiscInstall() override { sys::setClock(nullptr); }

    void write(const std::string& name, const std::string& bytes) { root.write("disc/" + name, bytes); }
    void writeProgram(const std::string& name, const std::string& body) {
        write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod((disc + "/" + name).c_str(), 0755);
    }
    void writeCommandList(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines) text += l + "\r\n";
        write("VQtrel_2010_4/CMD.txt", text);
    }
    void run() {
        form.Show(0);
        pump();
    }
    std::string installed(const std::string& name) const { return pf + "/VQtrel/" + name; }
    // The program is started, not awaited: give it a moment to show that it ran.
    bool programStarted(int ms = 5000) const {
        for (int i = 0; i < ms / 20; ++i) {
            if (fs::exists(root.file("started.txt"))) return true;
            ::usleep(20000);
        }
        return false;
    }

    WindowTestScope scope;
    TempFolder root;
    std::string disc, dist, pf, win, home;
    EnvScope programFiles, systemRoot, windir, homeVar, config;
    installer::Form1 form;
    InstallerClock clock;
    int ends = 0;
};

TEST_F(DiscInstall, PutsEachFileWhereTheDestinationRuleSaysAndOverwrites) {
    fs::create_directories(pf + "/VQtrel");
    fs::create_directories(win + "/System32");
    root.write("pf/VQtrel/readme.txt", "old");
    root.write("win/System32/ico.ico", "old");
    run();
    EXPECT_EQ(root.read("win/System32/ico.ico"), "icon");
    EXPECT_FALSE(fs::exists(installed("ico.ico")));
    for (const char* name : {"a.Dll", "b.ICO", "big.bin", "CMD.txt", "drillhall.exe", "note.sh"}) {
        EXPECT_TRUE(fs::exists(installed(name))) << name;
        EXPECT_FALSE(fs::exists(win + "/System32/" + name)) << name;
    }
    EXPECT_EQ(root.read("pf/VQtrel/readme.txt"), "readme");
    EXPECT_EQ(fs::file_size(installed("big.bin")), 2560000u);
    EXPECT_TRUE(fs::is_directory(installed("Help")));
    EXPECT_TRUE(fs::is_empty(installed("Help"))) << "a sub-folder is made empty";
    EXPECT_EQ(form.caption(), "自动安装");
    EXPECT_FALSE(form.Command1->enabled());
}

TEST_F(DiscInstall, WaitsItsEstimatedAndFixedTimesWithTheirTexts) {
    run();
    std::vector<Wait> expected{
        {2500, "正在复制文件到>>" + pf + "/VQtrel/big.bin", "大概需要时间:2秒"},
        {3000, "正在初始化桌面..", ""},
        {1000, "创建快捷桌面:" + home + "/Desktop/drillhall.lnk", ""},
    };
    // Each command line: 1 s before it, under the text before it, and 1 s after it.
    std::string before = "创建快捷桌面完成..";
    for (const std::string& line : kCommandLines) {
        expected.push_back({1000, before, ""});
        before = "注册控件:" + line;
        expected.push_back({1000, before, ""});
    }
    expected.push_back({3000, "完成安装", ""});
    EXPECT_EQ(clock.log, expected);
    EXPECT_EQ(root.read("notes.txt"), "first\nsecond\nthird\nfourth\n");
}

TEST_F(DiscInstall, SmallFilesWaitNothingAndShowNoSeconds) {
    Sampler sampler(form);
    run();
    EXPECT_TRUE(sampler.showedTime("大概需要时间:0秒"));
    for (const Wait& w : clock.log) EXPECT_GT(w.ms, 0u) << "a wait of nothing is no wait";
    const auto statuses = sampler.statuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "正在复制文件到>>" + win + "/System32/ico.ico"),
              statuses.end());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "正在创建文件夹>>" + pf + "/VQtrel/Help"), statuses.end());
    // Every path shown is written with this system's one separator.
    for (const std::string& status : statuses) {
        if (status.starts_with("正在复制文件到>>") || status.starts_with("正在创建文件夹>>") ||
            status.starts_with("创建快捷桌面:")) {
            EXPECT_EQ(status.find('\\'), std::string::npos) << status;
        }
    }
}

TEST_F(DiscInstall, TheBarStepsThroughTheCopyThenRestartsForTheCommands) {
    Sampler sampler(form);
    run();
    // 11 entries: ".", "..", eight files and one folder.
    std::vector<double> expected{0};
    for (int k = 1; k <= 11; ++k) expected.push_back(5775.0 * k / 11);
    expected.push_back(1);
    for (int k = 1; k <= 4; ++k) expected.push_back(5775.0 * k / 4);
    EXPECT_EQ(sampler.bars(), expected);
    EXPECT_EQ(form.ShortcutDone, 1);
    EXPECT_EQ(form.ProgressTotal, 4);
}

TEST_F(DiscInstall, SavesTheShortcutStartsTheProgramAndEnds) {
    run();
    const std::string entry = root.read("home/Desktop/drillhall.desktop");
    EXPECT_NE(entry.find("\nExec=\"" + pf + "/VQtrel/drillhall.exe\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + win + "/System32/ico.ico\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nX-Hotkey=ALT+CTRL+C\n"), std::string::npos) << entry;
    EXPECT_TRUE(programStarted());
    EXPECT_EQ(form.Label2->caption(), "完成安装");
    EXPECT_TRUE(form.ended());
    EXPECT_TRUE(form.unloaded());
    EXPECT_EQ(ends, 1);
}

TEST_F(DiscInstall, AnEmptyCommandListGoesStraightToTheEnd) {
    writeCommandList({});
    Sampler sampler(form);
    run();
    auto statuses = sampler.statuses();
    auto done = std::find(statuses.begin(), statuses.end(), "创建快捷桌面完成..");
    ASSERT_NE(done, statuses.end());
    ASSERT_NE(done + 1, statuses.end());
    EXPECT_EQ(*(done + 1), "完成安装");
    EXPECT_EQ(clock.log.back(), (Wait{3000, "完成安装", ""}));
    EXPECT_TRUE(programStarted());
    EXPECT_TRUE(form.ended());
}

TEST_F(DiscInstall, WithoutACommandListItStopsAndLeavesTheWindowOpen) {
    fs::remove(dist + "/CMD.txt");
    run();
    EXPECT_EQ(form.Label2->caption(), "控件注册失败!!");
    EXPECT_TRUE(fs::exists(root.file("home/Desktop/drillhall.desktop")));
    EXPECT_FALSE(form.ended());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(programStarted(300));
}

TEST_F(DiscInstall, AMissingDistributionFolderIsToldAndEndsTheInstaller) {
    fs::remove_all(dist);
    run();
    ASSERT_EQ(scope.messages.size(), 1u);
    EXPECT_EQ(scope.messages[0].text, "没有找到文件夹:" + disc + "/VQtrel_2010_4/");
    EXPECT_EQ(scope.messages[0].style, 48);
    EXPECT_EQ(scope.messages[0].title, "安装错误");
    EXPECT_TRUE(form.ended());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(fs::exists(pf));
}

TEST_F(DiscInstall, AFailedCopyIsReportedAndNothingIsClaimed) {
    fs::create_directories(win);
    root.write("win/System32", "a file where the system folder should be");
    Sampler sampler(form);
    run();
    EXPECT_EQ(form.Label2->caption(), "安装失败:正在复制文件到>>" + win + "/System32/ico.ico");
    const auto statuses = sampler.statuses();
    for (const char* never : {"完成安装", "正在初始化桌面..", "创建快捷桌面完成.."})
        EXPECT_EQ(std::find(statuses.begin(), statuses.end(), never), statuses.end()) << never;
    EXPECT_FALSE(fs::exists(installed("readme.txt"))) << "the copy stops at the failure";
    EXPECT_FALSE(fs::exists(root.file("notes.txt")));
    EXPECT_FALSE(form.ended());
    EXPECT_FALSE(programStarted(300));
}

TEST_F(DiscInstall, AFailedCommandLineIsReportedAndTheProgramIsNotStarted) {
    const std::string broken = R"("%programfiles%\VQtrel\missing.sh" second)";
    writeCommandList({kCommandLines[0], broken, kCommandLines[2]});
    run();
    EXPECT_EQ(form.Label2->caption(), "安装失败:注册控件:" + broken);
    EXPECT_EQ(root.read("notes.txt"), "first\n");
    EXPECT_FALSE(form.ended());
    EXPECT_FALSE(programStarted(300));
}

TEST_F(DiscInstall, ClosingTheWindowEndsTheInstallerAtOnce) {
    clock.onWait = [this](const Wait& w) {
        if (w.status == "正在初始化桌面..") form.window()->close();
    };
    run();
    EXPECT_TRUE(form.ended());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(fs::exists(root.file("home/Desktop/drillhall.desktop")));
    EXPECT_FALSE(fs::exists(root.file("notes.txt")));
    EXPECT_FALSE(programStarted(300));
}

// A disc entry whose name would be read as a path, or a link leading out of the disc, stops the
// installation before anything is copied, and nothing lands outside the folders it is meant for.
TEST_F(DiscInstall, ADiscEntryThatWouldLeadOutOfItsFolderStopsBeforeAnythingIsCopied) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string refused;                  // the entry named in the status line
        std::vector<std::string> neverThere;  // paths the copy would have reached
    };
    const std::string outside = root.path() + "/outside";
    const std::vector<Case> cases{
        {"a file named with a parent step",
         [&] { write("VQtrel_2010_4/..\\escape1.txt", "escape"); },
         "..\\escape1.txt",
         {pf + "/escape1.txt"}},
        {"a folder named with two parent steps",
         [&] { fs::create_directories(dist + "/..\\..\\x"); },
         "..\\..\\x",
         {root.path() + "/x", pf + "/x"}},
        {"a link on the disc and a file named through it",
         [&] {
             // The link leads to a folder three steps below the payload, so that the name
             // through it finds a real file, as the copy would.
             fs::create_directories(outside + "/a/b/c");
             root.write("outside/pwned.txt", "pwned");
             fs::create_directory_symlink(outside + "/a/b/c", dist + "/evil");
             write("VQtrel_2010_4/evil\\..\\..\\..\\pwned.txt", "pwned");
         },
         "evil",
         {root.path() + "/pwned.txt", pf + "/pwned.txt"}},
        {"a link on the disc to a file outside it",
         [&] {
             root.write("secret.txt", "secret");
             fs::create_symlink(root.file("secret.txt"), dist + "/notes.txt");
         },
         "notes.txt",
         {installed("notes.txt")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dist);
        fs::remove_all(pf);
        fs::remove_all(outside);
        fs::create_directories(dist);
        write("VQtrel_2010_4/readme.txt", "readme");
        writeCommandList(kCommandLines);
        c.make();
        installer::Form1 fresh;
        clock.form = &fresh;
        fresh.Show(0);
        pump();
        EXPECT_EQ(fresh.Label2->caption(), "安装失败:" + c.refused);
        EXPECT_FALSE(fs::exists(pf)) << "not even the program folder is made";
        for (const std::string& path : c.neverThere) EXPECT_FALSE(fs::exists(path)) << path;
        EXPECT_FALSE(fresh.ended());
        fresh.Unload();
    }
    clock.form = &form;
    EXPECT_FALSE(programStarted(300));
    EXPECT_FALSE(fs::exists(root.file("notes.txt")));
}

}  // namespace

TEST(InstallerWindow, TheTitleEndsBeforeTheLogoAndBothLieInTheWindow) {
    WindowTestScope scope;
    installer::Form1 form;
    form.window()->show();
    pump();
    const QRect title = form.Label4->pixelRect(), logo = form.Image1->pixelRect();
    EXPECT_LT(title.right(), logo.left());
    EXPECT_LE(logo.right(), form.window()->width());
    EXPECT_LE(form.Shape1->pixelRect().right() + 1, form.window()->width());
    EXPECT_GE(form.Shape1->pixelRect().right() + 1, logo.right());
    form.window()->hide();
}
