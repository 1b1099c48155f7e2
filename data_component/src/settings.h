// The component's own settings: the bank password and where the bank files are. Kept in
// "qbankdb.ini" beside the library, else in the running program's folder (where the installer
// puts it), or the file $QBANKDB_SETTINGS names; never in the code.
#pragma once

#include <string>

namespace qbankdb {

struct ComponentSettings {
    std::string databasePassword;
    std::string bankFolder;  ///< empty: the component's own folder
};

/// Path of the settings file in use.
std::string settingsPath();
ComponentSettings readSettings();

/// Folder of the component's own library file.
std::string componentFolder();

/// Full path of a bank file `<table>.Mdb`, looked for in the configured folder (by default the
/// component's folder), then in the running program's folder. The question files "Vepan" and
/// "vexun" come from the first of these that holds both; any other file, or a question file
/// when neither folder holds both, from the first that holds it. When none does, the path in
/// the configured folder, so that the open step reports the file as missing there.
std::string bankFilePath(const std::string& table, const ComponentSettings& settings);

/// The one-time set-up of the component's library, run when its class object is first asked
/// for: the store's libraries, and the key of the two question files, as the settings find
/// them now. Reports nothing: a setting or file that is missing is reported by the call that
/// needs it.
void prepareComponent() noexcept;

}  // namespace qbankdb
