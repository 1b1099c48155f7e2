#include "text_painter.h"

#include <QFontMetrics>
#include <cmath>

namespace forms {

int lineHeightOf(const QFont& font) {
    QFontInfo info(font);
    return std::max(1, info.pixelSize());
}

std::vector<QString> layoutLines(const QString& text, const QFont& font, int width, bool wrap) {
    std::vector<QString> lines;
    QFontMetrics fm(font);
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        if (!wrap || width <= 0) {
            lines.push_back(para);
            continue;
        }
        QString line;
        int lastSpace = -1;
        for (QChar c : para) {
            QString tryLine = line + c;
            if (!line.isEmpty() && fm.horizontalAdvance(tryLine) > width) {
                if (c != QLatin1Char(' ') && lastSpace > 0 && line.at(line.size() - 1).unicode() < 0x2E80) {
                    // Latin words wrap whole; CJK text breaks between any two characters.
                    lines.push_back(line.left(lastSpace));
                    line = line.mid(lastSpace + 1) + c;
                } else {
                    lines.push_back(line);
                    line = c == QLatin1Char(' ') ? QString() : QString(c);
                }
                lastSpace = -1;
                continue;
            }
            if (c == QLatin1Char(' ')) lastSpace = static_cast<int>(line.size());
            line = tryLine;
        }
        lines.push_back(line);
    }
    return lines;
}

QSize textSize(const QString& text, const QFont& font) {
    QFontMetrics fm(font);
    int w = 0;
    auto lines = layoutLines(text, font, 0, false);
    for (const auto& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    return {w, static_cast<int>(lines.size()) * lineHeightOf(font)};
}

void paintText(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& color, Align align,
               bool wrap) {
    p.setFont(font);
    p.setPen(color);
    QFontMetrics fm(font);
    const int lh = lineHeightOf(font);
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
        y += lh;
    }
}

}  // namespace forms
