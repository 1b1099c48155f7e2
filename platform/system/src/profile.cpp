// Private-profile files. Lines are kept as the raw GBK bytes they were read as, so a write
// changes only the line it means and never re-encodes the rest of the file.
#include "system/profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "runtime/text.h"

namespace sys {

namespace {

constexpr size_t kMaxValueBytes = 1023;

std::string convert(std::string_view in, const char* to, const char* from) {
    // ASCII text reads the same in both encodings; the start-up reads only such values and so
    // loads no converter module.
    if (std::all_of(in.begin(), in.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(in);
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            size_t used = static_cast<size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
            continue;
        }
        // An invalid or unconvertible character: put a '?' in its place and go on.
        if (dstLeft == 0) {
            size_t used = static_cast<size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
        }
        *dst++ = '?';
        --dstLeft;
        size_t skip = 1;
        if (std::string_view(from) == "UTF-8") {
            while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
        } else if (static_cast<unsigned char>(*src) >= 0x81 && srcLeft >= 2) {
            skip = 2;
        }
        src += skip;
        srcLeft -= skip;
    }
    out.resize(static_cast<size_t>(dst - out.data()));
    ::iconv_close(cd);
    return out;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimSpace(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && (isSpace(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// ASCII names compare the same in GBK and UTF-8, but a GBK trail byte may look like an
// ASCII letter, so names are compared after decoding.
bool sameName(std::string_view rawGbk, std::string_view utf8Name) {
    return rt::equalsNoCase(gbkToUtf8(rawGbk), utf8Name);
}

struct ParsedLine {
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;   // raw GBK
    std::string_view value;  // raw GBK, key lines only
};

// The first `c` that is a character of its own: the second byte of a GBK character may be any
// byte from 0x40 on, ']' among them ("乚" is 0x81 0x5D).
size_t findGbk(std::string_view s, char c) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == c) return i;
        if (static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < s.size()) ++i;
    }
    return std::string_view::npos;
}

ParsedLine parse(std::string_view raw) {
    std::string_view s = trimSpace(raw);
    ParsedLine p;
    if (!s.empty() && s.front() == '[') {
        auto close = findGbk(s, ']');
        if (close != std::string_view::npos) {
            p.kind = ParsedLine::Section;
            p.name = trimSpace(s.substr(1, close - 1));
        }
        return p;
    }
    auto eq = findGbk(s, '=');
    if (eq == std::string_view::npos) return p;
    p.kind = ParsedLine::Key;
    p.name = trimSpace(s.substr(0, eq));
    p.value = trimSpace(s.substr(eq + 1));
    return p;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return lines;
}

// A settings file is a few kilobytes; anything past this is no settings file.
constexpr size_t kMostFileBytes = size_t{1} << 20;

// The whole file; nothing when it cannot be opened or read, is no regular file (a pipe would
// block the start-up, a device never end) or is larger than a settings file can be. Opened
// without waiting, so that a pipe is seen for what it is before anything is read. Plain reads
// rather than a file stream: the settings file is read at start-up, and the first stream of a
// process sets up the library's whole classic locale (about half a megabyte of resident pages)
// for nothing.
std::optional<std::string> readWhole(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMostFileBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        text.append(chunk, static_cast<size_t>(n));
        // A file that grows while it is read is held to the same limit.
        if (text.size() > kMostFileBytes) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return text;
}

// The platform's reader hands a value in quotes over without them.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The file a path names once symbolic links are followed: a write goes to the link's target
// and leaves the link in place. Nothing for a loop.
std::optional<std::filesystem::path> followLinks(std::filesystem::path path) {
    namespace fs = std::filesystem;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        fs::path target = fs::read_symlink(path, ec);
        if (ec) return std::nullopt;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::nullopt;
}

// Temporary files "<name>.~<pid>" of writes whose process has gone (killed mid-write). A live
// writer's file is left alone.
void removeStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + ".~";
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        std::string_view name(e->d_name);
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        std::string_view digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
        pid_t pid = static_cast<pid_t>(std::stol(std::string(digits)));
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

// Cut GBK bytes to a limit without splitting a double-byte character.
std::string_view cutGbk(std::string_view gbk, size_t limit) {
    if (gbk.size() <= limit) return gbk;
    size_t i = 0;
    while (i < limit) {
        size_t len = static_cast<unsigned char>(gbk[i]) >= 0x81 ? 2 : 1;
        if (i + len > limit) break;
        i += len;
    }
    return gbk.substr(0, i);
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    return convert(gbk, "UTF-8", "GBK");
}
std::string utf8ToGbk(std::string_view utf8) {
    return convert(utf8, "GBK", "UTF-8");
}

std::string readProfileString(std::string_view section, std::string_view key, const std::string& file) {
    auto text = readWhole(file);
    if (!text) return {};
    auto lines = splitLines(*text);
    bool inSection = false;
    for (const auto& raw : lines) {
        auto p = parse(raw);
        if (p.kind == ParsedLine::Section) {
            inSection = sameName(p.name, section);
        } else if (inSection && p.kind == ParsedLine::Key && sameName(p.name, key)) {
            return gbkToUtf8(cutGbk(unquote(p.value), kMaxValueBytes));
        }
    }
    return {};
}

bool writeProfileString(std::string_view section, std::string_view key, std::string_view value,
                        const std::string& file) {
    namespace fs = std::filesystem;
    auto resolved = followLinks(file);
    if (!resolved) return false;
    const fs::path target = *resolved;

    // A file that is there is changed only when it may be written and could be read whole:
    // a read-only file (no write permission for anyone, or none for this user) stays as it
    // is, and so does one that cannot be read, which must never be taken for a missing one.
    std::vector<std::string> lines;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return false;
        auto text = readWhole(target.string());
        if (!text) return false;
        lines = splitLines(*text);
    } else if (errno != ENOENT) {
        return false;
    }
    const std::string newLine = utf8ToGbk(key) + "=" + utf8ToGbk(value);

    long sectionAt = -1, lastInSection = -1, keyAt = -1;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto p = parse(lines[i]);
        if (p.kind == ParsedLine::Section) {
            if (inSection) break;  // the first matching section is the one the reader uses
            inSection = sameName(p.name, section);
            if (inSection) sectionAt = lastInSection = static_cast<long>(i);
        } else if (inSection) {
            if (!trimSpace(lines[i]).empty()) lastInSection = static_cast<long>(i);
            if (p.kind == ParsedLine::Key && sameName(p.name, key)) {
                keyAt = static_cast<long>(i);
                break;
            }
        }
    }
    if (keyAt >= 0) {
        lines[static_cast<size_t>(keyAt)] = newLine;
    } else if (sectionAt >= 0) {
        lines.insert(lines.begin() + lastInSection + 1, newLine);
    } else {
        lines.push_back("[" + utf8ToGbk(section) + "]");
        lines.push_back(newLine);
    }

    std::string text;
    for (const auto& l : lines) text += l + "\r\n";

    // Write beside the target and rename over it, so a crash or a full disk leaves the old
    // file whole. The new file keeps the old one's mode and, where the system lets it, owner.
    fs::path tmp = target;
    tmp += ".~" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = true;
    if (exists) {
        ok = ::fchmod(fd, st.st_mode & 07777) == 0;
        // Only a privileged user may hand a file to another owner; anyone else writes a file
        // that is theirs already, so a failure here changes nothing.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
        }
    }
    size_t done = 0;
    while (ok && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, target, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        return false;
    }
    removeStaleTemporaries(target);
    return true;
}

}  // namespace sys
