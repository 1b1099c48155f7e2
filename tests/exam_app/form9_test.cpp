// The start-up window: the first-start batch, the help file, a second running copy.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "form2_menu.h"
#include "form9_startup.h"
#include "sysini_main.h"
#include "system/profile.h"
#include "vq_function.h"
#include "window_test_support.h"
#include "windows.h"

namespace {

using namespace testing_helpers;

bool waitForFile(const std::string& path) {
    for (int i = 0; i < 200; ++i) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class Form9Test : public ::testing::Test {
protected:
    WindowTestScope scope;
    TempFolder runtime;
    EnvScope runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};

    void writeBatch() {
        scope.folder.write("VQcopy.bat", "#!/bin/sh\necho ran > \"" + scope.folder.file("batch-ran") + "\"\n");
    }
    std::shared_ptr<app::Form9> start() {
        auto f = app::form9();
        f->Show(0);
        pump();
        return f;
    }
};

TEST_F(Form9Test, FlagZeroRunsTheBatchOnceAndWritesOne) {
    writeBatch();
    scope.folder.write("VQini.ini", "[VQocx]\r\nocx=0\r\n");
    start();
    EXPECT_TRUE(waitForFile(scope.folder.file("batch-ran")));
    EXPECT_EQ(vq::ReadIni("VQocx", vq::IniPath(), "ocx"), "1");
    std::filesystem::remove(scope.folder.file("batch-ran"));

    app::resetWindows();
    start();  // the next start
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(scope.folder.file("batch-ran")));
}

TEST_F(Form9Test, OtherFlagValuesStartNothingAndWriteNothing) {
    writeBatch();
    for (const std::string ini : {"[VQocx]\r\nocx=1\r\n", "[VQocx]\r\nocx=\r\n", "[Other]\r\nx=0\r\n", ""}) {
        app::resetWindows();
        scope.folder.write("VQini.ini", ini);
        start();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(std::filesystem::exists(scope.folder.file("batch-ran"))) << ini;
        EXPECT_EQ(scope.folder.read("VQini.ini"), ini);
    }
}

TEST_F(Form9Test, AMissingBatchStillStartsAndLeavesTheFlagForNextTime) {
    scope.folder.write("VQini.ini", "[VQocx]\r\nocx=0\r\n");
    start();
    EXPECT_EQ(vq::ReadIni("VQocx", vq::IniPath(), "ocx"), "0");
    EXPECT_TRUE(scope.errors.empty());
    EXPECT_TRUE(app::form2()->isVisible());
}

TEST_F(Form9Test, RegistersTheHelpFileAndHandsOverToTheMenu) {
    auto startup = start();
    EXPECT_EQ(vq::HelpFile, scope.folder.path() + "\\Help\\help.chm::/欢迎.htm");
    EXPECT_TRUE(startup->unloaded());
    EXPECT_FALSE(startup->isVisible());
    EXPECT_TRUE(app::form2()->isVisible());
    EXPECT_TRUE(app::form2()->isActive());
    EXPECT_TRUE(scope.messages.empty());
}

TEST_F(Form9Test, ASecondCopyIsRefusedWhileTheFirstKeepsRunning) {
    // The first copy: another process holding the program's instance lock.
    std::string lock = runtime.file("drillhall-" + std::to_string(::getuid()) + ".lock");
    pid_t first = ::fork();
    if (first == 0) {
        ::setpgid(0, 0);  // its own group, so that ending it ends the sleep under it too
        ::execlp("flock", "flock", lock.c_str(), "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 100 && !std::filesystem::exists(lock); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    start();
    ASSERT_EQ(scope.messages.size(), 1u);
    EXPECT_EQ(scope.messages[0].text, "模拟考试已经运行");
    EXPECT_EQ(scope.messages[0].style, 48);
    EXPECT_EQ(scope.messages[0].title, "提示");
    EXPECT_EQ(scope.ends, 1);
    ASSERT_NE(forms::Form::activeForm(), nullptr);
    EXPECT_EQ(forms::Form::activeForm()->name(), "Form9");  // the menu never opened

    int status = 0;
    EXPECT_EQ(::waitpid(first, &status, WNOHANG), 0);  // still running
    ::kill(-first, SIGTERM);
    ::waitpid(first, &status, 0);
}

}  // namespace
