// Every access to the settings file "VQini.ini" goes through these two procedures.
#pragma once

#include <string>

namespace vq {

/// One key of one section; a missing file, section or key reads as "". The value comes back
/// without surrounding blanks or zero characters.
std::string ReadIni(const std::string& section, const std::string& file, const std::string& key);
/// Writes one key; a failed write goes unnoticed (the value simply is not stored).
void WriteIni(const std::string& section, const std::string& file, const std::string& key, const std::string& value);

/// The settings file's full path: the program folder and "VQini.ini".
std::string IniPath();

}  // namespace vq
