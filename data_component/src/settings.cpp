// Settings of the component and the search for its bank files. The installer puts the
// component and the bank in different folders, hence the second place to look.
#include "settings.h"

#include "automation/component.h"
#include "identifiers.h"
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
    std::string beside = sys::joinPath(componentFolder(), "qbankdb.ini");
    if (sys::fileExists(beside)) return beside;
    // Installed, the settings file is a data file of the program folder, not of the system folder.
    std::string inProgram = sys::joinPath(sys::programFolder(), "qbankdb.ini");
    return sys::fileExists(inProgram) ? inProgram : beside;
}

ComponentSettings readSettings() {
    std::string path = settingsPath();
    ComponentSettings s;
    s.databasePassword = sys::readProfileString(kSection, "DatabasePassword", path);
    s.bankFolder = sys::readProfileString(kSection, "BankFolder", path);
    return s;
}

std::string bankFilePath(const std::string& table, const ComponentSettings& settings) {
    const std::string first = settings.bankFolder.empty() ? componentFolder() : settings.bankFolder;
    const std::string folders[] = {first, sys::programFolder()};
    const std::string name = table + ".Mdb";
    auto holds = [](const std::string& folder, const std::string& file) {
        return existsAnyCase(sys::joinPath(folder, file));
    };
    // The two question files belong together: both come from the first folder that holds
    // both, so that no paper mixes the questions of two banks.
    if (tableOf(table) != BankTable::None) {
        for (const auto& folder : folders)
            if (holds(folder, "Vepan.Mdb") && holds(folder, "vexun.Mdb")) return sys::joinPath(folder, name);
    }
    for (const auto& folder : folders)
        if (holds(folder, name)) return sys::joinPath(folder, name);
    return sys::joinPath(first, name);
}

void prepareComponent() noexcept {
    store::prepareLibraries();
    try {
        const ComponentSettings settings = readSettings();
        for (const char* table : {"Vepan", "vexun"})
            store::prepareKey(bankFilePath(table, settings), settings.databasePassword);
    } catch (...) {
        // Unreadable settings: the first draw reports them.
    }
}

}  // namespace qbankdb
