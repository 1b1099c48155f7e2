// The learners' exam-record database: one encrypted file holding one table, laid out by
// position the way the component reads and writes it. The component creates neither.
#pragma once

#include <string>
#include <vector>

#include "automation/variant.h"

namespace records {

/// The name column's name when the caller chooses none.
inline constexpr const char* kDefaultNameColumn = "VQname";

/// Column names by position: 0 the store's own key, 1 `VQ_ID`, 2 the accumulated text, 3 the
/// name column, 4 `VQtime`, 5 to 7 the three counters.
std::vector<std::string> columnLayout(const std::string& nameColumn = kDefaultNameColumn);

/// Creates `path` holding the empty table `table`, keyed with `password` (empty: unencrypted).
/// The file is written beside the target and renamed into place; an existing file is an error.
void createRecordDatabase(const std::string& path, const std::string& password, const std::string& table,
                          const std::string& nameColumn = kDefaultNameColumn);

/// Appends rows, each the values of positions 1 to 7 (null allowed), in one transaction.
void appendRecords(const std::string& path, const std::string& password, const std::string& table,
                   const std::vector<std::vector<ole::Variant>>& rows);

}  // namespace records
