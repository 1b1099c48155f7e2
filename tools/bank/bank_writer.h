// Writes the encrypted bank files with the schema the component reads by position.
#pragma once

#include <string>
#include <vector>

#include "automation/variant.h"
#include "bank_source.h"

namespace bank {

/// Column names of the two tables, by position (position 0 is the store's own row number).
const std::vector<std::string>& judgeColumns();
const std::vector<std::string>& choiceColumns();

/// Creates `path` holding table `table` ("Vepan" or "vexun") with the given rows, each row the
/// values of positions 1 onwards (null allowed). The file is written beside the target and
/// renamed into place, so a failed build never leaves half a bank. Empty password: unencrypted.
/// `salt`: as store::createDatabase takes it (empty: a fresh one).
void writeTableFile(const std::string& path, const std::string& password, const std::string& table,
                    const std::vector<std::vector<ole::Variant>>& rows, const std::string& salt = {});

/// Writes Vepan.Mdb and vexun.Mdb for a checked source into `folder`, both with one fresh salt,
/// so that the component derives one key for the two.
void writeBank(const Source& source, const std::string& folder, const std::string& password);

}  // namespace bank
