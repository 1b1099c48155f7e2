#include "sysini_main.h"

#include <algorithm>

#include "runtime/text.h"
#include "system/files.h"
#include "system/profile.h"

namespace vq {

std::string ReadIni(const std::string& section, const std::string& file, const std::string& key) {
    std::string value = rt::trimBlanks(sys::readProfileString(section, key, file));
    std::erase(value, '\0');
    return rt::trimBlanks(value);
}

void WriteIni(const std::string& section, const std::string& file, const std::string& key, const std::string& value) {
    (void)sys::writeProfileString(section, key, value, file);
}

std::string IniPath() {
    return sys::joinPath(sys::programFolder(), "VQini.ini");
}

}  // namespace vq
