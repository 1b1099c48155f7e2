// symbols.h: the symbol library: every pictogram that goes inside a warning triangle, a
// prohibition ring or a mandatory disc, drawn in a 100 x 100 box centred on the painter origin.
#pragma once

#include "paint_kit.h"

namespace picgen {

bool hasSymbol(const QString& name);
// Draws the named symbol in the box -50..50 around the origin; throws RecipeError if unknown.
void drawSymbol(QPainter& p, const QString& name, const Ink& ink);

}  // namespace picgen
