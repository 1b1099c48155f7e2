#include "text_painter.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <cmath>

namespace forms {

int lineHeightOf(const QFont& font) {
    QFontInfo info(font);
    return std::max(1, info.pixelSize());
}

int lineSpacingOf(const QFont& font) {
    // The windows were laid out for a face whose lines follow each other at about its em. The
    // CJK faces here ask for nearly half an em more, which would push the last lines of a
    // multi-line label out of it; an eighth of an em between lines keeps Chinese readable and
    // the design's proportions whole.
    const int em = lineHeightOf(font);
    return em + std::max(1, (em + 4) / 8);
}

std::vector<QString> layoutLines(const QString& text, const QFont& font, int width, bool wrap) {
    std::vector<QString> lines;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        if (!wrap || width <= 0 || para.isEmpty()) {
            lines.push_back(para);
            continue;
        }
        // Qt's layout of the whole paragraph breaks by the Unicode line-breaking rules:
        // between CJK characters, but never before closing or after opening punctuation;
        // Latin words stay whole unless one alone is wider than the line.
        QTextLayout layout(para, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString piece = para.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' '))) piece.chop(1);
            lines.push_back(piece);
        }
        layout.endLayout();
    }
    return lines;
}

QSize textSize(const QString& text, const QFont& font) {
    QFontMetrics fm(font);
    int w = 0;
    auto lines = layoutLines(text, font, 0, false);
    for (const auto& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    const int n = static_cast<int>(lines.size());
    return {w, n == 0 ? 0 : lineHeightOf(font) + (n - 1) * lineSpacingOf(font)};
}

void paintText(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& color, Align align,
               bool wrap) {
    p.setFont(font);
    p.setPen(color);
    QFontMetrics fm(font);
    const int lh = lineHeightOf(font);
    const int spacing = lineSpacingOf(font);
    // Baseline so that the em box (ascent 0.88 em for CJK faces) sits on the line.
    const int baseline = static_cast<int>(std::lround(lh * 0.88));
    int y = r.top();
    for (const QString& line : layoutLines(text, font, r.width(), wrap)) {
        int w = fm.horizontalAdvance(line);
        int x = r.left();
        if (align == Align::Center)
            x = r.left() + (r.width() - w) / 2;
        else if (align == Align::Right)
            x = r.right() + 1 - w;
        p.drawText(x, y + baseline, line);
        y += spacing;
    }
}

}  // namespace forms
