// Processes started without waiting, and the instance flag over a file lock in the user's
// runtime folder.
#include "system/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <vector>

#include "runtime/error.h"
#include "runtime/text.h"
#include "system/files.h"

extern char** environ;

namespace sys {

namespace {

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && rt::equalsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace

void startHidden(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) rt::raise(rt::kFileNotFound);
    // Children are never waited for; let the system reap them.
    std::signal(SIGCHLD, SIG_IGN);
    std::vector<std::string> args;
    if (endsWithNoCase(path, ".bat") || endsWithNoCase(path, ".cmd"))
        args = {"/bin/sh", path};
    else
        args = {path};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) rt::raise(rt::kFileNotFound);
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
