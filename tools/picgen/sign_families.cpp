// sign_families.cpp: the sign plates of GB 5768: yellow warning triangles, red-ringed prohibition
// discs and their special shapes (STOP octagon, yield triangle, no entry, no parking, speed
// limits), blue mandatory discs and panels, and green/blue guide signs with CJK text.
#include "families.h"
#include "paint_kit.h"
#include "symbols.h"

#include <QtMath>

#include <functional>

namespace picgen {
namespace {

const QSize plateSize(161, 110);

struct PlateCanvas {
    QImage image;
    QPainter p;
    explicit PlateCanvas(QSize size, const QColor& fill = colour::paper) : image(blankImage(size, fill)), p(&image) {
        setupPainter(p);
    }
    QPointF centre() const { return {image.width() / 2.0, image.height() / 2.0}; }
    QImage finish() {
        p.end();
        return image;
    }
};

// Draws a symbol with its -50..50 box mapped to a square of side `side` centred on c.
void placeSymbol(QPainter& p, const QString& name, QPointF c, qreal side, const Ink& ink) {
    if (!hasSymbol(name)) throw RecipeError(QStringLiteral("unknown symbol '%1'").arg(name));
    p.save();
    p.translate(c);
    p.scale(side / 100.0, side / 100.0);
    drawSymbol(p, name, ink);
    p.restore();
}

QPainterPath disc(QPointF c, qreal r) {
    QPainterPath path;
    path.addEllipse(c, r, r);
    return path;
}

QPainterPath ring(QPointF c, qreal outer, qreal inner) {
    QPainterPath path;
    path.addEllipse(c, outer, outer);
    path.addEllipse(c, inner, inner);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// The 45-degree bar of a prohibition sign, from upper left to lower right, clipped to the disc.
void prohibitionBar(QPainter& p, QPointF c, qreal r, qreal width, const QColor& col) {
    p.save();
    p.setClipPath(disc(c, r));
    const QPointF d(r * M_SQRT1_2, r * M_SQRT1_2);
    line(p, c - d * 1.05, c + d * 1.05, width, col, Qt::FlatCap);
    p.restore();
}

// Red ring on a white disc: the common base of prohibition signs. Returns the inner radius.
qreal prohibitionBase(QPainter& p, QPointF c, qreal R, const QColor& field = colour::white) {
    fillPath(p, disc(c, R), colour::white);
    fillPath(p, disc(c, R * 0.8), field);
    fillPath(p, ring(c, R * 0.975, R * 0.79), colour::red);
    return R * 0.79;
}

QPolygonF scaled(const QPolygonF& poly, QPointF about, qreal k) {
    QPolygonF out;
    for (const QPointF& pt : poly) out << about + (pt - about) * k;
    return out;
}

}  // namespace

QImage drawTriWarning(const Recipe& r) {
    const QString sym = r.required(QStringLiteral("sym"));
    PlateCanvas c(r.size(plateSize));
    const qreal H = qMin(c.image.height() - 8.0, (c.image.width() - 8.0) * 0.866);
    const qreal side = H / 0.866;
    const QPointF apex(c.image.width() / 2.0, (c.image.height() - H) / 2.0);
    const QPolygonF tri({apex, apex + QPointF(side / 2, H), apex + QPointF(-side / 2, H)});
    const QPointF centroid = apex + QPointF(0, H * 2 / 3);
    const qreal inr = H / 3;
    c.p.setPen(Qt::NoPen);
    fillPath(c.p, roundedPolygon(tri, H * 0.08), colour::yellow);
    fillPath(c.p, roundedPolygon(scaled(tri, centroid, (inr - H * 0.02) / inr), H * 0.07), colour::black);
    fillPath(c.p, roundedPolygon(scaled(tri, centroid, (inr - H * 0.09) / inr), H * 0.05), colour::yellow);
    placeSymbol(c.p, sym, centroid + QPointF(0, -H * 0.04), H * 0.57, Ink{colour::black, colour::yellow});
    return c.finish();
}

QImage drawCircleProhib(const Recipe& r) {
    PlateCanvas c(r.size(plateSize));
    const QPointF o = c.centre();
    const qreal R = qMin(c.image.width(), c.image.height()) / 2.0 - 4;
    const qreal inner = prohibitionBase(c.p, o, R);
    const QString sym = r.value(QStringLiteral("sym"));
    const QString text = r.value(QStringLiteral("text"));
    const Ink ink{colour::black, colour::white};
    if (!sym.isEmpty()) placeSymbol(c.p, sym, o, inner * 1.68, ink);
    if (!text.isEmpty()) {
        QPointF at = o;
        qreal size = inner * 0.8;
        if (sym == QStringLiteral("axle")) {
            at += QPointF(0, -inner * 0.28);
            size = inner * 0.62;
        } else if (!sym.isEmpty()) {
            size = inner * 0.62;
        }
        drawCentredText(c.p, at, text, size, colour::black, inner * (sym.isEmpty() ? 1.55 : 1.3));
    }
    if (r.flag(QStringLiteral("bar"))) prohibitionBar(c.p, o, inner + 1, R * 0.15, colour::red);
    return c.finish();
}

QImage drawStopOctagon(const Recipe& r) {
    PlateCanvas c(r.size(plateSize));
    const QPointF o = c.centre();
    const qreal R = qMin(c.image.width(), c.image.height()) / 2.0 - 3;
    auto octagon = [&](qreal rad) {
        QPolygonF poly;
        for (int i = 0; i < 8; ++i) {
            const qreal a = M_PI / 8 + i * M_PI / 4;
            poly << o + QPointF(rad * qCos(a), rad * qSin(a));
        }
        return poly;
    };
    fillPath(c.p, roundedPolygon(octagon(R), 3), colour::red);
    band(c.p, roundedPolygon(octagon(R * 0.93), 2), R * 0.04, colour::white);
    drawCentredText(c.p, o, QStringLiteral("停"), R * 1.15, colour::white, R * 1.4);
    return c.finish();
}

QImage drawYieldTriangle(const Recipe& r) {
    PlateCanvas c(r.size(plateSize));
    const qreal H = qMin(c.image.height() - 8.0, (c.image.width() - 8.0) * 0.866);
    const qreal side = H / 0.866;
    const qreal top = (c.image.height() - H) / 2.0;
    const qreal cx = c.image.width() / 2.0;
    const QPolygonF tri({QPointF(cx - side / 2, top), QPointF(cx + side / 2, top), QPointF(cx, top + H)});
    const QPointF centroid(cx, top + H / 3);
    const qreal inr = H / 3;
    fillPath(c.p, roundedPolygon(tri, H * 0.06), colour::red);
    fillPath(c.p, roundedPolygon(scaled(tri, centroid, (inr - H * 0.12) / inr), H * 0.03), colour::white);
    drawCentredText(c.p, centroid + QPointF(0, H * 0.03), QStringLiteral("让"), H * 0.4, colour::black, side * 0.5);
    return c.finish();
}

QImage drawNoEntry(const Recipe& r) {
    PlateCanvas c(r.size(plateSize));
    const QPointF o = c.centre();
    const qreal R = qMin(c.image.width(), c.image.height()) / 2.0 - 4;
    fillPath(c.p, disc(o, R), colour::white);
    fillPath(c.p, disc(o, R * 0.96), colour::red);
    QPainterPath bar;
    bar.addRect(QRectF(o.x() - R * 0.68, o.y() - R * 0.16, R * 1.36, R * 0.32));
    fillPath(c.p, bar, colour::white);
    return c.finish();
}

QImage drawSpeedLimit(const Recipe& r) {
    const int n = r.number(QStringLiteral("n"));
    PlateCanvas c(r.size(plateSize));
    const QPointF o = c.centre();
    const qreal R = qMin(c.image.width(), c.image.height()) / 2.0 - 4;
    const qreal inner = prohibitionBase(c.p, o, R);
    drawCentredText(c.p, o, QString::number(n), inner * 1.05, colour::black, inner * 1.5);
    return c.finish();
}

// Black ring, grey content, several thin black diagonals: the "end of restriction" look.
static QImage endOf(const Recipe& r, const std::function<void(QPainter&, QPointF, qreal)>& content) {
    PlateCanvas c(r.size(plateSize));
    const QPointF o = c.centre();
    const qreal R = qMin(c.image.width(), c.image.height()) / 2.0 - 4;
    fillPath(c.p, disc(o, R), colour::white);
    fillPath(c.p, ring(o, R * 0.97, R * 0.9), colour::black);
    content(c.p, o, R * 0.9);
    c.p.save();
    c.p.setClipPath(disc(o, R * 0.9));
    for (int i = -2; i <= 2; ++i) {
        const QPointF shift(i * R * 0.12, i * R * 0.12);
        line(c.p, o + shift + QPointF(R, -R), o + shift + QPointF(-R, R), R * 0.05, colour::black, Qt::FlatCap);
    }
    c.p.restore();
    return c.finish();
}

QImage drawSpeedEnd(const Recipe& r) {
    const int n = r.number(QStringLiteral("n"));
    return endOf(r, [n](QPainter& p, QPointF o, qreal inner) {
        drawCentredText(p, o, QString::number(n), inner * 0.95, colour::grey, inner * 1.4);
    });
}

QImage drawEndProhib(const Recipe& r) {
    const QString sym = r.required(QStringLiteral("sym"));
    if (!hasSymbol(sym)) throw RecipeError(QStringLiteral("unknown symbol '%1'").arg(sym));
    return endOf(r, [sym](QPainter& p, QPointF o, qreal inner) {
        p.save();
        p.translate(o);
        p.scale(inner * 1.4 / 100, inner * 1.4 / 100);
        // grey symbol: draw in grey, with the red car of "no overtaking" greyed as well
        p.setOpacity(1.0);
        drawSymbol(p, sym, Ink{colour::grey, colour::white});
        p.restore();
        if (sym == QStringLiteral("overtake")) {  // the left car is red in the symbol; grey it
            p.save();
            p.translate(o);
            p.scale(inner * 1.4 / 100, inner * 1.4 / 100);
            carFront(p, QRectF(-46, -20, 40, 40), Ink{colour::grey, colour::white});
            p.restore();
        }
    });
}

QImage drawNoParking(const Recipe& r) {
    PlateCanvas c(r.size(plateSize));
    const QPointF o = c.centre();
    const qreal R = qMin(c.image.width(), c.image.height()) / 2.0 - 4;
    const qreal inner = prohibitionBase(c.p, o, R, colour::blue);
    prohibitionBar(c.p, o, inner + 1, R * 0.15, colour::red);
    if (r.flag(QStringLiteral("cross"))) {
        c.p.save();
        c.p.translate(o);
        c.p.scale(-1, 1);
        prohibitionBar(c.p, QPointF(0, 0), inner + 1, R * 0.15, colour::red);
        c.p.restore();
    }
    return c.finish();
}

QImage drawCircleMand(const Recipe& r) {
    const QString sym = r.required(QStringLiteral("sym"));
    PlateCanvas c(r.size(plateSize));
    const QPointF o = c.centre();
    const qreal R = qMin(c.image.width(), c.image.height()) / 2.0 - 4;
    fillPath(c.p, disc(o, R), colour::white);
    fillPath(c.p, disc(o, R * 0.96), colour::blue);
    placeSymbol(c.p, sym, o, R * 1.5, Ink{colour::white, colour::blue});
    return c.finish();
}

QImage drawMinSpeed(const Recipe& r) {
    const int n = r.number(QStringLiteral("n"));
    PlateCanvas c(r.size(plateSize));
    const QPointF o = c.centre();
    const qreal R = qMin(c.image.width(), c.image.height()) / 2.0 - 4;
    fillPath(c.p, disc(o, R), colour::white);
    fillPath(c.p, disc(o, R * 0.96), colour::blue);
    drawCentredText(c.p, o, QString::number(n), R * 0.9, colour::white, R * 1.3);
    return c.finish();
}

namespace {

// Blue (or green) panel with a thin white inner border; returns the inner rectangle.
QRectF panel(QPainter& p, const QRectF& r, const QColor& field) {
    QPainterPath outer;
    outer.addRoundedRect(r, 6, 6);
    fillPath(p, outer, field);
    QPainterPath border;
    border.addRoundedRect(r.adjusted(3, 3, -3, -3), 4, 4);
    band(p, border, 2, colour::white);
    return r.adjusted(6, 6, -6, -6);
}

void downArrow(QPainter& p, QPointF top, qreal len, qreal w, const QColor& c) {
    arrow(p, polyPath({top, top + QPointF(0, len - w * 1.7)}, false), w, c, w * 1.7, w * 2.4);
}

void laneLines(QPainter& p, const QRectF& in) {
    for (qreal x : {in.left() + 6, in.right() - 6})
        for (qreal y = in.top() + 2; y < in.bottom() - 4; y += 12)
            line(p, {x, y}, {x, qMin(y + 6, in.bottom() - 2)}, 2.5, colour::white, Qt::FlatCap);
}

}  // namespace

QImage drawRectMand(const Recipe& r) {
    const QString sym = r.required(QStringLiteral("sym"));
    const QSize size = r.size(plateSize);
    PlateCanvas c(size);
    const QPointF o = c.centre();
    const Ink ink{colour::white, colour::blue};
    const qreal h = size.height() - 8;
    auto square = [&](qreal side) { return QRectF(o.x() - side / 2, o.y() - side / 2, side, side); };

    if (sym == QStringLiteral("one_way_straight")) {
        const QRectF in = panel(c.p, QRectF(o.x() - h * 0.36, 4, h * 0.72, h), colour::blue);
        arrow(c.p, polyPath({{o.x(), in.bottom() - 4}, {o.x(), in.top() + 30}}, false), 14, colour::white, 26, 38);
    } else if (sym == QStringLiteral("one_way_left")) {
        const QRectF in = panel(c.p, QRectF(8, o.y() - 34, size.width() - 16, 68), colour::blue);
        arrow(c.p, polyPath({{in.right() - 6, o.y()}, {in.left() + 34, o.y()}}, false), 16, colour::white, 28, 44);
    } else if (sym == QStringLiteral("crosswalk")) {
        const QRectF in = panel(c.p, square(h), colour::blue);
        const QPolygonF tri({QPointF(o.x(), in.top() + 2), QPointF(in.right() - 2, in.bottom() - 3),
                             QPointF(in.left() + 2, in.bottom() - 3)});
        fillPath(c.p, roundedPolygon(tri, 4), colour::white);
        for (int i = 0; i < 5; ++i)  // zebra stripes
            fillPath(c.p,
                     polyPath({{o.x() - 30 + i * 13, in.bottom() - 8},
                               {o.x() - 24 + i * 13, in.bottom() - 8},
                               {o.x() - 26 + i * 13, in.bottom() - 16},
                               {o.x() - 32 + i * 13, in.bottom() - 16}}),
                     colour::blue);
        walker(c.p, o.x(), in.bottom() - 19, h * 0.5, Ink{colour::blue, colour::white});
    } else if (sym == QStringLiteral("motor_lane") || sym == QStringLiteral("bicycle_lane") ||
               sym == QStringLiteral("bus_lane")) {
        const QRectF in = panel(c.p, square(h), colour::blue);
        const QRectF iconBox(in.left() + 8, in.top() + 4, in.width() - 16, in.height() * 0.42);
        if (sym == QStringLiteral("motor_lane"))
            carSide(c.p, iconBox.adjusted(4, 2, -4, 0), ink);
        else if (sym == QStringLiteral("bicycle_lane"))
            bicycle(c.p, iconBox.adjusted(6, -2, -6, 0), ink);
        else {
            busSide(c.p, iconBox.adjusted(0, 2, 0, -4), ink);
            drawCentredText(c.p, {o.x(), in.top() + in.height() * 0.58}, QStringLiteral("专用"), 17, colour::white,
                            in.width());
        }
        const qreal top = in.top() + in.height() * (sym == QStringLiteral("bus_lane") ? 0.7 : 0.55);
        downArrow(c.p, {o.x(), top}, in.bottom() - top - 1, 8, colour::white);
    } else if (sym.startsWith(QStringLiteral("lane_")) && sym != QStringLiteral("lane_split")) {
        const QRectF in = panel(c.p, square(h), colour::blue);
        laneLines(c.p, in);
        QString arrowSym = sym.mid(5);
        if (!hasSymbol(arrowSym)) throw RecipeError(QStringLiteral("unknown lane symbol '%1'").arg(sym));
        placeSymbol(c.p, arrowSym, o, in.height() * 0.88, ink);
    } else if (sym == QStringLiteral("lane_split")) {
        const QRectF in = panel(c.p, QRectF(6, 4, size.width() - 12, size.height() - 8), colour::blue);
        const QString arrows[3] = {QStringLiteral("left"), QStringLiteral("straight"),
                                   QStringLiteral("straight_right")};
        const qreal lw = in.width() / 3;
        for (int i = 0; i < 3; ++i) {
            placeSymbol(c.p, arrows[i], {in.left() + lw * (i + 0.5), o.y()}, qMin(lw, in.height()) * 0.85, ink);
            if (i > 0)
                for (qreal y = in.top() + 2; y < in.bottom() - 4; y += 12)
                    line(c.p, {in.left() + lw * i, y}, {in.left() + lw * i, qMin(y + 6, in.bottom())}, 2.5,
                         colour::white, Qt::FlatCap);
        }
    } else if (sym == QStringLiteral("meet_first")) {
        const QRectF in = panel(c.p, square(h), colour::blue);
        placeSymbol(c.p, sym, o, in.height() * 0.92, ink);
    } else {
        throw RecipeError(QStringLiteral("unknown rect_mand symbol '%1'").arg(sym));
    }
    return c.finish();
}

namespace {

void guideIcon(QPainter& p, const QString& name, const QRectF& box, const QColor& field) {
    const QPointF o = box.center();
    const qreal s = qMin(box.width(), box.height());
    const QColor w = colour::white;
    if (name == QStringLiteral("P")) {
        drawCentredText(p, o, QStringLiteral("P"), s * 0.95, w, s);
    } else if (name == QStringLiteral("phone")) {
        p.save();
        p.translate(o);
        p.scale(s / 100, s / 100);
        QPainterPath handset;
        handset.moveTo(-40, -12);
        handset.cubicTo(-40, -40, 40, -40, 40, -12);
        handset.lineTo(26, -4);
        handset.lineTo(18, -18);
        handset.cubicTo(8, -22, -8, -22, -18, -18);
        handset.lineTo(-26, -4);
        handset.closeSubpath();
        fillPath(p, handset, w);
        QPainterPath base =
            roundedPolygon(QPolygonF({QPointF(-12, -10), QPointF(12, -10), QPointF(36, 36), QPointF(-36, 36)}), 6);
        fillPath(p, base, w);
        QPainterPath dial;
        dial.addEllipse(QPointF(0, 14), 11, 11);
        fillPath(p, dial, field);
        fillPath(
            p,
            [] {
                QPainterPath c;
                c.addEllipse(QPointF(0, 14), 4, 4);
                return c;
            }(),
            w);
        p.restore();
    } else if (name == QStringLiteral("hospital")) {
        QPainterPath sq;
        sq.addRoundedRect(QRectF(o.x() - s * 0.4, o.y() - s * 0.4, s * 0.8, s * 0.8), 3, 3);
        fillPath(p, sq, w);
        QPainterPath cross;
        cross.addRect(QRectF(o.x() - s * 0.09, o.y() - s * 0.3, s * 0.18, s * 0.6));
        cross.addRect(QRectF(o.x() - s * 0.3, o.y() - s * 0.09, s * 0.6, s * 0.18));
        cross.setFillRule(Qt::WindingFill);
        fillPath(p, cross.simplified(), colour::red);
    } else if (name == QStringLiteral("fuel")) {
        p.save();
        p.translate(o);
        p.scale(s / 100, s / 100);
        QPainterPath pump;
        pump.addRoundedRect(QRectF(-30, -40, 40, 80), 5, 5);
        pump.addRect(QRectF(-38, 32, 56, 10));
        fillPath(p, pump, w);
        fillPath(
            p,
            [] {
                QPainterPath r;
                r.addRect(QRectF(-22, -32, 24, 20));
                return r;
            }(),
            field);
        band(p, polyPath({{10, -20}, {26, -20}, {30, -10}, {30, 18}, {38, 18}, {38, -26}, {30, -34}}, false), 5, w,
             Qt::RoundCap);
        p.restore();
    } else if (name == QStringLiteral("cup")) {
        p.save();
        p.translate(o);
        p.scale(s / 100, s / 100);
        QPainterPath cup;
        cup.moveTo(-30, -14);
        cup.lineTo(22, -14);
        cup.cubicTo(22, 20, 10, 30, -4, 30);
        cup.cubicTo(-18, 30, -30, 20, -30, -14);
        fillPath(p, cup, w);
        p.setPen(QPen(w, 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(24, 2), 10, 10);
        p.setPen(Qt::NoPen);
        fillPath(
            p,
            [] {
                QPainterPath r;
                r.addRoundedRect(QRectF(-40, 34, 72, 6), 3, 3);
                return r;
            }(),
            w);
        for (int i = 0; i < 3; ++i) {
            QPainterPath steam;
            steam.moveTo(-18 + i * 12, -22);
            steam.cubicTo(-24 + i * 12, -30, -12 + i * 12, -36, -18 + i * 12, -44);
            band(p, steam, 3.5, w, Qt::RoundCap);
        }
        p.restore();
    } else if (name == QStringLiteral("tunnel")) {
        p.save();
        p.translate(o);
        p.scale(s / 100, s / 100);
        drawSymbol(p, QStringLiteral("tunnel"), Ink{w, field});
        p.restore();
    } else if (name == QStringLiteral("motorway")) {
        p.save();
        p.translate(o);
        p.scale(s / 100, s / 100);
        // two carriageways running into the distance under a bridge
        fillPath(p, polyPath({{-44, 44}, {-6, -20}, {-2, -20}, {-22, 44}}), w);
        fillPath(p, polyPath({{44, 44}, {6, -20}, {2, -20}, {22, 44}}), w);
        fillPath(
            p,
            [] {
                QPainterPath r;
                r.addRect(QRectF(-46, -36, 92, 9));
                return r;
            }(),
            w);
        fillPath(
            p,
            [] {
                QPainterPath r;
                r.addRect(QRectF(-40, -27, 7, 14));
                r.addRect(QRectF(33, -27, 7, 14));
                return r;
            }(),
            w);
        p.restore();
    } else {
        throw RecipeError(QStringLiteral("unknown guide symbol '%1'").arg(name));
    }
}

void guideArrow(QPainter& p, const QString& dir, const QRectF& box) {
    const QPointF o = box.center();
    const qreal s = qMin(box.width(), box.height()) * 0.36;
    QPointF from, to;
    if (dir == QStringLiteral("up")) {
        from = o + QPointF(0, s);
        to = o + QPointF(0, -s * 0.3);
    } else if (dir == QStringLiteral("up_right")) {
        from = o + QPointF(-s * 0.7, s * 0.7);
        to = o + QPointF(s * 0.2, -s * 0.2);
    } else if (dir == QStringLiteral("up_left")) {
        from = o + QPointF(s * 0.7, s * 0.7);
        to = o + QPointF(-s * 0.2, -s * 0.2);
    } else
        throw RecipeError(QStringLiteral("unknown arrow direction '%1'").arg(dir));
    arrow(p, polyPath({from, to}, false), s * 0.32, colour::white, s * 0.6, s * 0.85);
}

void crossMap(QPainter& p, const QRectF& in) {
    const QPointF o(in.center().x(), in.center().y() + 6);
    const qreal w = 9;
    line(p, {o.x(), in.bottom() - 2}, {o.x(), in.top() + 22}, w, colour::white, Qt::FlatCap);
    arrow(p, polyPath({{o.x(), in.bottom() - 2}, {o.x(), in.top() + 30}}, false), w, colour::white, 10, 18);
    arrow(p, polyPath({{o.x(), o.y()}, {in.left() + 62, o.y()}}, false), w, colour::white, 10, 18);
    arrow(p, polyPath({{o.x(), o.y()}, {in.right() - 62, o.y()}}, false), w, colour::white, 10, 18);
    drawCentredText(p, {o.x(), in.top() + 9}, QStringLiteral("人民路"), 15, colour::white, 80);
    drawCentredText(p, {in.left() + 27, o.y()}, QStringLiteral("解放路"), 15, colour::white, 50);
    drawCentredText(p, {in.right() - 27, o.y()}, QStringLiteral("中山路"), 15, colour::white, 50);
}

}  // namespace

QImage drawGuide(const Recipe& r) {
    const QString bg = r.required(QStringLiteral("bg"));
    QColor field;
    if (bg == QStringLiteral("green"))
        field = colour::green;
    else if (bg == QStringLiteral("blue"))
        field = colour::blue;
    else
        throw RecipeError(QStringLiteral("guide bg must be green or blue, not '%1'").arg(bg));
    const QString sym = r.value(QStringLiteral("sym"));
    const QString text = r.value(QStringLiteral("text"));
    const QString arrowDir = r.value(QStringLiteral("arrow"));
    const bool square = r.flag(QStringLiteral("square"));
    const QSize size = r.size(plateSize);
    PlateCanvas c(size);
    const QPointF o = c.centre();
    if (sym.isEmpty() && text.isEmpty()) throw RecipeError(QStringLiteral("guide needs sym=... or text=..."));

    if (square) {
        const qreal h = size.height() - 8;
        const QRectF in = panel(c.p, QRectF(o.x() - h / 2, 4, h, h), field);
        guideIcon(c.p, sym, in.adjusted(6, 6, -6, -6), field);
        return c.finish();
    }
    const QRectF in = panel(c.p, QRectF(4, 4, size.width() - 8, size.height() - 8), field);
    if (sym == QStringLiteral("cross_map")) {
        crossMap(c.p, in);
        return c.finish();
    }
    QRectF textBox = in.adjusted(4, 4, -4, -4);
    if (!sym.isEmpty()) {
        const qreal s = qMin(in.height() - 8, in.width() * 0.42);
        guideIcon(c.p, sym, QRectF(in.left() + 6, in.center().y() - s / 2, s, s), field);
        textBox.setLeft(in.left() + s + 12);
    }
    if (!arrowDir.isEmpty()) {
        const qreal s = qMin(in.height() - 8, in.width() * 0.34);
        guideArrow(c.p, arrowDir, QRectF(in.right() - s - 2, in.center().y() - s / 2, s, s));
        textBox.setRight(in.right() - s - 4);
    }
    const QStringList lines = text.split(QLatin1Char('|'));
    const qreal lh = textBox.height() / lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        const bool first = (i == 0);
        const qreal px = qMin(lh * (first ? 0.7 : 0.6), 36.0);
        drawCentredText(c.p, {textBox.center().x(), textBox.top() + lh * (i + 0.5)}, lines.at(i), px, colour::white,
                        textBox.width());
    }
    return c.finish();
}

}  // namespace picgen
