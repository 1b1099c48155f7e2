// Starting programs and the previous-instance flag. Programs are started from an argument
// vector, never through a shell line, and with no window: standard input, output and error are
// the null device. Children are reaped by process id, so the process-wide signal state is never
// touched and any other code of the program can still wait for children of its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sys {

/// The id of a process this program started.
using ProcessId = int;

/// Starts `argv[0]` (a path, not looked up on PATH) with the arguments `argv[1..]` as a new
/// process with no window and returns at once. Throws the "file not found" error (53) when
/// the vector is empty or the program cannot be started. A child that ends before anyone asks
/// about it is reaped by the next call of this unit, keeping its exit status for `exitStatus`.
ProcessId startProcess(const std::vector<std::string>& argv);

/// The exit status of a process `startProcess` started: its exit code, or 128 plus the signal
/// number when a signal ended it; nothing while it still runs. Throws 5 for a process id this
/// unit did not start (or whose status was already handed out by `waitForProcess`).
std::optional<int> exitStatus(ProcessId pid);

/// Waits for a process `startProcess` started to end and returns its exit status (as
/// `exitStatus`). While it runs, `processEvents` is called every few milliseconds so that the
/// caller's windows stay alive (pass the window toolkit's "process pending events"; an empty
/// function just waits). The id is forgotten afterwards.
int waitForProcess(ProcessId pid, const std::function<void()>& processEvents);

/// Starts, then waits while `processEvents` runs: `waitForProcess(startProcess(argv), ...)`.
int runProcess(const std::vector<std::string>& argv, const std::function<void()>& processEvents);

/// Starts a program or a batch file with no window and does not wait for it. A ".bat" or
/// ".cmd" file is run by the command interpreter stand-in (sh on this platform). Throws the
/// "file not found" error (53) when the file is not there or cannot be started.
ProcessId startHidden(const std::string& path);

/// Holds the program-wide instance lock for the life of the process. The first call decides:
/// true when another running copy of the program holds the lock. A copy that ended, however
/// it ended, leaves nothing behind (the lock is an advisory file lock the system releases).
bool previousInstance(const std::string& programName = "drillhall");

}  // namespace sys
