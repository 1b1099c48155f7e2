// Processes started from argument vectors and reaped by id, and the instance flag over a file
// lock in the user's runtime folder.
#include "system/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <map>
#include <mutex>
#include <thread>

#include "runtime/error.h"
#include "runtime/text.h"
#include "system/files.h"

extern char** environ;

namespace sys {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(5);
constexpr int kStatusUnknown = -1;

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && rt::equalsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// The children this unit started, with the exit status of those already reaped. Only these
// ids are ever waited for: waiting for any child would steal other code's children.
class Children {
public:
    void add(pid_t pid) {
        std::lock_guard lock(mutex_);
        reapFinishedLocked();
        known_[pid] = std::nullopt;  // an id the system handed out again replaces the old record
    }

    // Throws 5 for an id not started here.
    std::optional<int> status(pid_t pid) {
        std::lock_guard lock(mutex_);
        auto it = known_.find(pid);
        if (it == known_.end()) rt::raise(rt::kInvalidCall);
        if (!it->second) it->second = tryReap(pid);
        return it->second;
    }

    void forget(pid_t pid) {
        std::lock_guard lock(mutex_);
        known_.erase(pid);
    }

private:
    static std::optional<int> tryReap(pid_t pid) {
        int raw = 0;
        pid_t r;
        do {
            r = ::waitpid(pid, &raw, WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == pid) {
            if (WIFEXITED(raw)) return WEXITSTATUS(raw);
            if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
            return kStatusUnknown;
        }
        // Someone else reaped it (code that ignores SIGCHLD): it has ended, its status is lost.
        if (r < 0) return kStatusUnknown;
        return std::nullopt;
    }

    void reapFinishedLocked() {
        for (auto& [pid, status] : known_)
            if (!status) status = tryReap(pid);
    }

    std::mutex mutex_;
    std::map<pid_t, std::optional<int>> known_;
};

Children& children() {
    static Children c;
    return c;
}

}  // namespace

ProcessId startProcess(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) rt::raise(rt::kFileNotFound);
    std::vector<std::string> args = argv;
    std::vector<char*> cargv;
    for (auto& a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child starts with default signal handling and nothing blocked, whatever this
    // program has set for itself.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    int rc = posix_spawn(&pid, cargv[0], &actions, &attr, cargv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) rt::raise(rt::kFileNotFound);
    children().add(pid);
    return pid;
}

std::optional<int> exitStatus(ProcessId pid) {
    return children().status(pid);
}

int waitForProcess(ProcessId pid, const std::function<void()>& processEvents) {
    for (;;) {
        if (auto status = children().status(pid)) {
            children().forget(pid);
            return *status;
        }
        // Events are processed outside the table's lock: a handler may start a process itself.
        if (processEvents) processEvents();
        std::this_thread::sleep_for(kPollInterval);
    }
}

int runProcess(const std::vector<std::string>& argv, const std::function<void()>& processEvents) {
    return waitForProcess(startProcess(argv), processEvents);
}

ProcessId startHidden(const std::string& givenPath) {
    const std::string path = localPath(givenPath);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) rt::raise(rt::kFileNotFound);
    if (endsWithNoCase(path, ".bat") || endsWithNoCase(path, ".cmd")) return startProcess({"/bin/sh", path});
    return startProcess({path});
}

bool previousInstance(const std::string& programName) {
    static std::optional<bool> decided;
    if (decided) return *decided;
    std::string folder = envVar("XDG_RUNTIME_DIR");
    if (folder.empty()) folder = "/tmp";
    std::string lockPath = folder + "/" + programName + "-" + std::to_string(::getuid()) + ".lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        decided = false;  // no lock to be had: let this copy run rather than refuse it
        return false;
    }
    // The descriptor stays open for the life of the process; the system drops the lock with it.
    decided = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (*decided) ::close(fd);
    return *decided;
}

}  // namespace sys
