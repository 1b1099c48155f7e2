// Private-profile files. Lines are kept as the raw GBK bytes they were read as, so a write
// changes only the line it means and never re-encodes the rest of the file.
#include "system/profile.h"

#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "runtime/text.h"

namespace sys {

namespace {

constexpr size_t kMaxValueBytes = 1023;

std::string convert(std::string_view in, const char* to, const char* from) {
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

ParsedLine parse(std::string_view raw) {
    std::string_view s = trimSpace(raw);
    ParsedLine p;
    if (!s.empty() && s.front() == '[') {
        auto close = s.find(']');
        if (close != std::string_view::npos) {
            p.kind = ParsedLine::Section;
            p.name = trimSpace(s.substr(1, close - 1));
        }
        return p;
    }
    auto eq = s.find('=');
    if (eq == std::string_view::npos) return p;
    p.kind = ParsedLine::Key;
    p.name = trimSpace(s.substr(0, eq));
    p.value = trimSpace(s.substr(eq + 1));
    return p;
}

std::vector<std::string> readRawLines(const std::string& file, bool* exists) {
    std::ifstream in(file, std::ios::binary);
    *exists = static_cast<bool>(in);
    std::vector<std::string> lines;
    if (!in) return lines;
    std::ostringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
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
    bool exists = false;
    auto lines = readRawLines(file, &exists);
    bool inSection = false;
    for (const auto& raw : lines) {
        auto p = parse(raw);
        if (p.kind == ParsedLine::Section) {
            inSection = sameName(p.name, section);
        } else if (inSection && p.kind == ParsedLine::Key && sameName(p.name, key)) {
            return gbkToUtf8(cutGbk(p.value, kMaxValueBytes));
        }
    }
    return {};
}

bool writeProfileString(std::string_view section, std::string_view key, std::string_view value,
                        const std::string& file) {
    namespace fs = std::filesystem;
    bool exists = false;
    auto lines = readRawLines(file, &exists);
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
    // file whole.
    fs::path target(file);
    fs::path tmp = target;
    tmp += ".~" + std::to_string(::getpid());
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = (std::fflush(f) == 0) && ok;
    ok = (::fsync(::fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, target, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace sys
