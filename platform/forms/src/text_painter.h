// Text laid out for the system's labels: the first line's glyphs in the em box (as the Song-style
// fonts place them, so a one-line label sized for them shows its whole text), further lines an
// eighth of an em apart, as close as the system's face set them, broken by the Unicode rules
// (no "。" at a line start).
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

/// Pixel height of one line of the font (its em).
int lineHeightOf(const QFont& font);
/// Pixels from one line's top to the next one's: the em and an eighth of it.
int lineSpacingOf(const QFont& font);
/// Lines of the text, broken at line breaks and, with wrap, at the width.
std::vector<QString> layoutLines(const QString& text, const QFont& font, int width, bool wrap);
/// Size the text needs without wrapping.
QSize textSize(const QString& text, const QFont& font);
void paintText(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& color, Align align,
               bool wrap);

}  // namespace forms
