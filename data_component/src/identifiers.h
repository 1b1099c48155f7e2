// The fixed set of table and column names the question-bank operations accept. Nothing else
// reaches a query, whatever the caller passes.
#pragma once

#include <string_view>

namespace qbankdb {

enum class BankTable { None, Judge, Choice };

/// "Vepan" or "vexun" (any letter case).
BankTable tableOf(std::string_view name);
/// A filter column of the table: chapter, category or vehicle-class column.
bool isFilterColumn(BankTable table, std::string_view column);
/// The id column of the table.
bool isIdColumn(BankTable table, std::string_view column);

}  // namespace qbankdb
