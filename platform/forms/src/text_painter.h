// Text laid out the way the system's Song-style fonts lay it out: one em per line, glyphs in
// the em box, so a label sized for the original font shows its whole text.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <string>
#include <vector>

#include "forms/controls.h"

namespace forms {

/// Pixel height of one line of the font.
int lineHeightOf(const QFont& font);
/// Lines of the text, broken at line breaks and, with wrap, at the width.
std::vector<QString> layoutLines(const QString& text, const QFont& font, int width, bool wrap);
/// Size the text needs without wrapping.
QSize textSize(const QString& text, const QFont& font);
void paintText(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& color, Align align,
               bool wrap);

}  // namespace forms
