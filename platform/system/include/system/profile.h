// Profile (INI) files as the platform's private-profile calls treat them: GBK on disk, UTF-8
// here, section and key names without regard to case, values up to 1023 GBK bytes.
#pragma once

#include <string>
#include <string_view>

namespace sys {

/// Reads one key; a missing or unreadable file, section or key gives "". The value comes back
/// with blanks and tabs around it removed, without the quotes (double or single) around it,
/// and cut to its first 1023 GBK bytes (never half a character).
std::string readProfileString(std::string_view section, std::string_view key, const std::string& file);

/// Writes one key, creating the file, section or key as needed and keeping every other line.
/// The file is replaced atomically, keeping its mode; a symbolic link is written through to
/// its target. Returns false, leaving the file as it was, when it could not be written: also
/// when it is read-only (no write permission for anyone, or none for this user) or exists but
/// cannot be read. A successful write removes temporary files of earlier writes that died.
bool writeProfileString(std::string_view section, std::string_view key, std::string_view value,
                        const std::string& file);

/// GBK <-> UTF-8 through iconv. Characters GBK cannot hold become '?'; invalid input bytes too.
std::string gbkToUtf8(std::string_view gbk);
std::string utf8ToGbk(std::string_view utf8);

}  // namespace sys
