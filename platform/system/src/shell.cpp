// The desktop folder from the user-dirs file, and shortcuts as desktop entries.
#include "system/shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/text.h"
#include "system/files.h"

namespace fs = std::filesystem;

namespace sys {

namespace {

std::string home() {
    std::string h = envVar("HOME");
    return h.empty() ? std::string(".") : h;
}

// XDG_DESKTOP_DIR="$HOME/Desktop" as xdg-user-dirs writes it.
std::string desktopFromUserDirs() {
    std::string config = envVar("XDG_CONFIG_HOME");
    if (config.empty()) config = home() + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DESKTOP_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) value = home() + value.substr(5);
        if (!value.empty() && value.front() == '/') return value;
    }
    return "";
}

// A string value of a desktop entry.
std::string entryString(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// One argument of an Exec key: quoted, with the characters the key reserves escaped.
std::string execArgument(std::string_view arg) {
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return entryString(quoted);
}

}  // namespace

std::string WshShell::SpecialFolders(std::string_view name) const {
    if (!rt::equalsNoCase(name, "Desktop")) return "";
    std::string desktop = desktopFromUserDirs();
    return desktop.empty() ? home() + "/Desktop" : desktop;
}

std::string WshShortcut::savedFile() const {
    std::string file = localPath(path_);
    if (file.size() >= 4 && rt::equalsNoCase(std::string_view(file).substr(file.size() - 4), ".lnk"))
        file.replace(file.size() - 4, 4, ".desktop");
    return file;
}

bool WshShortcut::Save() const {
    fs::path file(savedFile());
    std::ostringstream entry;
    entry << "[Desktop Entry]\n"
          << "Type=Application\n"
          << "Name=" << entryString(file.stem().string()) << "\n"
          << "Exec=" << execArgument(localPath(TargetPath)) << "\n"
          << "Icon=" << entryString(localPath(IconLocation)) << "\n"
          << "X-Hotkey=" << entryString(Hotkey) << "\n"
          << "Terminal=false\n";
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    fs::path partial = file;
    partial += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << entry.str();
        out.flush();
        if (!out) {
            fs::remove(partial, ec);
            return false;
        }
    }
    // Desktops start only entries their owner may run.
    ::chmod(partial.c_str(), 0755);
    fs::rename(partial, file, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return false;
    }
    return true;
}

}  // namespace sys
