// The script host's shell object as the installer uses it: the desktop folder and a shortcut
// with its target, icon and hotkey. A shortcut is saved in this system's own form, a desktop
// entry.
#pragma once

#include <string>
#include <string_view>

namespace sys {

class WshShortcut {
public:
    explicit WshShortcut(std::string path) : path_(std::move(path)) {}
    std::string IconLocation;
    std::string TargetPath;
    std::string Hotkey;
    /// The path the shortcut was made for ("...\\drillhall.lnk").
    const std::string& FullName() const { return path_; }
    /// The file the shortcut is saved as: the path made local, with ".lnk" turned into ".desktop".
    std::string savedFile() const;
    /// Writes the desktop entry (replacing one that is there, making its folder when missing):
    /// the target as the command, the icon, and the hotkey in "X-Hotkey". False when it cannot
    /// be written.
    bool Save() const;

private:
    std::string path_;
};

class WshShell {
public:
    /// "Desktop": the user's desktop folder (XDG_DESKTOP_DIR of the user-dirs file, else
    /// ~/Desktop); any other name gives "".
    std::string SpecialFolders(std::string_view name) const;
    WshShortcut CreateShortcut(std::string path) const { return WshShortcut(std::move(path)); }
};

}  // namespace sys
