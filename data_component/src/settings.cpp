// Settings of the component and the search for its bank files. The installer puts the
// component and the bank in different folders, hence the second place to look.
#include "settings.h"

#include "automation/component.h"
#include "store/store.h"
#include "system/files.h"
#include "system/profile.h"

namespace qbankdb {

namespace {
constexpr const char* kSection = "qbankdb";

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

bool existsAnyCase(const std::string& path) {
    return sys::fileExists(store::resolveFileName(path));
}
}  // namespace

std::string componentFolder() {
    return folderOf(ole::modulePathOf(reinterpret_cast<const void*>(&componentFolder)));
}

std::string settingsPath() {
    std::string overridePath = sys::envVar("QBANKDB_SETTINGS");
    if (!overridePath.empty()) return overridePath;
    return sys::joinPath(componentFolder(), "qbankdb.ini");
}

ComponentSettings readSettings() {
    std::string path = settingsPath();
    ComponentSettings s;
    s.databasePassword = sys::readProfileString(kSection, "DatabasePassword", path);
    s.bankFolder = sys::readProfileString(kSection, "BankFolder", path);
    return s;
}

std::string bankFilePath(const std::string& table, const ComponentSettings& settings) {
    std::string first = settings.bankFolder.empty() ? componentFolder() : settings.bankFolder;
    std::string name = table + ".Mdb";
    std::string inFirst = sys::joinPath(first, name);
    if (existsAnyCase(inFirst)) return inFirst;
    std::string inProgram = sys::joinPath(sys::programFolder(), name);
    if (existsAnyCase(inProgram)) return inProgram;
    return inFirst;
}

}  // namespace qbankdb
