// Environment, file queries and GBK text files.
#include "system/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "system/profile.h"

namespace sys {

std::string envVar(std::string_view name) {
    const char* v = std::getenv(std::string(name).c_str());
    return v ? v : "";
}

bool fileExists(const std::string& path) {
    if (path.empty()) return false;
    std::string_view base(path);
    if (auto slash = base.find_last_of('/'); slash != std::string_view::npos) base.remove_prefix(slash + 1);
    if (base.empty() || base.front() == '.') return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::optional<std::vector<std::string>> readGbkLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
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
    std::string n(name);
    for (char& c : n)
        if (c == '\\') c = '/';
    std::string f(folder);
    while (!f.empty() && f.back() == '/' && f.size() > 1) f.pop_back();
    while (!n.empty() && n.front() == '/') n.erase(n.begin());
    if (f.empty()) return n;
    return f == "/" ? f + n : f + "/" + n;
}

}  // namespace sys
