// symbols.cpp: the pictograms of GB 5768 warning, prohibition and mandatory signs. Coordinates are
// in a box from -50 to 50 (y grows downwards); mirrored pairs share one drawing.
#include "symbols.h"

#include <QHash>
#include <QtMath>

#include <functional>

namespace picgen {
namespace {

using Draw = std::function<void(QPainter&, const Ink&)>;

QPainterPath pathOf(std::initializer_list<QPointF> pts) {
    return polyPath(pts, false);
}

void mirrored(QPainter& p, const Ink& ink, void (*f)(QPainter&, const Ink&)) {
    p.save();
    p.scale(-1, 1);
    f(p, ink);
    p.restore();
}

// ---- roads and bends (warning) ----
const qreal roadStroke = 14;

void crossroads(QPainter& p, const Ink& ink) {
    line(p, {0, -44}, {0, 46}, roadStroke, ink.fg, Qt::FlatCap);
    line(p, {-44, 4}, {44, 4}, roadStroke, ink.fg, Qt::FlatCap);
}
void tRight(QPainter& p, const Ink& ink) {
    line(p, {-6, -44}, {-6, 46}, roadStroke, ink.fg, Qt::FlatCap);
    line(p, {-6, 6}, {42, 6}, roadStroke, ink.fg, Qt::FlatCap);
}
void tBoth(QPainter& p, const Ink& ink) {
    line(p, {-44, -4}, {44, -4}, roadStroke, ink.fg, Qt::FlatCap);
    line(p, {0, -4}, {0, 46}, roadStroke, ink.fg, Qt::FlatCap);
}
void yJunction(QPainter& p, const Ink& ink) {
    band(p, pathOf({{-28, -38}, {0, 4}, {28, -38}}), roadStroke, ink.fg, Qt::FlatCap, Qt::MiterJoin);
    line(p, {0, 0}, {0, 46}, roadStroke, ink.fg, Qt::FlatCap);
}
void roundaboutArrows(QPainter& p, const Ink& ink) {
    const qreal r = 30;
    const QRectF box(-r, -r + 6, 2 * r, 2 * r);
    for (int k = 0; k < 3; ++k) {
        QPainterPath arc;
        const qreal start = -70 + 120 * k;
        arc.arcMoveTo(box, start);
        arc.arcTo(box, start, 72);
        arrow(p, arc, 11, ink.fg, 16, 26);
    }
}
void bendLeft(QPainter& p, const Ink& ink) {
    QPainterPath path;
    path.moveTo(12, 46);
    path.lineTo(12, 2);
    path.quadTo(12, -20, -12, -20);
    arrow(p, path, roadStroke, ink.fg, 22, 34);
}
void reverseLeft(QPainter& p, const Ink& ink) {
    QPainterPath path;
    path.moveTo(14, 46);
    path.lineTo(14, 30);
    path.cubicTo(14, 10, -16, 14, -16, -6);
    path.cubicTo(-16, -14, -4, -18, 6, -20);
    arrow(p, path, 12, ink.fg, 18, 28);
}
void winding(QPainter& p, const Ink& ink) {
    QPainterPath path;
    path.moveTo(0, 46);
    for (int i = 1; i <= 30; ++i) {
        const qreal y = 46 - i * 2.3;
        path.lineTo(15 * qSin(i / 30.0 * 2.6 * M_PI), y);
    }
    arrow(p, path, 11, ink.fg, 17, 28);
}
// As on the road, the car drives to the right on both signs and the slope tells them apart: it
// rises ahead of the car on the climb and falls away on the descent. A car turned round on the
// same slope would be too easy to mistake.
void slope(QPainter& p, const Ink& ink, bool up) {
    const qreal high = up ? 1 : -1;  // the side of the slope's high end
    fillPath(p, polyPath({{-48 * high, 46}, {48 * high, 6}, {48 * high, 46}}), ink.fg);
    const qreal angle = qRadiansToDegrees(qAtan2(40, 96));
    p.save();
    p.translate(4 * high, 22);
    p.rotate(-angle * high);
    carSide(p, QRectF(-26, -27, 52, 27), ink);
    p.restore();
}
void uphill(QPainter& p, const Ink& ink) {
    slope(p, ink, true);
}
void downhill(QPainter& p, const Ink& ink) {
    slope(p, ink, false);
}
void narrowBoth(QPainter& p, const Ink& ink) {
    band(p, pathOf({{-26, 46}, {-26, 14}, {-11, -4}, {-11, -44}}), 9, ink.fg, Qt::FlatCap, Qt::MiterJoin);
    band(p, pathOf({{26, 46}, {26, 14}, {11, -4}, {11, -44}}), 9, ink.fg, Qt::FlatCap, Qt::MiterJoin);
}
void narrowRight(QPainter& p, const Ink& ink) {
    band(p, pathOf({{-20, 46}, {-20, -44}}), 9, ink.fg, Qt::FlatCap);
    band(p, pathOf({{24, 46}, {24, 14}, {6, -4}, {6, -44}}), 9, ink.fg, Qt::FlatCap, Qt::MiterJoin);
}
void narrowBridge(QPainter& p, const Ink& ink) {
    band(p, pathOf({{-30, 46}, {-12, 26}, {-12, -22}, {-30, -42}}), 8, ink.fg, Qt::FlatCap, Qt::MiterJoin);
    band(p, pathOf({{30, 46}, {12, 26}, {12, -22}, {30, -42}}), 8, ink.fg, Qt::FlatCap, Qt::MiterJoin);
}
void twoWay(QPainter& p, const Ink& ink) {
    arrow(p, pathOf({{13, 46}, {13, -16}}), 10, ink.fg, 20, 26);
    arrow(p, pathOf({{-13, -40}, {-13, 22}}), 10, ink.fg, 20, 26);
}
void mergeLeft(QPainter& p, const Ink& ink) {
    line(p, {10, 46}, {10, -44}, 12, ink.fg, Qt::FlatCap);
    QPainterPath side;
    side.moveTo(-34, 46);
    side.cubicTo(-34, 20, 8, 10, 8, -14);
    band(p, side, 9, ink.fg);
}
void detourBoth(QPainter& p, const Ink& ink, bool right) {
    QPainterPath block;
    block.addRect(QRectF(-9, -22, 18, 28));
    fillPath(p, block, ink.fg);
    line(p, {0, 46}, {0, 22}, 9, ink.fg, Qt::FlatCap);
    QPainterPath l;
    l.moveTo(0, 24);
    l.cubicTo(-24, 22, -24, 4, -22, -14);
    arrow(p, l, 8, ink.fg, 14, 20);
    if (right) {
        QPainterPath r;
        r.moveTo(0, 24);
        r.cubicTo(24, 22, 24, 4, 22, -14);
        arrow(p, r, 8, ink.fg, 14, 20);
    }
}
void escapeLane(QPainter& p, const Ink& ink) {
    arrow(p, pathOf({{-12, 46}, {-12, -14}}), 12, ink.fg, 18, 26);
    QPainterPath branch;
    branch.moveTo(-12, 28);
    branch.cubicTo(6, 20, 18, 6, 22, -16);
    band(p, branch, 11, ink.fg);
    for (int i = 0; i < 4; ++i)
        fillPath(
            p,
            [&] {
                QPainterPath c;
                c.addEllipse(QPointF(16 + (i % 2) * 10, -24 - i * 6), 3.5, 3.5);
                return c;
            }(),
            ink.fg);
}
void dividedRoad(QPainter& p, const Ink& ink) {
    line(p, {0, 46}, {0, 28}, 16, ink.fg, Qt::FlatCap);
    QPainterPath l;
    l.moveTo(-4, 30);
    l.cubicTo(-4, 18, -20, 16, -20, 2);
    l.lineTo(-20, -44);
    QPainterPath r;
    r.moveTo(4, 30);
    r.cubicTo(4, 18, 20, 16, 20, 2);
    r.lineTo(20, -44);
    band(p, l, 10, ink.fg);
    band(p, r, 10, ink.fg);
}

// ---- people and animals ----
void pedestrian(QPainter& p, const Ink& ink) {
    walker(p, -2, 44, 86, ink);
}
void children(QPainter& p, const Ink& ink) {
    walker(p, -14, 44, 74, ink);
    walker(p, 17, 44, 56, ink);
}
void cattle(QPainter& p, const Ink& ink) {
    QPainterPath body = roundedPolygon(QPolygonF({QPointF(-24, -14), QPointF(30, -16), QPointF(36, -6), QPointF(34, 14),
                                                  QPointF(-22, 14), QPointF(-28, 2)}),
                                       5);
    fillPath(p, body, ink.fg);
    QPainterPath head = roundedPolygon(
        QPolygonF({QPointF(-28, -16), QPointF(-20, -10), QPointF(-34, 8), QPointF(-46, 2), QPointF(-40, -18)}), 3);
    fillPath(p, head, ink.fg);
    band(p, pathOf({{-38, -16}, {-42, -26}, {-36, -30}}), 3.5, ink.fg, Qt::RoundCap);  // horn
    band(p, pathOf({{-29, -16}, {-26, -27}, {-19, -28}}), 3.5, ink.fg, Qt::RoundCap);
    for (qreal x : {-20.0, -11.0, 20.0, 29.0}) line(p, {x, 10}, {x, 36}, 6, ink.fg, Qt::FlatCap);
    band(p, pathOf({{35, -10}, {42, 4}, {42, 18}}), 3, ink.fg, Qt::RoundCap);  // tail
}
void deer(QPainter& p, const Ink& ink) {
    QPainterPath body = roundedPolygon(QPolygonF({QPointF(-26, -4), QPointF(14, -12), QPointF(24, -4), QPointF(18, 10),
                                                  QPointF(-22, 12), QPointF(-32, 4)}),
                                       6);
    fillPath(p, body, ink.fg);
    band(p, pathOf({{16, -6}, {26, -26}}), 9, ink.fg, Qt::RoundCap);  // neck
    fillPath(
        p,
        roundedPolygon(
            QPolygonF({QPointF(22, -32), QPointF(30, -32), QPointF(42, -24), QPointF(38, -20), QPointF(24, -22)}), 2),
        ink.fg);                                                                  // head
    band(p, pathOf({{25, -31}, {20, -44}, {12, -48}}), 3, ink.fg, Qt::RoundCap);  // antlers
    band(p, pathOf({{21, -41}, {26, -48}}), 3, ink.fg, Qt::RoundCap);
    band(p, pathOf({{28, -32}, {30, -44}, {38, -47}}), 3, ink.fg, Qt::RoundCap);
    band(p, pathOf({{12, 6}, {30, 18}, {40, 30}}), 5, ink.fg, Qt::RoundCap);  // front legs, leaping
    band(p, pathOf({{8, 8}, {22, 24}, {26, 36}}), 5, ink.fg, Qt::RoundCap);
    band(p, pathOf({{-22, 8}, {-34, 22}, {-46, 30}}), 5, ink.fg, Qt::RoundCap);  // hind legs
    band(p, pathOf({{-16, 10}, {-24, 26}, {-34, 38}}), 5, ink.fg, Qt::RoundCap);
    band(p, pathOf({{-30, 0}, {-36, -6}}), 4, ink.fg, Qt::RoundCap);
}
void disabled(QPainter& p, const Ink& ink) {
    p.save();
    p.setPen(QPen(ink.fg, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(-6, 20), 20, 20);
    p.restore();
    fillPath(
        p,
        [] {
            QPainterPath c;
            c.addEllipse(QPointF(-10, -36), 8, 8);
            return c;
        }(),
        ink.fg);
    band(p, pathOf({{-12, -24}, {-10, 4}, {16, 4}, {26, 30}, {34, 28}}), 9, ink.fg, Qt::RoundCap);
    band(p, pathOf({{-11, -14}, {8, -12}}), 7, ink.fg, Qt::RoundCap);
}
void roadWorks(QPainter& p, const Ink& ink) {
    fillPath(
        p,
        [] {
            QPainterPath c;
            c.addEllipse(QPointF(-14, -32), 8, 8);
            return c;
        }(),
        ink.fg);
    band(p, pathOf({{-18, -20}, {-8, 6}}), 10, ink.fg, Qt::RoundCap);           // torso, leaning
    band(p, pathOf({{-8, 6}, {-20, 22}, {-22, 42}}), 8, ink.fg, Qt::RoundCap);  // legs
    band(p, pathOf({{-8, 6}, {6, 22}, {6, 42}}), 8, ink.fg, Qt::RoundCap);
    band(p, pathOf({{-16, -14}, {4, -2}, {12, 10}}), 6, ink.fg, Qt::RoundCap);  // arms to the shovel
    line(p, {-4, -16}, {22, 22}, 4, ink.fg);                                    // handle
    fillPath(p, polyPath({{18, 18}, {30, 16}, {36, 30}, {24, 32}}), ink.fg);    // blade
    QPainterPath pile;
    pile.moveTo(14, 44);
    pile.quadTo(34, 22, 48, 44);
    pile.closeSubpath();
    fillPath(p, pile, ink.fg);
}

// ---- things ----
void signalHead(QPainter& p, const Ink& ink) {
    QPainterPath housing;
    housing.addRoundedRect(QRectF(-15, -46, 30, 92), 7, 7);
    fillPath(p, housing, ink.fg);
    const QColor lamps[3] = {colour::red, colour::yellow, colour::green};
    for (int i = 0; i < 3; ++i) {
        QPainterPath c;
        c.addEllipse(QPointF(0, -29 + 29 * i), 10.5, 10.5);
        fillPath(p, c, lamps[i]);
    }
}
QPainterPath rock(QPointF c, qreal r) {
    return roundedPolygon(
        QPolygonF({c + QPointF(-r, -0.3 * r), c + QPointF(-0.3 * r, -r), c + QPointF(0.8 * r, -0.7 * r),
                   c + QPointF(r, 0.4 * r), c + QPointF(0.1 * r, r), c + QPointF(-0.8 * r, 0.7 * r)}),
        r * 0.2);
}
void rocksLeft(QPainter& p, const Ink& ink) {
    fillPath(p, polyPath({{-46, 46}, {-46, -44}, {-24, -44}, {-14, -16}, {-26, 8}, {-16, 46}}), ink.fg);
    fillPath(p, rock({4, -22}, 8), ink.fg);
    fillPath(p, rock({18, 2}, 7), ink.fg);
    fillPath(p, rock({4, 22}, 6), ink.fg);
    fillPath(p, rock({26, 32}, 5), ink.fg);
}
void sideWind(QPainter& p, const Ink& ink) {
    line(p, {-30, 46}, {-30, -42}, 6, ink.fg, Qt::FlatCap);
    line(p, {-40, 46}, {-20, 46}, 5, ink.fg, Qt::FlatCap);
    const QPointF a(-28, -40), b(-28, -14), c(36, -22), d(36, -30);
    fillPath(p, polyPath({a, d, c, b}), ink.fg);
    // stripes cut out of the sock
    for (qreal t : {0.3, 0.62}) {
        const QPointF top = a + (d - a) * t, bot = b + (c - b) * t;
        line(p, top, bot, 5, ink.bg, Qt::FlatCap);
    }
}
void slippery(QPainter& p, const Ink& ink) {
    carFront(p, QRectF(-22, -44, 44, 34), ink);
    for (qreal dx : {-12.0, 12.0}) {
        QPainterPath s;
        s.moveTo(dx, -8);
        s.cubicTo(dx + 16, 4, dx - 16, 18, dx, 28);
        s.cubicTo(dx + 12, 36, dx + 8, 42, dx + 4, 46);
        band(p, s, 5, ink.fg, Qt::FlatCap);
    }
}
void mountainLeft(QPainter& p, const Ink& ink) {
    fillPath(p, polyPath({{-50, 10}, {-32, -18}, {-24, -12}, {-8, -40}, {4, -14}, {16, 10}}),
             ink.fg);                                                           // mountain on the left
    fillPath(p, polyPath({{-48, 16}, {20, 16}, {20, 22}, {-48, 22}}), ink.fg);  // road along its foot
    fillPath(p, polyPath({{-48, 28}, {14, 28}, {8, 48}, {-48, 48}}), ink.fg);   // ground under the road
    fillPath(p, rock({26, 26}, 6), ink.fg);                                     // rocks falling off the edge
    fillPath(p, rock({38, 40}, 5), ink.fg);
    fillPath(p, rock({22, 42}, 4), ink.fg);
}
void embankment(QPainter& p, const Ink& ink) {
    carSide(p, QRectF(-30, -30, 40, 22), ink);                                  // traffic on top
    fillPath(p, polyPath({{-48, 46}, {-48, -2}, {14, -2}, {28, 46}}), ink.fg);  // the dyke
    for (int row = 0; row < 3; ++row) {                                         // water beside it
        QPainterPath wave;
        const qreal y = 14 + row * 11;
        const qreal x0 = 20 + row * 4;
        wave.moveTo(x0, y);
        for (int i = 0; i < 2; ++i) wave.quadTo(x0 + i * 12 + 6, y - 5, x0 + i * 12 + 12, y);
        band(p, wave, 3.5, ink.fg, Qt::RoundCap);
    }
}
void village(QPainter& p, const Ink& ink) {
    fillPath(p, polyPath({{-44, 2}, {-24, -20}, {-4, 2}, {-8, 2}, {-8, 34}, {-40, 34}, {-40, 2}}), ink.fg);
    fillPath(p, polyPath({{-6, -6}, {20, -34}, {46, -6}, {41, -6}, {41, 34}, {-1, 34}, {-1, -6}}), ink.fg);
    QPainterPath cuts;
    cuts.addRect(QRectF(-29, 16, 10, 18));
    cuts.addRect(QRectF(14, 14, 12, 20));
    cuts.addRect(QRectF(6, -2, 9, 9));
    cuts.addRect(QRectF(27, -2, 9, 9));
    fillPath(p, cuts, ink.bg);
    line(p, {-46, 38}, {46, 38}, 4, ink.fg, Qt::FlatCap);
}
void tunnelArch(QPainter& p, const Ink& ink, QRectF r) {
    QPainterPath outer;
    outer.moveTo(r.left(), r.bottom());
    outer.lineTo(r.left(), r.top() + r.width() / 2);
    outer.arcTo(QRectF(r.left(), r.top(), r.width(), r.width()), 180, -180);
    outer.lineTo(r.right(), r.bottom());
    outer.closeSubpath();
    fillPath(p, outer, ink.fg);
    const qreal t = r.width() * 0.17;
    const QRectF in = r.adjusted(t, t, -t, 0);
    QPainterPath inner;
    inner.moveTo(in.left(), in.bottom());
    inner.lineTo(in.left(), in.top() + in.width() / 2);
    inner.arcTo(QRectF(in.left(), in.top(), in.width(), in.width()), 180, -180);
    inner.lineTo(in.right(), in.bottom());
    inner.closeSubpath();
    fillPath(p, inner, ink.bg);
    // road edges running into the tunnel
    const qreal cx = r.center().x();
    line(p, {cx - in.width() * 0.12, in.bottom() - in.height() * 0.45}, {cx - in.width() * 0.38, in.bottom()}, t * 0.35,
         ink.fg, Qt::FlatCap);
    line(p, {cx + in.width() * 0.12, in.bottom() - in.height() * 0.45}, {cx + in.width() * 0.38, in.bottom()}, t * 0.35,
         ink.fg, Qt::FlatCap);
}
void tunnel(QPainter& p, const Ink& ink) {
    tunnelArch(p, ink, QRectF(-38, -30, 76, 76));
}
void headlamp(QPainter& p, const QColor& c, QPointF o, qreal s) {
    // the headlamp symbol: a D-shaped lamp with beams to its left
    p.save();
    p.translate(o);
    p.scale(s, s);
    QPainterPath lamp;
    lamp.moveTo(0, -14);
    lamp.cubicTo(22, -14, 22, 14, 0, 14);
    lamp.cubicTo(-5, 6, -5, -6, 0, -14);
    fillPath(p, lamp, c);
    for (int i = -2; i <= 2; ++i) line(p, {-8, i * 6.5}, {-26, i * 6.5}, 3.8, c, Qt::FlatCap);
    p.restore();
}
void tunnelLights(QPainter& p, const Ink& ink) {
    tunnelArch(p, ink, QRectF(-24, -44, 48, 40));
    headlamp(p, ink.fg, {10, 24}, 1.15);
}
void ferry(QPainter& p, const Ink& ink) {
    carSide(p, QRectF(-22, -24, 44, 24), ink);
    fillPath(p, polyPath({{-44, 2}, {44, 2}, {34, 20}, {-36, 20}}), ink.fg);
    for (int row = 0; row < 2; ++row) {
        QPainterPath wave;
        const qreal y = 30 + row * 10;
        wave.moveTo(-44, y);
        for (int i = 0; i < 6; ++i) wave.quadTo(-44 + i * 15 + 7.5, y - 6, -44 + i * 15 + 15, y);
        band(p, wave, 3.5, ink.fg, Qt::RoundCap);
    }
}
void humpBridge(QPainter& p, const Ink& ink) {
    QPainterPath deck;
    deck.moveTo(-46, 34);
    deck.cubicTo(-14, -18, 14, -18, 46, 34);
    band(p, deck, 11, ink.fg);
    QPainterPath rail;
    rail.moveTo(-40, 14);
    rail.cubicTo(-12, -34, 12, -34, 40, 14);
    band(p, rail, 3.5, ink.fg);
    for (qreal x : {-28.0, -14.0, 0.0, 14.0, 28.0}) {
        const qreal t = (x + 40) / 80;
        const qreal ry = 14 - 48 * 4 * t * (1 - t) * 0.75;
        const qreal dy = 34 - 52 * 4 * ((x + 46) / 92) * (1 - (x + 46) / 92) * 0.75;
        line(p, {x, ry}, {x, dy}, 3, ink.fg, Qt::FlatCap);
    }
}
void surface(QPainter& p, const Ink& ink, int type) {
    QPainterPath g;
    g.moveTo(-46, 44);
    g.lineTo(-46, 14);
    if (type == 0) {  // bumpy: two bumps
        g.lineTo(-38, 14);
        g.quadTo(-24, -16, -10, 14);
        g.lineTo(-4, 14);
        g.quadTo(10, -16, 24, 14);
    } else if (type == 1) {  // hump
        g.lineTo(-24, 14);
        g.quadTo(0, -30, 24, 14);
    } else {  // dip
        g.lineTo(-24, 14);
        g.quadTo(0, 56, 24, 14);
    }
    g.lineTo(46, 14);
    g.lineTo(46, 44);
    g.closeSubpath();
    fillPath(p, g, ink.fg);
    if (type == 2)  // keep a visible road surface under the dip
        line(p, {-46, 44}, {46, 44}, 4, ink.fg);
}
void bumpy(QPainter& p, const Ink& ink) {
    surface(p, ink, 0);
}
void hump(QPainter& p, const Ink& ink) {
    surface(p, ink, 1);
}
void dip(QPainter& p, const Ink& ink) {
    surface(p, ink, 2);
}
void ford(QPainter& p, const Ink& ink) {
    carSide(p, QRectF(-30, -34, 60, 32), ink);
    for (int row = 0; row < 3; ++row) {
        QPainterPath wave;
        const qreal y = 8 + row * 12;
        wave.moveTo(-44, y);
        for (int i = 0; i < 6; ++i) wave.quadTo(-44 + i * 15 + 7.5, y - 6, -44 + i * 15 + 15, y);
        band(p, wave, 4, ink.fg, Qt::RoundCap);
    }
}
void railGate(QPainter& p, const Ink& ink) {
    for (qreal x : {-36.0, -18.0, 0.0, 18.0, 36.0}) {
        fillPath(p, polyPath({{x - 5, 44}, {x - 5, -10}, {x, -18}, {x + 5, -10}, {x + 5, 44}}), ink.fg);
    }
    line(p, {-46, 2}, {46, 2}, 6, ink.fg, Qt::FlatCap);
    line(p, {-46, 28}, {46, 28}, 6, ink.fg, Qt::FlatCap);
}
void locomotive(QPainter& p, const Ink& ink) {
    // steam locomotive facing left
    QPainterPath body;
    body.addRect(QRectF(-34, -12, 46, 26));  // boiler
    body.addRect(QRectF(10, -30, 30, 44));   // cab
    body.addRect(QRectF(-26, -30, 10, 20));  // chimney
    body.addRect(QRectF(-40, 12, 84, 8));    // frame
    body.setFillRule(Qt::WindingFill);
    fillPath(p, body.simplified(), ink.fg);
    fillPath(p, polyPath({{-40, 14}, {-48, 34}, {-36, 34}}), ink.fg);  // cow catcher
    fillPath(
        p,
        [] {
            QPainterPath r;
            r.addRect(QRectF(16, -24, 18, 14));
            return r;
        }(),
        ink.bg);  // cab window
    fillPath(
        p,
        [] {
            QPainterPath r;
            r.addRect(QRectF(-30, -36, 18, 7));
            return r;
        }(),
        ink.fg);  // chimney top
    for (qreal x : {-24.0, -4.0, 26.0}) {
        p.save();
        p.setPen(QPen(ink.bg, 3));
        p.setBrush(ink.fg);
        p.drawEllipse(QPointF(x, 28), 10, 10);
        p.restore();
    }
    line(p, {-24, 28}, {26, 28}, 3.5, ink.bg, Qt::FlatCap);
}
void bicycleSym(QPainter& p, const Ink& ink) {
    bicycle(p, QRectF(-42, -26, 84, 56), ink);
}
void accident(QPainter& p, const Ink& ink) {
    p.save();
    p.translate(-20, 22);
    p.rotate(-14);
    carSide(p, QRectF(-28, -16, 56, 30), ink);
    p.restore();
    p.save();
    p.translate(24, 26);
    p.rotate(20);
    p.scale(-1, 1);
    carSide(p, QRectF(-28, -16, 56, 30), ink);
    p.restore();
    QPolygonF star;
    for (int i = 0; i < 16; ++i) {
        const qreal a = i * M_PI / 8;
        const qreal r = (i % 2) ? 8 : 18;
        star << QPointF(2 + r * qSin(a), -16 - r * qCos(a));
    }
    QPainterPath s;
    s.addPolygon(star);
    s.closeSubpath();
    fillPath(p, s, ink.fg);
}
void slowText(QPainter& p, const Ink& ink) {
    drawCentredText(p, {0, 12}, QStringLiteral("慢"), 62, ink.fg, 70);
}
void danger(QPainter& p, const Ink& ink) {
    fillPath(p, polyPath({{-8, -44}, {8, -44}, {5, 18}, {-5, 18}}), ink.fg);
    fillPath(
        p,
        [] {
            QPainterPath c;
            c.addEllipse(QPointF(0, 35), 8, 8);
            return c;
        }(),
        ink.fg);
}
void keepDistance(QPainter& p, const Ink& ink) {
    carSide(p, QRectF(-48, -2, 42, 26), ink);
    carSide(p, QRectF(6, -2, 42, 26), ink);
    line(p, {-48, 28}, {48, 28}, 3.5, ink.fg, Qt::FlatCap);
    QPainterPath a;
    a.moveTo(0, -16);
    a.lineTo(-12, -16);
    arrow(p, a, 5, ink.fg, 11, 15);
    QPainterPath b;
    b.moveTo(0, -16);
    b.lineTo(12, -16);
    arrow(p, b, 5, ink.fg, 11, 15);
}
void fog(QPainter& p, const Ink& ink) {
    carFront(p, QRectF(-20, 6, 40, 30), ink);
    for (int i = 0; i < 3; ++i) {  // banks of fog, wider further down
        const qreal y = -30 + i * 11;
        const qreal hw = 12 + i * 9;
        line(p, {-hw, y}, {-3, y}, 4.5, ink.fg);
        line(p, {5, y}, {hw + 4, y}, 4.5, ink.fg);
    }
    line(p, {-46, 42}, {46, 42}, 4, ink.fg, Qt::FlatCap);
}
void snowflake(QPainter& p, const QColor& c, QPointF o, qreal r, qreal w) {
    for (int k = 0; k < 3; ++k) {
        const qreal a = k * M_PI / 3 + M_PI / 2;
        const QPointF d(r * qCos(a), r * qSin(a));
        line(p, o - d, o + d, w, c);
        for (int s : {-1, 1}) {
            const QPointF tip = o + d * (0.62 * s);
            const QPointF dn(d.x() / r, d.y() / r);
            const QPointF n(-dn.y(), dn.x());
            line(p, tip, tip + (dn * s * 0.3 + n * 0.3) * r, w * 0.75, c);
            line(p, tip, tip + (dn * s * 0.3 - n * 0.3) * r, w * 0.75, c);
        }
    }
}
void rainSnow(QPainter& p, const Ink& ink) {
    QPainterPath cloud;
    cloud.addEllipse(QPointF(-18, -12), 16, 14);
    cloud.addEllipse(QPointF(4, -22), 20, 18);
    cloud.addEllipse(QPointF(24, -10), 14, 12);
    cloud.addRoundedRect(QRectF(-34, -12, 72, 14), 7, 7);
    cloud.setFillRule(Qt::WindingFill);
    fillPath(p, cloud.simplified(), ink.fg);
    for (qreal x : {-24.0, -4.0, 16.0}) line(p, {x + 4, 12}, {x - 2, 26}, 4.5, ink.fg);
    line(p, {2, 32}, {-4, 44}, 4.5, ink.fg);
    snowflake(p, ink.fg, {-22, 38}, 8, 2.8);
    snowflake(p, ink.fg, {26, 36}, 8, 2.8);
}
void ice(QPainter& p, const Ink& ink) {
    snowflake(p, ink.fg, {0, 2}, 40, 6.5);
}
void queue(QPainter& p, const Ink& ink) {
    // three cars seen from behind, one after the other into the distance
    const QRectF cars[3] = {QRectF(-13, -30, 26, 21), QRectF(-19, -14, 38, 29), QRectF(-26, 6, 52, 40)};
    for (const QRectF& r : cars) {
        QPainterPath halo;
        halo.addRoundedRect(r.adjusted(-3, -3, 3, 3), 4, 4);
        fillPath(p, halo, ink.bg);
        carFront(p, r, ink);
    }
}

// ---- arrows (prohibition, mandatory, lane signs) ----
const qreal aw = 12;  // arrow stroke width
void arrowStraight(QPainter& p, const Ink& ink) {
    arrow(p, pathOf({{0, 46}, {0, -18}}), aw, ink.fg, 26, 34);
}
void arrowLeft(QPainter& p, const Ink& ink) {
    QPainterPath path;
    path.moveTo(12, 46);
    path.lineTo(12, 2);
    path.quadTo(12, -16, -6, -16);
    arrow(p, path, aw, ink.fg, 24, 34);
}
void arrowStraightLeft(QPainter& p, const Ink& ink) {
    arrow(p, pathOf({{10, 46}, {10, -16}}), aw, ink.fg, 24, 32);
    QPainterPath l;
    l.moveTo(10, 22);
    l.quadTo(10, 4, -8, 4);
    arrow(p, l, aw, ink.fg, 22, 32);
}
void arrowLeftRight(QPainter& p, const Ink& ink) {
    line(p, {0, 46}, {0, 8}, aw, ink.fg, Qt::FlatCap);
    QPainterPath l;
    l.moveTo(0, 14);
    l.quadTo(0, -6, -16, -6);
    arrow(p, l, aw, ink.fg, 22, 32);
    QPainterPath r;
    r.moveTo(0, 14);
    r.quadTo(0, -6, 16, -6);
    arrow(p, r, aw, ink.fg, 22, 32);
}
void uturn(QPainter& p, const Ink& ink) {
    QPainterPath path;
    path.moveTo(14, 46);
    path.lineTo(14, -10);
    path.arcTo(QRectF(-14, -24, 28, 28), 0, 180);
    path.lineTo(-14, 8);
    arrow(p, path, aw, ink.fg, 22, 32);
}
void keepRight(QPainter& p, const Ink& ink) {
    arrow(p, pathOf({{-26, -26}, {10, 10}}), aw + 2, ink.fg, 26, 36);
}
void meetArrows(QPainter& p, const QColor& down, const QColor& up) {
    arrow(p, pathOf({{-14, -44}, {-14, 20}}), 10, down, 22, 26);
    arrow(p, pathOf({{14, 44}, {14, -20}}), 10, up, 22, 26);
}
void meetYield(QPainter& p, const Ink& ink) {
    meetArrows(p, ink.fg, colour::red);
}
void meetFirst(QPainter& p, const Ink& ink) {
    meetArrows(p, colour::red, ink.fg);
}

// ---- vehicles ----
void carSym(QPainter& p, const Ink& ink) {
    carSide(p, QRectF(-42, -20, 84, 40), ink);
}
void carFrontSym(QPainter& p, const Ink& ink) {
    carFront(p, QRectF(-32, -26, 64, 52), ink);
}
void truckSym(QPainter& p, const Ink& ink) {
    truckSide(p, QRectF(-44, -22, 88, 46), ink);
}
void busSym(QPainter& p, const Ink& ink) {
    busSide(p, QRectF(-45, -20, 90, 42), ink);
}
void motorcycleSym(QPainter& p, const Ink& ink) {
    motorcycle(p, QRectF(-42, -26, 84, 52), ink);
}
void tractor(QPainter& p, const Ink& ink) {
    p.save();
    p.setPen(QPen(ink.fg, 7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(-20, 16), 18, 18);
    p.drawEllipse(QPointF(30, 26), 9, 9);
    p.restore();
    fillPath(
        p,
        [] {
            QPainterPath c;
            c.addEllipse(QPointF(-20, 16), 5, 5);
            c.addEllipse(QPointF(30, 26), 3, 3);
            return c;
        }(),
        ink.fg);
    fillPath(p, polyPath({{-6, -4}, {40, -4}, {42, 14}, {-4, 14}}), ink.fg);                               // bonnet
    band(p, pathOf({{-34, -4}, {-30, -38}, {-6, -38}, {-6, -4}}), 5, ink.fg, Qt::FlatCap, Qt::MiterJoin);  // cab frame
    line(p, {-36, -4}, {-4, -4}, 5, ink.fg, Qt::FlatCap);
    line(p, {26, -4}, {26, -24}, 4, ink.fg, Qt::FlatCap);  // exhaust
}
void trailer(QPainter& p, const Ink& ink) {
    carSide(p, QRectF(2, -20, 46, 32), ink);
    fillPath(
        p,
        [] {
            QPainterPath r;
            r.addRect(QRectF(-48, -16, 40, 26));
            return r;
        }(),
        ink.fg);
    line(p, {-10, 6}, {4, 6}, 4, ink.fg, Qt::FlatCap);
    p.save();
    p.setPen(QPen(ink.bg, 2.5));
    p.setBrush(ink.fg);
    p.drawEllipse(QPointF(-28, 12), 7, 7);
    p.restore();
}
void cart(QPainter& p, const Ink& ink) {
    // horse facing right
    fillPath(p, roundedPolygon(QPolygonF({QPointF(6, -8), QPointF(32, -10), QPointF(36, 4), QPointF(8, 6)}), 5),
             ink.fg);
    band(p, pathOf({{30, -6}, {38, -24}}), 8, ink.fg, Qt::RoundCap);
    fillPath(
        p,
        roundedPolygon(
            QPolygonF({QPointF(34, -30), QPointF(40, -30), QPointF(48, -18), QPointF(43, -15), QPointF(35, -20)}), 2),
        ink.fg);
    for (qreal x : {10.0, 15.0, 28.0, 33.0}) line(p, {x, 2}, {x + ((x < 20) ? -2 : 2), 24}, 3.5, ink.fg, Qt::FlatCap);
    band(p, pathOf({{8, -6}, {2, 6}}), 3, ink.fg, Qt::RoundCap);  // tail
    // cart with shafts
    fillPath(
        p,
        [] {
            QPainterPath r;
            r.addRect(QRectF(-46, -14, 38, 16));
            return r;
        }(),
        ink.fg);
    line(p, {-10, -4}, {20, -4}, 3, ink.fg, Qt::FlatCap);
    p.save();
    p.setPen(QPen(ink.fg, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(-27, 12), 12, 12);
    p.restore();
    line(p, {-27, 0}, {-27, 24}, 2, ink.fg);
    line(p, {-39, 12}, {-15, 12}, 2, ink.fg);
}
void dangerous(QPainter& p, const Ink& ink) {
    truckSide(p, QRectF(-44, -22, 88, 46), ink);
    // flame mark on the cargo box
    QPainterPath flame;
    flame.moveTo(-16, 6);
    flame.cubicTo(-30, 2, -24, -10, -18, -16);
    flame.cubicTo(-18, -10, -14, -8, -12, -6);
    flame.cubicTo(-12, -12, -8, -16, -6, -18);
    flame.cubicTo(-2, -8, 2, 2, -16, 6);
    fillPath(p, flame, ink.bg);
}
void horn(QPainter& p, const Ink& ink) {
    QPainterPath h;
    h.addRect(QRectF(-38, -9, 16, 18));
    h.addPolygon(QPolygonF({QPointF(-24, -7), QPointF(26, -28), QPointF(26, 28), QPointF(-24, 7)}));
    h.addEllipse(QPointF(26, 0), 7, 28);
    h.setFillRule(Qt::WindingFill);
    fillPath(p, h.simplified(), ink.fg);
}
void overtake(QPainter& p, const Ink& ink) {
    carFront(p, QRectF(-46, -20, 40, 40), Ink{colour::red, ink.bg});
    carFront(p, QRectF(6, -20, 40, 40), ink);
}
void widthLimit(QPainter& p, const Ink& ink) {
    fillPath(p, polyPath({{-48, -12}, {-48, 12}, {-34, 0}}), ink.fg);
    fillPath(p, polyPath({{48, -12}, {48, 12}, {34, 0}}), ink.fg);
}
void heightLimit(QPainter& p, const Ink& ink) {
    fillPath(p, polyPath({{-14, -48}, {14, -48}, {0, -34}}), ink.fg);
    fillPath(p, polyPath({{-14, 48}, {14, 48}, {0, 34}}), ink.fg);
}
void axle(QPainter& p, const Ink& ink) {
    QPainterPath w;
    w.addRoundedRect(QRectF(-36, 14, 14, 28), 3, 3);
    w.addRoundedRect(QRectF(22, 14, 14, 28), 3, 3);
    fillPath(p, w, ink.fg);
    line(p, {-22, 28}, {22, 28}, 5, ink.fg, Qt::FlatCap);
}
void bicycleDownhill(QPainter& p, const Ink& ink) {
    fillPath(p, polyPath({{-48, 14}, {48, 46}, {-48, 46}}), ink.fg);
    p.save();
    p.translate(2, 37);
    p.rotate(qRadiansToDegrees(qAtan2(32, 96)));
    bicycle(p, QRectF(-32, -44, 64, 42), ink);
    p.restore();
}

const QHash<QString, Draw>& library() {
    static const QHash<QString, Draw> lib = [] {
        QHash<QString, Draw> m;
        auto mirror = [](void (*f)(QPainter&, const Ink&)) {
            return Draw([f](QPainter& p, const Ink& ink) { mirrored(p, ink, f); });
        };
        m.insert(QStringLiteral("crossroads"), crossroads);
        m.insert(QStringLiteral("t_right"), tRight);
        m.insert(QStringLiteral("t_left"), mirror(tRight));
        m.insert(QStringLiteral("t_both"), tBoth);
        m.insert(QStringLiteral("y_junction"), yJunction);
        m.insert(QStringLiteral("roundabout"), roundaboutArrows);
        m.insert(QStringLiteral("bend_left"), bendLeft);
        m.insert(QStringLiteral("bend_right"), mirror(bendLeft));
        m.insert(QStringLiteral("reverse_left"), reverseLeft);
        m.insert(QStringLiteral("reverse_right"), mirror(reverseLeft));
        m.insert(QStringLiteral("winding"), winding);
        m.insert(QStringLiteral("uphill"), uphill);
        m.insert(QStringLiteral("downhill"), downhill);
        m.insert(QStringLiteral("narrow_both"), narrowBoth);
        m.insert(QStringLiteral("narrow_right"), narrowRight);
        m.insert(QStringLiteral("narrow_left"), mirror(narrowRight));
        m.insert(QStringLiteral("narrow_bridge"), narrowBridge);
        m.insert(QStringLiteral("two_way"), twoWay);
        m.insert(QStringLiteral("pedestrian"), pedestrian);
        m.insert(QStringLiteral("walk"), pedestrian);
        m.insert(QStringLiteral("children"), children);
        m.insert(QStringLiteral("cattle"), cattle);
        m.insert(QStringLiteral("deer"), deer);
        m.insert(QStringLiteral("signals"), signalHead);
        m.insert(QStringLiteral("rocks_left"), rocksLeft);
        m.insert(QStringLiteral("rocks_right"), mirror(rocksLeft));
        m.insert(QStringLiteral("side_wind"), sideWind);
        m.insert(QStringLiteral("slippery"), slippery);
        m.insert(QStringLiteral("mountain_left"), mountainLeft);
        m.insert(QStringLiteral("mountain_right"), mirror(mountainLeft));
        m.insert(QStringLiteral("embankment"), embankment);
        m.insert(QStringLiteral("village"), village);
        m.insert(QStringLiteral("tunnel"), tunnel);
        m.insert(QStringLiteral("ferry"), ferry);
        m.insert(QStringLiteral("hump_bridge"), humpBridge);
        m.insert(QStringLiteral("bumpy"), bumpy);
        m.insert(QStringLiteral("hump"), hump);
        m.insert(QStringLiteral("dip"), dip);
        m.insert(QStringLiteral("ford"), ford);
        m.insert(QStringLiteral("rail_gate"), railGate);
        m.insert(QStringLiteral("rail_nogate"), locomotive);
        m.insert(QStringLiteral("bicycle"), bicycleSym);
        m.insert(QStringLiteral("accident"), accident);
        m.insert(QStringLiteral("slow"), slowText);
        m.insert(QStringLiteral("detour_both"), [](QPainter& p, const Ink& ink) { detourBoth(p, ink, true); });
        m.insert(QStringLiteral("detour_left"), [](QPainter& p, const Ink& ink) { detourBoth(p, ink, false); });
        m.insert(QStringLiteral("danger"), danger);
        m.insert(QStringLiteral("road_works"), roadWorks);
        m.insert(QStringLiteral("keep_distance"), keepDistance);
        m.insert(QStringLiteral("merge_left"), mergeLeft);
        m.insert(QStringLiteral("merge_right"), mirror(mergeLeft));
        m.insert(QStringLiteral("disabled"), disabled);
        m.insert(QStringLiteral("fog"), fog);
        m.insert(QStringLiteral("rain_snow"), rainSnow);
        m.insert(QStringLiteral("ice"), ice);
        m.insert(QStringLiteral("tunnel_lights"), tunnelLights);
        m.insert(QStringLiteral("queue"), queue);
        m.insert(QStringLiteral("escape_lane"), escapeLane);
        m.insert(QStringLiteral("divided_road"), dividedRoad);
        // arrows
        for (const QString& prefix : {QString(), QStringLiteral("arrow_")}) {
            m.insert(prefix + QStringLiteral("straight"), arrowStraight);
            m.insert(prefix + QStringLiteral("left"), arrowLeft);
            m.insert(prefix + QStringLiteral("right"), mirror(arrowLeft));
            m.insert(prefix + QStringLiteral("straight_left"), arrowStraightLeft);
            m.insert(prefix + QStringLiteral("straight_right"), mirror(arrowStraightLeft));
            m.insert(prefix + QStringLiteral("left_right"), arrowLeftRight);
        }
        m.insert(QStringLiteral("uturn"), uturn);
        m.insert(QStringLiteral("keep_right"), keepRight);
        m.insert(QStringLiteral("keep_left"), mirror(keepRight));
        m.insert(QStringLiteral("meet_yield"), meetYield);
        m.insert(QStringLiteral("meet_first"), meetFirst);
        // vehicles and the rest of the prohibition pictograms
        m.insert(QStringLiteral("car"), carSym);
        m.insert(QStringLiteral("car_front"), carFrontSym);
        m.insert(QStringLiteral("truck"), truckSym);
        m.insert(QStringLiteral("bus"), busSym);
        m.insert(QStringLiteral("motorcycle"), motorcycleSym);
        m.insert(QStringLiteral("tractor"), tractor);
        m.insert(QStringLiteral("trailer"), trailer);
        m.insert(QStringLiteral("cart"), cart);
        m.insert(QStringLiteral("dangerous"), dangerous);
        m.insert(QStringLiteral("horn"), horn);
        m.insert(QStringLiteral("overtake"), overtake);
        m.insert(QStringLiteral("width"), widthLimit);
        m.insert(QStringLiteral("height"), heightLimit);
        m.insert(QStringLiteral("axle"), axle);
        m.insert(QStringLiteral("bicycle_downhill"), bicycleDownhill);
        return m;
    }();
    return lib;
}

}  // namespace

bool hasSymbol(const QString& name) {
    return library().contains(name);
}

void drawSymbol(QPainter& p, const QString& name, const Ink& ink) {
    const auto it = library().constFind(name);
    if (it == library().cend()) throw RecipeError(QStringLiteral("unknown symbol '%1'").arg(name));
    p.save();
    (*it)(p, ink);
    p.restore();
}

}  // namespace picgen
