// File queries, environment variables and the program's own folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

/// An environment variable, or "" when it is not set.
std::string envVar(std::string_view name);

/// True for an existing file that is not a folder and not hidden (a name starting with a dot).
bool fileExists(const std::string& path);

/// Folder of the running program, without a trailing separator.
std::string programFolder();
/// Stands another folder in for the program folder (tests run a window on a folder of their own);
/// an empty path restores the real one.
void setProgramFolder(const std::string& folder);

/// The lines of a text file stored in GBK, as UTF-8, without their line ends; nothing when
/// the file cannot be read.
std::optional<std::vector<std::string>> readGbkLines(const std::string& path);

/// Joins a folder and a name with one separator. A name written with the platform's
/// backslashes ("\\Help\\help.chm") is taken with forward slashes.
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace sys
