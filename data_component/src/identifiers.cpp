// Names of the bank's tables and columns.
#include "identifiers.h"

#include <array>

#include "runtime/text.h"

namespace qbankdb {

namespace {
constexpr std::array<std::string_view, 5> kJudgeFilters{"PZJ", "PBF", "pmna", "pmnb", "pmnc"};
constexpr std::array<std::string_view, 5> kChoiceFilters{"XZJ", "XBF", "xmna", "xmnb", "xmnc"};
}  // namespace

BankTable tableOf(std::string_view name) {
    if (rt::equalsNoCase(name, "Vepan")) return BankTable::Judge;
    if (rt::equalsNoCase(name, "vexun")) return BankTable::Choice;
    return BankTable::None;
}

bool isFilterColumn(BankTable table, std::string_view column) {
    if (table == BankTable::None) return false;
    for (auto c : table == BankTable::Judge ? kJudgeFilters : kChoiceFilters)
        if (rt::equalsNoCase(c, column)) return true;
    return false;
}

bool isIdColumn(BankTable table, std::string_view column) {
    if (table == BankTable::Judge) return rt::equalsNoCase(column, "ID_P");
    if (table == BankTable::Choice) return rt::equalsNoCase(column, "ID_X");
    return false;
}

}  // namespace qbankdb
