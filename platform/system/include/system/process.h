// Starting programs and the previous-instance flag.
#pragma once

#include <string>

namespace sys {

/// Starts a program or a batch file as a new process with no window and does not wait for it.
/// A ".bat" file is run by the command interpreter stand-in (sh on this platform). Throws the
/// "file not found" error (53) when the file is not there or cannot be started.
void startHidden(const std::string& path);

/// Holds the program-wide instance lock for the life of the process. The first call decides:
/// true when another running copy of the program holds the lock. A copy that ended, however
/// it ended, leaves nothing behind (the lock is an advisory file lock the system releases).
bool previousInstance(const std::string& programName = "drillhall");

}  // namespace sys
