// File queries, environment variables and the program's own folder. Every path this layer is
// given may be written the platform's way, joined with backslashes; localPath turns it into a
// path of this system, and no caller above does that conversion itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

/// An environment variable, or "" when it is not set. The platform's folder variables have a
/// value even when unset or empty here: "programfiles" is "~/.local/share/drillhall/Program
/// Files", "SystemRoot" and "windir" are "~/.local/share/drillhall/Windows".
std::string envVar(std::string_view name);

/// This system's path for a path written the platform's way: every backslash becomes a slash
/// and runs of separators collapse to one ("/home/x\\VQtrel\\a.dll" is "/home/x/VQtrel/a.dll").
std::string localPath(std::string_view path);

/// True for an existing file that is not a folder and not hidden (a name starting with a dot).
bool fileExists(const std::string& path);

/// True for an existing folder.
bool isFolder(std::string_view path);

/// Length of a file in bytes; 0 for a folder; nothing when there is no such path.
std::optional<uint64_t> fileLength(std::string_view path);

/// One entry of a folder listing.
struct FolderEntry {
    std::string name;
    bool folder = false;  ///< "." and ".." are folders
};

/// A folder's entries as the platform lists them: first "." and "..", then its files and
/// sub-folders, hidden ones included, by name without regard to case. Entries that are neither
/// (devices, pipes, sockets) are left out, as the platform leaves out its system files. Nothing
/// at all when the folder does not exist.
std::vector<FolderEntry> listFolder(std::string_view folder);

/// Folder of the running program, without a trailing separator.
std::string programFolder();
/// Folder of the running executable itself, whatever program folder a test stands in.
std::string executableFolder();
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
