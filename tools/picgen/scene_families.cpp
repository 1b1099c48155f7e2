// scene_families.cpp: the pictures that are not sign plates: road markings and driving scenes
// seen from above, traffic lights, the eight police hand signals, and dashboard warning lamps.
#include "families.h"
#include "paint_kit.h"
#include "symbols.h"

#include <QtMath>

namespace picgen {
namespace {

const QSize sceneSize(161, 110);
const QColor markYellow{0xF5, 0xC0, 0x1E};
const QColor kerb{0xC8, 0xC8, 0xC0};

struct SceneCanvas {
    QImage image;
    QPainter p;
    explicit SceneCanvas(QSize size, const QColor& fill) : image(blankImage(size, fill)), p(&image) { setupPainter(p); }
    qreal w() const { return image.width(); }
    qreal h() const { return image.height(); }
    QImage finish() {
        p.end();
        return image;
    }
};

void vDashed(QPainter& p, qreal x, qreal y0, qreal y1, qreal width, const QColor& c, qreal dashLen = 12,
             qreal gap = 10) {
    for (qreal y = y0; y < y1; y += dashLen + gap) line(p, {x, y}, {x, qMin(y + dashLen, y1)}, width, c, Qt::FlatCap);
}
void hDashed(QPainter& p, qreal y, qreal x0, qreal x1, qreal width, const QColor& c, qreal dashLen = 8, qreal gap = 6) {
    for (qreal x = x0; x < x1; x += dashLen + gap) line(p, {x, y}, {qMin(x + dashLen, x1), y}, width, c, Qt::FlatCap);
}
void vSolid(QPainter& p, qreal x, qreal y0, qreal y1, qreal width, const QColor& c) {
    line(p, {x, y0}, {x, y1}, width, c, Qt::FlatCap);
}

// Road running up the picture: grass on both sides, white edge lines.
void verticalRoad(SceneCanvas& c, qreal left, qreal right) {
    QPainterPath road;
    road.addRect(QRectF(left, 0, right - left, c.h()));
    fillPath(c.p, road, colour::asphalt);
    vSolid(c.p, left + 4, 0, c.h(), 2.5, colour::white);
    vSolid(c.p, right - 4, 0, c.h(), 2.5, colour::white);
}

// A lane arrow painted on the road: the sign arrow, stretched along the lane.
void roadArrow(QPainter& p, const QString& sym, QPointF c, qreal width, qreal length) {
    if (!hasSymbol(sym)) throw RecipeError(QStringLiteral("unknown arrow '%1'").arg(sym));
    p.save();
    p.translate(c);
    p.scale(width / 100.0, length / 100.0);
    drawSymbol(p, sym, Ink{colour::white, colour::asphalt});
    p.restore();
}

QPainterPath circle(QPointF c, qreal r) {
    QPainterPath path;
    path.addEllipse(c, r, r);
    return path;
}

// A person seen from above: shoulders and head.
void personTop(QPainter& p, QPointF c, const QColor& coat) {
    p.save();
    p.setPen(QPen(coat.darker(150), 1));
    p.setBrush(coat);
    p.drawEllipse(c, 10, 6);
    p.setBrush(QColor(0x3A, 0x2A, 0x1E));
    p.drawEllipse(c, 4.5, 4.5);
    p.restore();
}

}  // namespace

QImage drawMarking(const Recipe& r) {
    const QString type = r.required(QStringLiteral("type"));
    SceneCanvas c(r.size(sceneSize), colour::grass);
    const qreal W = c.w(), H = c.h();
    const qreal L = 12, R = W - 12, mid = W / 2;
    const QColor carBlue(0x2F, 0x6F, 0xD8), carRed(0xD8, 0x3A, 0x2F);

    auto twoWayRoad = [&] { verticalRoad(c, L, R); };
    if (type == QStringLiteral("white_dashed") || type == QStringLiteral("white_solid")) {
        twoWayRoad();
        if (type == QStringLiteral("white_dashed"))
            vDashed(c.p, mid, 4, H, 3.5, colour::white, 16, 12);
        else
            vSolid(c.p, mid, 0, H, 3.5, colour::white);
        carTop(c.p, {(L + mid) / 2, 70}, 0, 34, carBlue);
        carTop(c.p, {(mid + R) / 2, 36}, 0, 34, carRed);
    } else if (type.startsWith(QStringLiteral("yellow_")) && type != QStringLiteral("yellow_grid") &&
               type != QStringLiteral("yellow_kerb")) {
        twoWayRoad();
        if (type == QStringLiteral("yellow_dashed")) {
            vDashed(c.p, mid, 4, H, 3.5, markYellow, 16, 12);
        } else if (type == QStringLiteral("yellow_double")) {
            vSolid(c.p, mid - 3.5, 0, H, 3, markYellow);
            vSolid(c.p, mid + 3.5, 0, H, 3, markYellow);
        } else if (type == QStringLiteral("yellow_solid_dashed")) {
            vSolid(c.p, mid - 3.5, 0, H, 3, markYellow);
            vDashed(c.p, mid + 3.5, 4, H, 3, markYellow, 16, 12);
        } else {
            throw RecipeError(QStringLiteral("unknown marking type '%1'").arg(type));
        }
        carTop(c.p, {(mid + R) / 2, 70}, 0, 34, carBlue);
        carTop(c.p, {(L + mid) / 2, 34}, 180, 34, carRed);
    } else if (type == QStringLiteral("stop_line") || type == QStringLiteral("stop_yield") ||
               type == QStringLiteral("yield_line")) {
        // a minor road running up to a crossing road at the top of the picture
        fillPath(
            c.p,
            [&] {
                QPainterPath q;
                q.addRect(QRectF(0, 0, W, 34));
                return q;
            }(),
            colour::asphalt);
        verticalRoad(c, 34, W - 34);
        fillPath(
            c.p,
            [&] {
                QPainterPath q;
                q.addRect(QRectF(0, 6, W, 28));
                return q;
            }(),
            colour::asphalt);
        hDashed(c.p, 20, 0, W, 2.5, colour::white, 10, 8);
        vSolid(c.p, mid, 44, H, 3, markYellow);
        const qreal y = 42;
        if (type == QStringLiteral("stop_line")) {
            line(c.p, {mid + 2, y}, {W - 36, y}, 5, colour::white, Qt::FlatCap);
            carTop(c.p, {(mid + W - 34) / 2, 74}, 0, 34, carBlue);
        } else if (type == QStringLiteral("stop_yield")) {
            line(c.p, {mid + 2, y}, {W - 36, y}, 3.5, colour::white, Qt::FlatCap);
            line(c.p, {mid + 2, y + 7}, {W - 36, y + 7}, 3.5, colour::white, Qt::FlatCap);
            c.p.save();
            c.p.translate((mid + W - 34) / 2, 80);
            c.p.scale(1.0, 1.5);
            drawCentredText(c.p, {0, 0}, QStringLiteral("停"), 20, colour::white, 30);
            c.p.restore();
        } else {
            hDashed(c.p, y, mid + 3, W - 36, 3.5, colour::white, 6, 4);
            hDashed(c.p, y + 7, mid + 3, W - 36, 3.5, colour::white, 6, 4);
            const qreal cx = (mid + W - 34) / 2;
            band(c.p, polyPath({{cx - 11, 62}, {cx + 11, 62}, {cx, 96}}), 3, colour::white);
        }
    } else if (type == QStringLiteral("zebra")) {
        twoWayRoad();
        vDashed(c.p, mid, 0, 30, 3, colour::white, 10, 8);
        vDashed(c.p, mid, 84, H, 3, colour::white, 10, 8);
        for (qreal x = L + 8; x < R - 8; x += 13)
            fillPath(
                c.p,
                [&] {
                    QPainterPath q;
                    q.addRect(QRectF(x, 36, 7, 40));
                    return q;
                }(),
                colour::white);
        line(c.p, {mid, 86}, {R - 4, 86}, 3.5, colour::white, Qt::FlatCap);
    } else if (type == QStringLiteral("diamond")) {
        twoWayRoad();
        vSolid(c.p, mid, 0, H, 3, markYellow);
        const qreal cx = (mid + R) / 2;
        band(c.p, polyPath({{cx, 14}, {cx + 16, 55}, {cx, 96}, {cx - 16, 55}}), 3.5, colour::white, Qt::FlatCap,
             Qt::MiterJoin);
        const qreal cl = (L + mid) / 2;
        band(c.p, polyPath({{cl, 14}, {cl + 16, 55}, {cl, 96}, {cl - 16, 55}}), 3.5, colour::white, Qt::FlatCap,
             Qt::MiterJoin);
    } else if (type.startsWith(QStringLiteral("arrow_"))) {
        const QString sym = type.mid(6);
        verticalRoad(c, L, R);
        vDashed(c.p, W / 3 + 4, 0, H, 3, colour::white);
        vDashed(c.p, 2 * W / 3 - 4, 0, H, 3, colour::white);
        roadArrow(c.p, sym, {mid, H / 2}, 44, 96);
    } else if (type == QStringLiteral("yellow_grid")) {
        fillPath(
            c.p,
            [&] {
                QPainterPath q;
                q.addRect(QRectF(0, 0, W, H));
                return q;
            }(),
            colour::asphalt);
        const QRectF box(22, 10, W - 44, H - 20);
        c.p.save();
        c.p.setClipRect(box);
        for (qreal d = -H; d < W + H; d += 14) {
            line(c.p, {d, 0}, {d + H, H}, 2.2, markYellow, Qt::FlatCap);
            line(c.p, {d, H}, {d + H, 0}, 2.2, markYellow, Qt::FlatCap);
        }
        c.p.restore();
        band(
            c.p,
            [&] {
                QPainterPath q;
                q.addRect(box);
                return q;
            }(),
            3.5, markYellow, Qt::FlatCap, Qt::MiterJoin);
    } else if (type == QStringLiteral("bus_lane")) {
        twoWayRoad();
        vDashed(c.p, mid, 0, H, 3.5, colour::white);
        vDashed(c.p, mid + 22, 0, H, 4, markYellow, 18, 8);
        const qreal cx = (mid + 22 + R) / 2;
        for (int i = 0; i < 2; ++i) {
            c.p.save();
            c.p.translate(cx, i == 0 ? 30 : 76);
            c.p.scale(1.0, 1.6);
            drawCentredText(c.p, {0, 0}, i == 0 ? QStringLiteral("专用") : QStringLiteral("公交"), 14, markYellow, 36);
            c.p.restore();
        }
        carTop(c.p, {(L + mid) / 2, 60}, 0, 34, carBlue);
    } else if (type == QStringLiteral("channel")) {
        verticalRoad(c, L, R);
        // a lane splitting into two around a triangular island of white hatching
        const QPointF tip(mid, 24);
        const QPolygonF island({tip, QPointF(mid - 26, H), QPointF(mid + 26, H)});
        c.p.save();
        QPainterPath clip;
        clip.addPolygon(island);
        c.p.setClipPath(clip);
        for (qreal y = 0; y < H + 60; y += 10)
            line(c.p, {mid - 40, y}, {mid + 40, y - 30}, 3, colour::white, Qt::FlatCap);
        c.p.restore();
        band(c.p, polyPath({QPointF(mid - 26, H), tip, QPointF(mid + 26, H)}, false), 3.5, colour::white, Qt::FlatCap,
             Qt::MiterJoin);
        vDashed(c.p, mid, 0, 20, 3, colour::white, 8, 6);
        carTop(c.p, {30, 66}, 0, 32, carBlue);
    } else if (type == QStringLiteral("decel")) {
        verticalRoad(c, L, R);
        vSolid(c.p, mid, 0, H, 3, markYellow);
        for (int g = 0; g < 3; ++g)
            for (int k = 0; k < 3; ++k) {
                const qreal y = 14 + g * 34 + k * 6;
                hDashed(c.p, y, mid + 6, R - 8, 3, colour::white, 9, 5);
            }
        carTop(c.p, {(L + mid) / 2, 55}, 180, 32, carRed);
    } else if (type == QStringLiteral("left_wait")) {
        fillPath(
            c.p,
            [&] {
                QPainterPath q;
                q.addRect(QRectF(0, 0, W, H));
                return q;
            }(),
            colour::asphalt);
        // approach lanes at the bottom, crossing at the top; waiting area curves into the crossing
        line(c.p, {mid, 78}, {mid, H}, 3, markYellow, Qt::FlatCap);
        line(c.p, {mid + 2, 78}, {W - 8, 78}, 4, colour::white, Qt::FlatCap);
        vDashed(c.p, mid + 40, 82, H, 2.5, colour::white, 8, 6);
        QPainterPath a, b;
        a.moveTo(mid + 3, 76);
        a.cubicTo(mid + 3, 50, mid - 6, 30, mid - 26, 18);
        b.moveTo(mid + 38, 76);
        b.cubicTo(mid + 38, 46, mid + 22, 20, mid - 2, 8);
        QPen dashPen(colour::white, 2.5, Qt::CustomDashLine, Qt::FlatCap);
        dashPen.setDashPattern({3, 2.5});
        c.p.setPen(dashPen);
        c.p.drawPath(a);
        c.p.drawPath(b);
        c.p.setPen(Qt::NoPen);
        c.p.save();
        c.p.translate(mid + 18, 48);
        c.p.rotate(-28);
        drawCentredText(c.p, {0, 0}, QStringLiteral("左弯待转区"), 11, colour::white, 60);
        c.p.restore();
        roadArrow(c.p, QStringLiteral("left"), {mid + 20, 96}, 16, 24);
    } else if (type == QStringLiteral("yellow_kerb")) {
        fillPath(
            c.p,
            [&] {
                QPainterPath q;
                q.addRect(QRectF(0, 0, W - 30, H));
                return q;
            }(),
            colour::asphalt);
        fillPath(
            c.p,
            [&] {
                QPainterPath q;
                q.addRect(QRectF(W - 30, 0, 30, H));
                return q;
            }(),
            kerb);
        line(c.p, {W - 30, 0}, {W - 30, H}, 3, QColor(0x90, 0x90, 0x88), Qt::FlatCap);
        vSolid(c.p, W - 36, 0, H, 4, markYellow);
        vDashed(c.p, 50, 0, H, 3, colour::white);
        carTop(c.p, {(50 + W - 36) / 2, 50}, 0, 34, carBlue);
    } else {
        throw RecipeError(QStringLiteral("unknown marking type '%1'").arg(type));
    }
    return c.finish();
}

namespace {

void lamp(QPainter& p, QPointF c, qreal r, const QColor& col, bool lit) {
    if (lit) {
        QRadialGradient glow(c, r * 1.5);
        glow.setColorAt(0.0, col.lighter(130));
        glow.setColorAt(0.6, col);
        glow.setColorAt(1.0, QColor(col.red(), col.green(), col.blue(), 0));
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, r * 1.5, r * 1.5);
        p.restore();
        fillPath(p, circle(c, r), col);
        fillPath(p, circle(c + QPointF(-r * 0.3, -r * 0.3), r * 0.3), col.lighter(150));
    } else {
        fillPath(p, circle(c, r), colour::unlit);
    }
}

void housing(QPainter& p, const QRectF& r) {
    QPainterPath h;
    h.addRoundedRect(r, 8, 8);
    p.save();
    p.setPen(QPen(QColor(0x55, 0x58, 0x5C), 2));
    p.setBrush(QColor(0x1E, 0x20, 0x22));
    p.drawPath(h);
    p.restore();
}

}  // namespace

QImage drawSignal(const Recipe& r) {
    const QString lit = r.value(QStringLiteral("lit"));
    const bool arrows = r.flag(QStringLiteral("arrows"));
    const bool laneCtl = r.flag(QStringLiteral("lane"));
    SceneCanvas c(r.size(sceneSize), QColor(0xDC, 0xE8, 0xF2));
    const qreal W = c.w(), H = c.h();
    if (arrows) {
        housing(c.p, QRectF(8, H / 2 - 30, W - 16, 60));
        const qreal step = (W - 16) / 3;
        const QString syms[3] = {QStringLiteral("left"), QStringLiteral("straight"), QStringLiteral("right")};
        const QColor cols[3] = {colour::signalRed, colour::signalGreen, colour::signalGreen};
        for (int i = 0; i < 3; ++i) {
            const QPointF o(8 + step * (i + 0.5), H / 2);
            fillPath(c.p, circle(o, 25), QColor(0x0C, 0x0C, 0x0C));
            c.p.save();
            c.p.translate(o);
            c.p.scale(0.4, 0.4);
            drawSymbol(c.p, syms[i], Ink{cols[i], QColor(0x0C, 0x0C, 0x0C)});
            c.p.restore();
        }
    } else if (laneCtl) {
        for (int i = 0; i < 2; ++i) {
            const QRectF box(14 + i * 72, H / 2 - 32, 62, 64);
            housing(c.p, box);
            const QPointF o = box.center();
            if (i == 0) {
                line(c.p, o + QPointF(-18, -18), o + QPointF(18, 18), 9, colour::signalRed);
                line(c.p, o + QPointF(18, -18), o + QPointF(-18, 18), 9, colour::signalRed);
            } else {
                arrow(c.p, polyPath({o + QPointF(0, -24), o + QPointF(0, 2)}, false), 9, colour::signalGreen, 18, 30);
            }
        }
    } else if (lit == QStringLiteral("flash")) {
        const QPointF o(W / 2, H / 2);
        housing(c.p, QRectF(o.x() - 30, o.y() - 30, 60, 60));
        lamp(c.p, o, 20, colour::signalYellow, true);
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            line(c.p, o + QPointF(40 * qCos(a), 40 * qSin(a)), o + QPointF(50 * qCos(a), 50 * qSin(a)), 4,
                 QColor(0xE0, 0x9A, 0x00));
        }
    } else {
        int which = -1;
        if (lit == QStringLiteral("red"))
            which = 0;
        else if (lit == QStringLiteral("yellow"))
            which = 1;
        else if (lit == QStringLiteral("green"))
            which = 2;
        else
            throw RecipeError(QStringLiteral("signal needs lit=red|yellow|green|flash, arrows or lane"));
        const qreal hw = qMin(W * 0.5, H * 0.3);
        const QRectF box(W / 2 - hw / 2, 6, hw, H - 12);
        housing(c.p, box);
        const QColor cols[3] = {colour::signalRed, colour::signalYellow, colour::signalGreen};
        const qreal step = box.height() / 3;
        for (int i = 0; i < 3; ++i)
            lamp(c.p, {box.center().x(), box.top() + step * (i + 0.5)}, qMin(hw * 0.36, step * 0.36), cols[i],
                 i == which);
    }
    return c.finish();
}

namespace {

const QColor navy{0x1F, 0x2D, 0x4A};
const QColor vest{0xC6, 0xE4, 0x2A};
const QColor skin{0xF0, 0xC8, 0xA0};
const QColor swing{0xE0, 0x20, 0x20};

struct Arm {
    qreal angle;   // degrees in the picture plane, 0 = to the viewer's right, 90 = up
    qreal length;  // 1 = fully extended sideways, small = pointing towards the viewer
};

void drawArm(QPainter& p, QPointF shoulder, const Arm& arm, qreal full) {
    const qreal a = qDegreesToRadians(arm.angle);
    const QPointF hand = shoulder + QPointF(qCos(a), -qSin(a)) * full * arm.length;
    line(p, shoulder, hand, 10, navy);
    const qreal palm = arm.length < 0.5 ? 8 : 6;  // a hand held towards the viewer looks bigger
    p.save();
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(colour::white);
    p.drawEllipse(hand, palm, palm);
    p.restore();
}

QPointF handOf(QPointF shoulder, const Arm& arm, qreal full) {
    const qreal a = qDegreesToRadians(arm.angle);
    return shoulder + QPointF(qCos(a), -qSin(a)) * full * arm.length;
}

void swingArrow(QPainter& p, const QPainterPath& path) {
    arrow(p, path, 3, swing, 8, 10);
}

}  // namespace

QImage drawPolice(const Recipe& r) {
    const QString pose = r.required(QStringLiteral("pose"));
    SceneCanvas c(r.size(QSize(130, 150)), QColor(0xE8, 0xEE, 0xF2));
    const qreal W = c.w(), H = c.h();
    const qreal cx = W / 2;
    const qreal s = H / 150.0;
    c.p.save();
    c.p.translate(cx, 0);
    c.p.scale(s, s);
    const QPointF rs(-15, 50), ls(15, 50);  // officer's right shoulder (viewer's left), left shoulder
    const qreal full = 42;
    Arm right{-95, 0.95}, left{-85, 0.95};
    QPainterPath motion;
    if (pose == QStringLiteral("stop")) {
        left = {80, 1.0};
    } else if (pose == QStringLiteral("straight")) {
        left = {0, 1.0};
        right = {180, 1.0};
        const QPointF h = handOf(rs, right, full);
        motion.moveTo(h + QPointF(0, 12));
        motion.quadTo(h + QPointF(16, 22), h + QPointF(30, 14));
    } else if (pose == QStringLiteral("left")) {
        right = {-120, 0.38};
        left = {10, 1.0};
        const QPointF h = handOf(ls, left, full);
        motion.moveTo(h + QPointF(0, 12));
        motion.quadTo(h + QPointF(-16, 22), h + QPointF(-30, 14));
    } else if (pose == QStringLiteral("left_wait")) {
        left = {-35, 1.0};
        const QPointF h = handOf(ls, left, full);
        motion.moveTo(h + QPointF(10, -14));
        motion.lineTo(h + QPointF(10, 8));
    } else if (pose == QStringLiteral("right")) {
        left = {-60, 0.38};
        right = {170, 1.0};
        const QPointF h = handOf(rs, right, full);
        motion.moveTo(h + QPointF(0, 12));
        motion.quadTo(h + QPointF(16, 22), h + QPointF(30, 14));
    } else if (pose == QStringLiteral("lane_change")) {
        right = {-150, 0.42};
        const QPointF h = handOf(rs, right, full);
        motion.moveTo(h + QPointF(-2, 14));
        motion.lineTo(h + QPointF(34, 14));
    } else if (pose == QStringLiteral("slow")) {
        right = {195, 1.0};
        const QPointF h = handOf(rs, right, full);
        motion.moveTo(h + QPointF(-4, -10));
        motion.lineTo(h + QPointF(-4, 12));
    } else if (pose == QStringLiteral("pull_over")) {
        left = {40, 1.0};
        right = {-140, 0.95};
        const QPointF h = handOf(rs, right, full);
        motion.moveTo(h + QPointF(4, 12));
        motion.lineTo(h + QPointF(36, 12));
    } else {
        throw RecipeError(QStringLiteral("unknown police pose '%1'").arg(pose));
    }
    // legs and shoes
    fillPath(
        c.p,
        [] {
            QPainterPath q;
            q.addRoundedRect(QRectF(-14, 96, 12, 44), 3, 3);
            q.addRoundedRect(QRectF(2, 96, 12, 44), 3, 3);
            return q;
        }(),
        navy);
    fillPath(
        c.p,
        [] {
            QPainterPath q;
            q.addRoundedRect(QRectF(-17, 136, 15, 7), 3, 3);
            q.addRoundedRect(QRectF(2, 136, 15, 7), 3, 3);
            return q;
        }(),
        colour::black);
    // arms behind the body first if they hang down, otherwise after
    fillPath(c.p,
             roundedPolygon(QPolygonF({QPointF(-20, 46), QPointF(20, 46), QPointF(17, 100), QPointF(-17, 100)}), 5),
             navy);
    fillPath(c.p, roundedPolygon(QPolygonF({QPointF(-16, 50), QPointF(16, 50), QPointF(14, 94), QPointF(-14, 94)}), 4),
             vest);
    line(c.p, {-14, 74}, {14, 74}, 3, QColor(0xE8, 0xE8, 0xE8), Qt::FlatCap);  // reflective band
    line(c.p, {-17, 92}, {17, 92}, 4, colour::white, Qt::FlatCap);             // white belt
    drawArm(c.p, rs, right, full);
    drawArm(c.p, ls, left, full);
    // head and cap
    fillPath(
        c.p,
        [] {
            QPainterPath q;
            q.addRect(QRectF(-4, 38, 8, 9));
            return q;
        }(),
        skin);
    fillPath(c.p, circle({0, 30}, 11), skin);
    fillPath(
        c.p,
        [] {
            QPainterPath q;
            q.addRoundedRect(QRectF(-13, 14, 26, 10), 4, 4);
            return q;
        }(),
        colour::white);
    fillPath(
        c.p,
        [] {
            QPainterPath q;
            q.addRect(QRectF(-12, 22, 24, 4));
            return q;
        }(),
        colour::black);
    fillPath(c.p, circle({0, 18}, 2.5), QColor(0xD4, 0xA0, 0x20));
    fillPath(c.p, circle({-4, 31}, 1.3), colour::black);
    fillPath(c.p, circle({4, 31}, 1.3), colour::black);
    if (!motion.isEmpty()) swingArrow(c.p, motion);
    c.p.restore();
    return c.finish();
}

namespace {

void lampSymbol(QPainter& p, const QString& sym, const QColor& col, const QColor& bg) {
    // coordinates -50..50
    auto stroke = [&](const QPainterPath& path, qreal w) { band(p, path, w, col, Qt::RoundCap, Qt::RoundJoin); };
    auto fill = [&](const QPainterPath& path) { fillPath(p, path, col); };
    auto arcs = [&](qreal rx) {  // the "( )" brackets of brake and ABS lamps
        QPainterPath a;
        a.arcMoveTo(QRectF(-rx, -rx, 2 * rx, 2 * rx), 135);
        a.arcTo(QRectF(-rx, -rx, 2 * rx, 2 * rx), 135, 90);
        a.arcMoveTo(QRectF(-rx, -rx, 2 * rx, 2 * rx), -45);
        a.arcTo(QRectF(-rx, -rx, 2 * rx, 2 * rx), -45, 90);
        stroke(a, 5);
    };
    auto seated = [&] {
        fill(circle({-8, -34}, 8));
        stroke(polyPath({{-14, -20}, {-18, 12}, {10, 12}, {14, 40}}, false), 9);
        stroke(polyPath({{-14, -12}, {6, 0}}, false), 7);
    };
    if (sym == QStringLiteral("oil")) {
        QPainterPath can;
        can.moveTo(-40, -6);
        can.lineTo(-10, -6);
        can.lineTo(-6, -14);
        can.lineTo(8, -14);
        can.lineTo(12, -6);
        can.lineTo(44, -16);
        can.lineTo(48, -12);
        can.lineTo(20, 18);
        can.lineTo(-34, 18);
        can.closeSubpath();
        fill(can);
        fillPath(
            p,
            [] {
                QPainterPath q;
                q.addRect(QRectF(-5, -22, 10, 8));
                return q;
            }(),
            col);
        stroke(polyPath({{-40, -6}, {-48, -14}, {-50, -4}, {-40, 6}}, false), 5);
        QPainterPath drop;
        drop.moveTo(44, 4);
        drop.cubicTo(50, 14, 50, 22, 44, 22);
        drop.cubicTo(38, 22, 38, 14, 44, 4);
        fill(drop);
    } else if (sym == QStringLiteral("coolant")) {
        stroke(polyPath({{0, -42}, {0, 8}}, false), 7);
        fill(circle({0, 14}, 9));
        for (int i = 0; i < 3; ++i) stroke(polyPath({{0, -34 + i * 12.0}, {14, -34 + i * 12.0}}, false), 4);
        for (int row = 0; row < 2; ++row) {
            QPainterPath wave;
            const qreal y = 30 + row * 12;
            wave.moveTo(-40, y);
            for (int i = 0; i < 4; ++i) wave.quadTo(-40 + i * 20 + 10, y - 8, -40 + i * 20 + 20, y);
            stroke(wave, 4.5);
        }
    } else if (sym == QStringLiteral("battery")) {
        QPainterPath b;
        b.addRoundedRect(QRectF(-42, -24, 84, 56), 4, 4);
        b.addRect(QRectF(-32, -34, 14, 10));
        b.addRect(QRectF(18, -34, 14, 10));
        b.setFillRule(Qt::WindingFill);
        fill(b.simplified());
        line(p, {-32, 2}, {-14, 2}, 5, bg, Qt::FlatCap);
        line(p, {-23, -7}, {-23, 11}, 5, bg, Qt::FlatCap);
        line(p, {14, 2}, {32, 2}, 5, bg, Qt::FlatCap);
    } else if (sym == QStringLiteral("brake") || sym == QStringLiteral("abs")) {
        p.save();
        p.setPen(QPen(col, 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 0), 28, 28);
        p.restore();
        arcs(42);
        if (sym == QStringLiteral("brake")) {
            fill(polyPath({{-4.5, -18}, {4.5, -18}, {3, 6}, {-3, 6}}));
            fill(circle({0, 14}, 4.5));
        } else {
            drawCentredText(p, {0, 0}, QStringLiteral("ABS"), 22, col, 44);
        }
    } else if (sym == QStringLiteral("airbag")) {
        seated();
        stroke(polyPath({{-30, 40}, {-30, -20}}, false), 4);
        fill(circle({26, -16}, 16));
    } else if (sym == QStringLiteral("seatbelt")) {
        seated();
        stroke(polyPath({{-22, -24}, {4, 6}}, false), 5);
        stroke(polyPath({{-30, 40}, {-30, -26}, {-24, -30}}, false), 4);
        line(p, {-8, -16}, {6, -2}, 2.5, bg, Qt::FlatCap);
    } else if (sym == QStringLiteral("fuel")) {
        QPainterPath pump;
        pump.addRoundedRect(QRectF(-30, -40, 40, 78), 5, 5);
        pump.addRect(QRectF(-38, 34, 56, 8));
        fill(pump);
        fillPath(
            p,
            [] {
                QPainterPath q;
                q.addRect(QRectF(-22, -32, 24, 18));
                return q;
            }(),
            bg);
        stroke(polyPath({{10, -20}, {26, -20}, {30, -10}, {30, 18}, {38, 18}, {38, -26}, {30, -34}}, false), 5);
    } else if (sym == QStringLiteral("hazard")) {
        band(p, roundedPolygon(QPolygonF({QPointF(0, -42), QPointF(42, 32), QPointF(-42, 32)}), 6), 7, col);
        band(p, roundedPolygon(QPolygonF({QPointF(0, -14), QPointF(19, 20), QPointF(-19, 20)}), 3), 6, col);
    } else if (sym == QStringLiteral("high_beam")) {
        QPainterPath l;
        l.moveTo(6, -26);
        l.cubicTo(44, -26, 44, 26, 6, 26);
        l.cubicTo(0, 12, 0, -12, 6, -26);
        fill(l);
        for (int i = -2; i <= 2; ++i) line(p, {-6, i * 11.0}, {-40, i * 11.0}, 5, col, Qt::RoundCap);
    } else if (sym == QStringLiteral("front_fog")) {
        QPainterPath l;
        l.moveTo(8, -26);
        l.cubicTo(46, -26, 46, 26, 8, 26);
        l.cubicTo(2, 12, 2, -12, 8, -26);
        fill(l);
        for (int i = -1; i <= 1; ++i) line(p, {-4, i * 13.0 - 2}, {-40, i * 13.0 + 10}, 5, col, Qt::RoundCap);
        QPainterPath wave;
        wave.moveTo(-22, -36);
        wave.cubicTo(-32, -22, -12, -12, -22, 2);
        wave.cubicTo(-32, 16, -12, 26, -22, 38);
        stroke(wave, 4);
    } else if (sym == QStringLiteral("door")) {
        QPainterPath car;
        car.addRoundedRect(QRectF(-18, -40, 36, 80), 12, 12);
        band(p, car, 5, col);
        line(p, {-14, -18}, {14, -18}, 4, col, Qt::FlatCap);
        line(p, {-18, -6}, {-38, 8}, 5, col);  // doors open
        line(p, {18, -6}, {38, 8}, 5, col);
        line(p, {-18, 16}, {-36, 30}, 5, col);
        line(p, {18, 16}, {36, 30}, 5, col);
    } else if (sym == QStringLiteral("engine")) {
        QPainterPath e;
        e.moveTo(-30, -14);
        e.lineTo(-16, -14);
        e.lineTo(-16, -22);
        e.lineTo(-24, -22);
        e.lineTo(-24, -30);
        e.lineTo(6, -30);
        e.lineTo(6, -22);
        e.lineTo(-2, -22);
        e.lineTo(-2, -14);
        e.lineTo(20, -14);
        e.lineTo(28, -6);
        e.lineTo(36, -6);
        e.lineTo(36, -16);
        e.lineTo(44, -16);
        e.lineTo(44, 24);
        e.lineTo(36, 24);
        e.lineTo(36, 14);
        e.lineTo(26, 14);
        e.lineTo(16, 28);
        e.lineTo(-22, 28);
        e.lineTo(-30, 18);
        e.lineTo(-36, 18);
        e.lineTo(-36, 28);
        e.lineTo(-44, 28);
        e.lineTo(-44, -6);
        e.lineTo(-36, -6);
        e.lineTo(-36, 4);
        e.lineTo(-30, 4);
        e.closeSubpath();
        band(p, e, 6, col, Qt::FlatCap, Qt::MiterJoin);
    } else if (sym == QStringLiteral("power_steering")) {
        p.save();
        p.setPen(QPen(col, 7));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(-12, 0), 28, 28);
        p.restore();
        fill(circle({-12, 0}, 8));
        line(p, {-40, -2}, {16, -2}, 6, col, Qt::FlatCap);
        line(p, {-12, 0}, {-12, 28}, 6, col, Qt::FlatCap);
        fill(polyPath({{30, -26}, {40, -26}, {38, 10}, {32, 10}}));
        fill(circle({35, 20}, 5));
    } else if (sym == QStringLiteral("tyre")) {
        QPainterPath t;
        t.moveTo(-32, -34);
        t.cubicTo(-46, -6, -40, 20, -30, 30);
        t.lineTo(30, 30);
        t.cubicTo(40, 20, 46, -6, 32, -34);
        band(p, t, 7, col, Qt::RoundCap);
        for (int i = 0; i < 5; ++i) line(p, {-24 + i * 12.0, 34}, {-24 + i * 12.0, 42}, 5, col, Qt::FlatCap);
        fill(polyPath({{-4.5, -22}, {4.5, -22}, {3, 6}, {-3, 6}}));
        fill(circle({0, 15}, 4.5));
    } else {
        throw RecipeError(QStringLiteral("unknown lamp symbol '%1'").arg(sym));
    }
}

}  // namespace

QImage drawLamp(const Recipe& r) {
    const QString sym = r.required(QStringLiteral("sym"));
    const QString colName = r.required(QStringLiteral("col"));
    QColor col;
    if (colName == QStringLiteral("red"))
        col = colour::signalRed;
    else if (colName == QStringLiteral("amber"))
        col = colour::amber;
    else if (colName == QStringLiteral("green"))
        col = colour::lampGreen;
    else if (colName == QStringLiteral("blue"))
        col = colour::lampBlue;
    else
        throw RecipeError(QStringLiteral("lamp col must be red, amber, green or blue, not '%1'").arg(colName));
    SceneCanvas c(r.size(sceneSize), QColor(0x0E, 0x10, 0x13));
    const QPointF o(c.w() / 2, c.h() / 2);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(o.x() - 50, 4, 100, c.h() - 8), 12, 12);
    c.p.save();
    c.p.setPen(QPen(QColor(0x40, 0x44, 0x4A), 2));
    c.p.setBrush(colour::dash);
    c.p.drawPath(panel);
    c.p.restore();
    c.p.save();
    c.p.translate(o);
    const qreal s = (c.h() - 26) / 100.0;
    c.p.scale(s, s);
    lampSymbol(c.p, sym, col, colour::dash);
    c.p.restore();
    return c.finish();
}

QImage drawScene(const Recipe& r) {
    const QString type = r.required(QStringLiteral("type"));
    SceneCanvas c(r.size(QSize(240, 160)), colour::grass);
    const qreal W = c.w(), H = c.h();
    const QColor carBlue(0x2F, 0x6F, 0xD8), carRed(0xD8, 0x3A, 0x2F), carWhite(0xF0, 0xF0, 0xF0),
        carGreen(0x3A, 0xA0, 0x50);
    const QColor bus(0xF6, 0xC2, 0x1C);
    auto rect = [&](QRectF q, const QColor& col) {
        QPainterPath path;
        path.addRect(q);
        fillPath(c.p, path, col);
    };
    auto pathArrow = [&](const QPainterPath& path) { arrow(c.p, path, 3, QColor(0xFF, 0xE0, 0x40), 8, 11); };

    if (type == QStringLiteral("overtake")) {
        // road across the picture, traffic to the right in the lower lane
        rect(QRectF(0, 40, W, 80), colour::asphalt);
        line(c.p, {0, 44}, {W, 44}, 2.5, colour::white, Qt::FlatCap);
        line(c.p, {0, 116}, {W, 116}, 2.5, colour::white, Qt::FlatCap);
        for (qreal x = 4; x < W; x += 26) line(c.p, {x, 80}, {x + 14, 80}, 3, markYellow, Qt::FlatCap);
        carTop(c.p, {150, 98}, 90, 40, carRed);
        carTop(c.p, {92, 62}, 90, 40, carBlue);
        carTop(c.p, {30, 62}, -90, 40, carWhite);
        QPainterPath path;
        path.moveTo(40, 98);
        path.cubicTo(60, 98, 60, 62, 80, 62);
        pathArrow(path);
        QPainterPath back;
        back.moveTo(118, 62);
        back.cubicTo(170, 62, 170, 98, 206, 98);
        pathArrow(back);
    } else if (type == QStringLiteral("crossroads")) {
        rect(QRectF(0, H / 2 - 34, W, 68), colour::asphalt);
        rect(QRectF(W / 2 - 34, 0, 68, H), colour::asphalt);
        for (int i = 0; i < 5; ++i) {
            rect(QRectF(W / 2 - 30 + i * 13, H / 2 + 38, 7, 14), colour::white);
            rect(QRectF(W / 2 - 30 + i * 13, H / 2 - 52, 7, 14), colour::white);
            rect(QRectF(W / 2 + 38, H / 2 - 30 + i * 13, 14, 7), colour::white);
            rect(QRectF(W / 2 - 52, H / 2 - 30 + i * 13, 14, 7), colour::white);
        }
        line(c.p, {W / 2, H / 2 + 56}, {W / 2, H}, 3, markYellow, Qt::FlatCap);
        line(c.p, {W / 2, 0}, {W / 2, H / 2 - 56}, 3, markYellow, Qt::FlatCap);
        line(c.p, {0, H / 2}, {W / 2 - 56, H / 2}, 3, markYellow, Qt::FlatCap);
        line(c.p, {W / 2 + 56, H / 2}, {W, H / 2}, 3, markYellow, Qt::FlatCap);
        carTop(c.p, {W / 2 + 17, H / 2 + 60}, 0, 36, carBlue);
        carTop(c.p, {W / 2 + 62, H / 2 - 17}, -90, 36, carRed);
        carTop(c.p, {W / 2 - 17, H / 2 - 64}, 180, 36, carGreen);
        // signal heads at the corner
        for (int i = 0; i < 3; ++i)
            fillPath(c.p, circle({W / 2 + 48 + i * 9.0, H / 2 + 48}, 3.5),
                     i == 2 ? colour::signalGreen : colour::unlit);
    } else if (type == QStringLiteral("ramp")) {
        // drawn with traffic running left, then mirrored: traffic runs right, the ramp joins on its right
        c.p.translate(W, 0);
        c.p.scale(-1, 1);
        rect(QRectF(0, 30, W, 70), colour::asphalt);
        line(c.p, {0, 34}, {W, 34}, 2.5, colour::white, Qt::FlatCap);
        for (qreal x = 4; x < W; x += 30) line(c.p, {x, 65}, {x + 16, 65}, 3, colour::white, Qt::FlatCap);
        // ramp joining from the lower right, edge line becomes dashed along the join
        c.p.save();
        c.p.setPen(QPen(colour::asphalt, 30, Qt::SolidLine, Qt::FlatCap));
        QPainterPath centre;
        centre.moveTo(W + 10, 146);
        centre.cubicTo(170, 140, 140, 112, 70, 112);
        c.p.drawPath(centre);
        c.p.restore();
        fillPath(c.p, polyPath({{74, 97}, {74, 127}, {8, 100}, {8, 97}}), colour::asphalt);  // acceleration lane taper
        line(c.p, {0, 96}, {12, 96}, 2.5, colour::white, Qt::FlatCap);
        for (qreal x = 16; x < 160; x += 14) line(c.p, {x, 96}, {x + 7, 96}, 2.5, colour::white, Qt::FlatCap);
        carTop(c.p, {150, 120}, -70, 34, carBlue);
        carTop(c.p, {60, 80}, -90, 34, carWhite);
        carTop(c.p, {180, 50}, -90, 34, carRed);
        QPainterPath join;
        join.moveTo(132, 116);
        join.cubicTo(112, 108, 100, 82, 84, 82);
        pathArrow(join);
    } else if (type == QStringLiteral("zebra")) {
        rect(QRectF(40, 0, 160, H), colour::asphalt);
        line(c.p, {44, 0}, {44, H}, 2.5, colour::white, Qt::FlatCap);
        line(c.p, {196, 0}, {196, H}, 2.5, colour::white, Qt::FlatCap);
        line(c.p, {120, 0}, {120, H}, 3, markYellow, Qt::FlatCap);
        for (int i = 0; i < 11; ++i) rect(QRectF(50 + i * 13.5, 48, 8, 42), colour::white);
        line(c.p, {122, 104}, {194, 104}, 4, colour::white, Qt::FlatCap);
        carTop(c.p, {158, 130}, 0, 38, carBlue);
        personTop(c.p, {100, 62}, QColor(0xE0, 0x50, 0x50));
        personTop(c.p, {134, 74}, QColor(0x40, 0x90, 0xE0));
        QPainterPath walk;
        walk.moveTo(144, 74);
        walk.lineTo(176, 74);
        pathArrow(walk);
    } else if (type == QStringLiteral("school_bus")) {
        rect(QRectF(0, 30, W, 100), colour::asphalt);
        line(c.p, {0, 34}, {W, 34}, 2.5, colour::white, Qt::FlatCap);
        line(c.p, {0, 126}, {W, 126}, 2.5, colour::white, Qt::FlatCap);
        for (qreal x = 4; x < W; x += 26) line(c.p, {x, 80}, {x + 14, 80}, 3, markYellow, Qt::FlatCap);
        rect(QRectF(0, 130, W, 30), kerb);
        // school bus stopped at the kerb, stop arm out
        c.p.save();
        c.p.setPen(QPen(bus.darker(150), 1.5));
        c.p.setBrush(bus);
        c.p.drawRoundedRect(QRectF(120, 88, 96, 34), 5, 5);
        c.p.restore();
        rect(QRectF(206, 92, 6, 26), QColor(0x20, 0x2A, 0x36));
        drawCentredText(c.p, {162, 105}, QStringLiteral("校车"), 16, colour::black, 60);
        fillPath(c.p,
                 roundedPolygon(
                     [&] {
                         QPolygonF oct;
                         for (int i = 0; i < 8; ++i)
                             oct << QPointF(196 + 8 * qCos(M_PI / 8 + i * M_PI / 4),
                                            80 + 8 * qSin(M_PI / 8 + i * M_PI / 4));
                         return oct;
                     }(),
                     1),
                 colour::red);
        line(c.p, {196, 88}, {196, 86}, 2, colour::red);
        carTop(c.p, {72, 105}, 90, 38, carBlue);
        // children getting off at the kerb
        personTop(c.p, {190, 138}, QColor(0xE0, 0x50, 0x50));
        personTop(c.p, {170, 142}, QColor(0x50, 0xB0, 0x50));
    } else {
        throw RecipeError(QStringLiteral("unknown scene type '%1'").arg(type));
    }
    return c.finish();
}

}  // namespace picgen
