// paint_kit.h: the shared drawing vocabulary: sign colours, the CJK font, and the primitives
// (bands, arrows, figures, vehicles) that the symbol library and the picture families build on.
#pragma once

#include "catalogue.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace picgen {

namespace colour {
inline const QColor red{0xD2, 0x1A, 0x1F};
inline const QColor yellow{0xFF, 0xC6, 0x1A};
inline const QColor blue{0x10, 0x4E, 0xA8};
inline const QColor green{0x00, 0x7A, 0x45};
inline const QColor black{0x14, 0x14, 0x14};
inline const QColor white{0xFF, 0xFF, 0xFF};
inline const QColor grey{0x9A, 0x9A, 0x9A};
inline const QColor paper{0xF2, 0xF3, 0xEE};  // light background around a sign
inline const QColor asphalt{0x5C, 0x60, 0x63};
inline const QColor grass{0x7C, 0xAE, 0x58};
inline const QColor amber{0xFF, 0x9F, 0x0A};
inline const QColor lampGreen{0x2E, 0xD0, 0x5A};
inline const QColor lampBlue{0x3A, 0x8D, 0xFF};
inline const QColor dash{0x1C, 0x1F, 0x24};  // instrument panel
inline const QColor signalRed{0xFF, 0x2A, 0x1E};
inline const QColor signalYellow{0xFF, 0xD0, 0x10};
inline const QColor signalGreen{0x19, 0xE0, 0x6A};
inline const QColor unlit{0x3A, 0x3D, 0x40};
}  // namespace colour

// Foreground (symbol) colour and the colour of the field behind it, for cut-outs.
struct Ink {
    QColor fg;
    QColor bg;
};

// A new image of the given size filled with colour, and a painter with antialiasing on.
QImage blankImage(QSize size, const QColor& fill);
void setupPainter(QPainter& p);

// The CJK font (Noto Sans CJK SC, falling back to Noto Serif CJK SC, then other CJK families).
QFont cjkFont(qreal pixelSize, bool bold = true);
QString cjkFamilyInUse();

// Draws text centred on a point, shrinking the font until it fits maxWidth.
void drawCentredText(QPainter& p, const QPointF& centre, const QString& text, qreal pixelSize, const QColor& colour,
                     qreal maxWidth, bool bold = true);

// Stroke helpers in the current colour.
void band(QPainter& p, const QPainterPath& path, qreal width, const QColor& c, Qt::PenCapStyle cap = Qt::FlatCap,
          Qt::PenJoinStyle join = Qt::RoundJoin);
void line(QPainter& p, QPointF a, QPointF b, qreal width, const QColor& c, Qt::PenCapStyle cap = Qt::RoundCap);
// Strokes path and puts a filled arrowhead beyond its end, pointing along its last direction.
void arrow(QPainter& p, const QPainterPath& path, qreal width, const QColor& c, qreal headLength = -1,
           qreal headWidth = -1);
void fillPath(QPainter& p, const QPainterPath& path, const QColor& c);
QPainterPath roundedPolygon(const QPolygonF& poly, qreal radius);
QPainterPath polyPath(std::initializer_list<QPointF> pts, bool close = true);

// Figures and vehicles, in the symbol box coordinates (roughly -50..50).
// A walking person whose feet stand on y = baseY, total height h, centred on x.
void walker(QPainter& p, qreal x, qreal baseY, qreal h, const Ink& ink, bool mirrored = false);
// Vehicles seen from the side, facing right, fitted into rect.
void carSide(QPainter& p, const QRectF& r, const Ink& ink);
void truckSide(QPainter& p, const QRectF& r, const Ink& ink);
void busSide(QPainter& p, const QRectF& r, const Ink& ink);
void carFront(QPainter& p, const QRectF& r, const Ink& ink);
void bicycle(QPainter& p, const QRectF& r, const Ink& ink);
void motorcycle(QPainter& p, const QRectF& r, const Ink& ink);
// A car seen from above, centred on c, pointing along angle (degrees, 0 = up), length len.
void carTop(QPainter& p, QPointF c, qreal angleDeg, qreal len, const QColor& body);

}  // namespace picgen
