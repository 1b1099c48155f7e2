// The registry file: one section per class id, keys for what the class recorded. Written
// whole to a temporary file and renamed, so a failed write never leaves half a registry; a
// change reads, edits and replaces it under a lock, so registrations run at once (the
// installer does not wait for one before starting the next) never lose each other's records.
#include "automation/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/error.h"
#include "runtime/text.h"

namespace fs = std::filesystem;

namespace ole {

namespace {

std::vector<RegisteredClass> readAll(const std::string& path) {
    std::vector<RegisteredClass> out;
    std::ifstream in(path);
    if (!in) return out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            out.push_back({});
            out.back().identity.classId = line.substr(1, line.size() - 2);
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos || out.empty()) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        auto& c = out.back();
        if (key == "ProgID")
            c.identity.progId = value;
        else if (key == "Interface")
            c.identity.interfaceId = value;
        else if (key == "TypeLib")
            c.identity.typeLibId = value;
        else if (key == "Version")
            c.identity.typeLibVersion = value;
        else if (key == "EventInterface")
            c.identity.eventInterfaceId = value;
        else if (key == "InprocServer32")
            c.libraryPath = value;
    }
    return out;
}

[[noreturn]] void cannotWrite(const std::string& path) {
    throw rt::Error(rt::kStoreFailure, "无法写入组件注册表 '" + path + "'。");
}

// Held for one read-change-write. The lock lives on a file of its own beside the registry:
// the registry itself is replaced by a rename, and a lock on the replaced file would guard
// nothing.
class ChangeLock {
public:
    explicit ChangeLock(const std::string& registry) {
        fs::path target(registry);
        std::error_code ec;
        if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
        std::string lockPath = registry + ".lock";
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) cannotWrite(registry);
        int rc;
        while ((rc = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            ::close(fd_);
            cannotWrite(registry);
        }
    }
    ~ChangeLock() { ::close(fd_); }  // closing drops the lock
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

private:
    int fd_ = -1;
};

void writeAll(const std::string& path, const std::vector<RegisteredClass>& classes) {
    std::ostringstream text;
    for (const auto& c : classes) {
        text << '[' << c.identity.classId << "]\n"
             << "ProgID=" << c.identity.progId << '\n'
             << "Interface=" << c.identity.interfaceId << '\n'
             << "TypeLib=" << c.identity.typeLibId << '\n'
             << "Version=" << c.identity.typeLibVersion << '\n';
        if (!c.identity.eventInterfaceId.empty()) text << "EventInterface=" << c.identity.eventInterfaceId << '\n';
        text << "InprocServer32=" << c.libraryPath << "\n\n";
    }
    fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::path tmp = target;
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text.str();
        out.flush();
        if (!out) {
            fs::remove(tmp, ec);
            cannotWrite(path);
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        cannotWrite(path);
    }
}

}  // namespace

std::string registryPath() {
    if (const char* p = std::getenv("DRILLHALL_REGISTRY"); p && *p) return p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/drillhall/registry.ini";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/drillhall/registry.ini";
}

void registerClass(const ClassIdentity& identity, const std::string& libraryPath) {
    auto path = registryPath();
    ChangeLock lock(path);
    auto all = readAll(path);
    std::erase_if(all,
                  [&](const RegisteredClass& c) { return rt::equalsNoCase(c.identity.classId, identity.classId); });
    all.push_back({identity, libraryPath});
    writeAll(path, all);
}

void unregisterClass(std::string_view classId) {
    auto path = registryPath();
    ChangeLock lock(path);
    auto all = readAll(path);
    auto before = all.size();
    std::erase_if(all, [&](const RegisteredClass& c) { return rt::equalsNoCase(c.identity.classId, classId); });
    if (all.size() != before) writeAll(path, all);
}

std::optional<RegisteredClass> findClass(std::string_view classIdOrProgId) {
    for (auto& c : readAll(registryPath()))
        if (rt::equalsNoCase(c.identity.classId, classIdOrProgId) ||
            rt::equalsNoCase(c.identity.progId, classIdOrProgId))
            return c;
    return std::nullopt;
}

std::vector<RegisteredClass> registeredClasses() {
    return readAll(registryPath());
}

}  // namespace ole
