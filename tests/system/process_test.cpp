#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "runtime/error.h"
#include "system/process.h"
#include "test_helpers.h"

namespace {

using testing_helpers::TempFolder;

int errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.number();
    }
    return 0;
}

TEST(Process, RunAndWaitReturnsTheExitStatusOrTheEndingSignal) {
    EXPECT_EQ(sys::runProcess({"/bin/sh", "-c", "exit 0"}, {}), 0);
    EXPECT_EQ(sys::runProcess({"/bin/sh", "-c", "exit 7"}, {}), 7);
    EXPECT_EQ(sys::runProcess({"/bin/sh", "-c", "kill -KILL $$"}, {}), 128 + SIGKILL);
}

TEST(Process, ArgumentsReachTheProgramAsGivenWithNoShellInBetween) {
    TempFolder dir;
    const std::string tricky = "a b; $(touch x) 'c' \"d\" *";
    EXPECT_EQ(sys::runProcess({"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", dir.file("args.txt"), tricky, ""}, {}),
              0);
    EXPECT_EQ(dir.read("args.txt"), tricky + "||");
}

TEST(Process, WaitingProcessesEventsUntilTheProcessEnds) {
    int calls = 0;
    EXPECT_EQ(sys::runProcess({"/bin/sh", "-c", "sleep 0.2; exit 3"}, [&] { ++calls; }), 3);
    EXPECT_GT(calls, 3);
}

TEST(Process, ExitStatusOfAHiddenStartCanBeReadOnceItHasEnded) {
    TempFolder dir;
    dir.write("job.bat", "echo started > \"$(dirname \"$0\")/out.txt\"\nexit 5\n");
    sys::ProcessId pid = sys::startHidden(dir.file("job.bat"));
    EXPECT_EQ(sys::waitForProcess(pid, {}), 5);
    EXPECT_EQ(dir.read("out.txt"), "started\n");

    sys::ProcessId other = sys::startHidden("/bin/true");
    while (!sys::exitStatus(other)) ::usleep(1000);
    EXPECT_EQ(*sys::exitStatus(other), 0);
}

TEST(Process, AHiddenStartLeavesTheProgramAbleToWaitForChildrenOfItsOwn) {
    TempFolder dir;
    dir.write("job.bat", "exit 0\n");
    sys::startHidden(dir.file("job.bat"));
    sys::startProcess({"/bin/true"});

    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGCHLD, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);

    pid_t own = ::fork();
    ASSERT_GE(own, 0);
    if (own == 0) ::_exit(9);
    int raw = 0;
    ASSERT_EQ(::waitpid(own, &raw, 0), own);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 9);
}

TEST(Process, AProgramThatCannotBeStartedIsFileNotFound) {
    TempFolder dir;
    dir.write("plain.txt", "not a program");
    EXPECT_EQ(errorNumberOf([] { sys::startProcess({}); }), rt::kFileNotFound);
    EXPECT_EQ(errorNumberOf([&] { sys::startProcess({dir.file("missing")}); }), rt::kFileNotFound);
    EXPECT_EQ(errorNumberOf([&] { sys::startProcess({dir.file("plain.txt")}); }), rt::kFileNotFound);
    EXPECT_EQ(errorNumberOf([&] { sys::startHidden(dir.file("missing.bat")); }), rt::kFileNotFound);
    EXPECT_EQ(errorNumberOf([&] { sys::startHidden(dir.path()); }), rt::kFileNotFound);
}

TEST(Process, AskingAboutAProcessNotStartedHereIsAnInvalidCall) {
    EXPECT_EQ(errorNumberOf([] { sys::exitStatus(::getpid()); }), rt::kInvalidCall);
    sys::ProcessId pid = sys::startProcess({"/bin/true"});
    sys::waitForProcess(pid, {});
    EXPECT_EQ(errorNumberOf([&] { sys::exitStatus(pid); }), rt::kInvalidCall);
}

}  // namespace
