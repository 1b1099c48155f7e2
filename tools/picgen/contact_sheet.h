// contact_sheet.h: reads every catalogue picture back through Qt's image readers and lays them
// out in one numbered PNG, for checking the drawings by eye.
#pragma once

#include "catalogue.h"

#include <vector>

namespace picgen {

// Throws RecipeError if a picture is missing or does not decode.
void writeContactSheet(const std::vector<Entry>& entries, const QString& picDir, const QString& sheetPath);

}  // namespace picgen
