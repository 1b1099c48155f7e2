// contact_sheet.cpp: the --sheet mode: a grid of all pictures, each read back from disk (which
// proves that it decodes), with its number and name underneath.
#include "contact_sheet.h"
#include "paint_kit.h"

#include <QDir>
#include <QImageReader>

namespace picgen {

void writeContactSheet(const std::vector<Entry>& entries, const QString& picDir, const QString& sheetPath) {
    const int columns = 12;
    const int cellW = 200, picH = 170, labelH = 36, cellH = picH + labelH;
    const int rows = int((entries.size() + columns - 1) / columns);
    QImage sheet = blankImage(QSize(columns * cellW, rows * cellH), QColor(0xFF, 0xFF, 0xFF));
    QPainter p(&sheet);
    setupPainter(p);
    const QDir dir(picDir);
    int index = 0;
    for (const Entry& e : entries) {
        const QString path = dir.filePath(e.fileName());
        QImageReader reader(path);
        const QImage pic = reader.read();
        if (pic.isNull())
            throw RecipeError(QStringLiteral("%1: cannot read back picture %2: %3")
                                  .arg(path)
                                  .arg(e.number)
                                  .arg(reader.errorString()));
        const int col = index % columns, row = index / columns;
        const QRect cell(col * cellW, row * cellH, cellW, cellH);
        QSize shown = pic.size();
        if (shown.width() > cellW - 8 || shown.height() > picH - 8)
            shown.scale(cellW - 8, picH - 8, Qt::KeepAspectRatio);
        const QRect target(cell.left() + (cellW - shown.width()) / 2, cell.top() + (picH - shown.height()) / 2,
                           shown.width(), shown.height());
        p.drawImage(target, pic);
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        drawCentredText(p, QPointF(cell.center().x() + 0.5, cell.top() + picH + 8),
                        QStringLiteral("%1  %2").arg(e.number).arg(e.fileName().section(QLatin1Char('.'), 1)), 13,
                        QColor(0x60, 0x60, 0x60), cellW - 8, false);
        drawCentredText(p, QPointF(cell.center().x() + 0.5, cell.top() + picH + 25), e.name, 14, colour::black,
                        cellW - 8, false);
        ++index;
    }
    p.end();
    if (!sheet.save(sheetPath, "PNG"))
        throw RecipeError(QStringLiteral("%1: cannot write the contact sheet").arg(sheetPath));
}

}  // namespace picgen
