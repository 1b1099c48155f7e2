// Environment, file queries and GBK text files.
#include "system/files.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "runtime/text.h"
#include "system/profile.h"

namespace sys {

namespace {

std::string homeFolder() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// The platform's own folders do not exist here; these stand in for them, under the user's home
// so that installing needs no rights beyond the user's own.
struct FolderDefault {
    std::string_view name;
    std::string_view underHome;
};
constexpr std::array<FolderDefault, 3> kFolderDefaults{{
    {"programfiles", ".local/share/drillhall/Program Files"},
    {"SystemRoot", ".local/share/drillhall/Windows"},
    {"windir", ".local/share/drillhall/Windows"},
}};

}  // namespace

std::string envVar(std::string_view name) {
    const char* v = std::getenv(std::string(name).c_str());
    if (v && *v) return v;
    for (const auto& d : kFolderDefaults)
        if (d.name == name) return homeFolder() + "/" + std::string(d.underHome);
    return "";
}

std::string localPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    return out;
}

bool fileExists(const std::string& path) {
    std::string local = localPath(path);
    if (local.empty()) return false;
    std::string_view base(local);
    if (auto slash = base.find_last_of('/'); slash != std::string_view::npos) base.remove_prefix(slash + 1);
    if (base.empty() || base.front() == '.') return false;
    struct stat st {};
    return ::stat(local.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(std::string_view path) {
    struct stat st {};
    std::string local = localPath(path);
    return !local.empty() && ::stat(local.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<uint64_t> fileLength(std::string_view path) {
    struct stat st {};
    std::string local = localPath(path);
    if (local.empty() || ::stat(local.c_str(), &st) != 0) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return 0;
    return static_cast<uint64_t>(st.st_size);
}

std::vector<FolderEntry> listFolder(std::string_view folder) {
    std::string local = localPath(folder);
    if (local.empty()) return {};
    DIR* dir = ::opendir(local.c_str());
    if (!dir) return {};
    std::vector<FolderEntry> found;
    while (const dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0) continue;
        if (S_ISDIR(st.st_mode))
            found.push_back({name, true});
        else if (S_ISREG(st.st_mode))
            found.push_back({name, false});
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const FolderEntry& a, const FolderEntry& b) {
        std::string la = rt::asciiLower(a.name), lb = rt::asciiLower(b.name);
        return la != lb ? la < lb : a.name < b.name;
    });
    std::vector<FolderEntry> entries{{".", true}, {"..", true}};
    entries.insert(entries.end(), found.begin(), found.end());
    return entries;
}

namespace {
std::string& programFolderOverride() {
    static std::string folder;
    return folder;
}
}  // namespace

void setProgramFolder(const std::string& folder) {
    programFolderOverride() = folder;
}

std::string programFolder() {
    if (!programFolderOverride().empty()) return programFolderOverride();
    return executableFolder();
}

std::string executableFolder() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::optional<std::vector<std::string>> readGbkLines(const std::string& path) {
    if (isFolder(path)) return std::nullopt;
    std::ifstream in(localPath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream raw;
    raw << in.rdbuf();
    std::string text = gbkToUtf8(raw.str());
    std::vector<std::string> lines;
    std::string line;
    std::istringstream s(text);
    while (std::getline(s, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string n = localPath(name);
    std::string f = localPath(folder);
    while (!f.empty() && f.back() == '/' && f.size() > 1) f.pop_back();
    while (!n.empty() && n.front() == '/') n.erase(n.begin());
    if (f.empty()) return n;
    return f == "/" ? f + n : f + "/" + n;
}

}  // namespace sys
