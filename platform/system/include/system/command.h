// The command interpreter stand-in: the few commands the system hands its interpreter ("md",
// "copy /y" and program lines) and the interpreter's %NAME% expansion. A command travels as a
// list of words; only a line of a command list is ever split into words, so a file name is
// never read as command syntax.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sys {

/// Exit status of a command whose program was not found.
inline constexpr int kCommandNotFound = 127;

/// Splits a command line as the interpreter reads it: blanks and tabs separate words outside
/// double quotes, quotes group and are dropped; then each word has its %NAME% expanded. An
/// expanded value never splits a word or starts a new one.
std::vector<std::string> parseCommandLine(std::string_view line);

/// Replaces every %NAME% by the environment variable's value (see envVar); a name without a
/// value stays as written, percent signs included.
std::string expandVariables(std::string_view word);

/// Runs a command in this process, as the interpreter does, and returns its exit status:
/// - "md" <folder>...: makes each folder with its parents; a folder already there is no error;
/// - "copy" ["/y"] <file> <destination>: copies a file to a path or into a folder, making the
///   destination's folder when it is missing; without "/y" an existing file is not replaced;
/// - anything else: a program (a path, or a name found on PATH) and its arguments, waited for;
///   127 when it is not found.
/// Paths may be written with backslashes. Nothing to run (no words) succeeds.
int runCommand(const std::vector<std::string>& words);

/// The argument vector that starts the interpreter on a command given as words, which it runs
/// as they are.
std::vector<std::string> interpreterCommand(const std::vector<std::string>& words);
/// The argument vector that starts the interpreter on a command line, which it parses.
std::vector<std::string> interpreterLine(std::string_view line);

/// The interpreter program: "/c" <line> runs a command line; "--" <word>... runs words as they are.
int interpreterMain(const std::vector<std::string>& arguments);

}  // namespace sys
