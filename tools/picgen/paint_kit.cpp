// paint_kit.cpp: colours, font choice and the drawing primitives shared by all picture families.
#include "paint_kit.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QtMath>

namespace picgen {

QImage blankImage(QSize size, const QColor& fill) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

void setupPainter(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QString cjkFamilyInUse() {
    static const QString chosen = [] {
        const QStringList available = QFontDatabase::families();
        const QStringList wanted = {QStringLiteral("Noto Sans CJK SC"),    QStringLiteral("Noto Serif CJK SC"),
                                    QStringLiteral("Noto Sans SC"),        QStringLiteral("WenQuanYi Zen Hei"),
                                    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("AR PL UMing CN")};
        for (const QString& w : wanted)
            if (available.contains(w)) return w;
        return QString();
    }();
    return chosen;
}

QFont cjkFont(qreal pixelSize, bool bold) {
    QFont f;
    QStringList families;
    if (!cjkFamilyInUse().isEmpty()) families << cjkFamilyInUse();
    families << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("Noto Serif CJK SC")
             << QStringLiteral("DejaVu Sans");
    f.setFamilies(families);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void drawCentredText(QPainter& p, const QPointF& centre, const QString& text, qreal pixelSize, const QColor& colour,
                     qreal maxWidth, bool bold) {
    QFont f = cjkFont(pixelSize, bold);
    QFontMetricsF fm(f);
    QRectF tight = fm.tightBoundingRect(text);
    qreal advance = fm.horizontalAdvance(text);
    if (advance > maxWidth && advance > 0) {
        f = cjkFont(pixelSize * maxWidth / advance, bold);
        fm = QFontMetricsF(f);
        tight = fm.tightBoundingRect(text);
        advance = fm.horizontalAdvance(text);
    }
    // Centre horizontally on the advance (stable between texts), vertically on the ink.
    const qreal x = centre.x() - advance / 2.0;
    const qreal y = centre.y() - (tight.top() + tight.bottom()) / 2.0;
    QPainterPath path;
    path.addText(QPointF(x, y), f, text);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
    p.restore();
}

void band(QPainter& p, const QPainterPath& path, qreal width, const QColor& c, Qt::PenCapStyle cap,
          Qt::PenJoinStyle join) {
    p.save();
    p.setPen(QPen(c, width, Qt::SolidLine, cap, join));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

void line(QPainter& p, QPointF a, QPointF b, qreal width, const QColor& c, Qt::PenCapStyle cap) {
    p.save();
    p.setPen(QPen(c, width, Qt::SolidLine, cap, Qt::RoundJoin));
    p.drawLine(a, b);
    p.restore();
}

void fillPath(QPainter& p, const QPainterPath& path, const QColor& c) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
    p.restore();
}

void arrow(QPainter& p, const QPainterPath& path, qreal width, const QColor& c, qreal headLength, qreal headWidth) {
    if (headLength < 0) headLength = width * 1.9;
    if (headWidth < 0) headWidth = width * 2.5;
    band(p, path, width, c, Qt::FlatCap, Qt::RoundJoin);
    const QPointF end = path.currentPosition();
    const qreal a = qDegreesToRadians(path.angleAtPercent(1.0));
    const QPointF dir(qCos(a), -qSin(a));
    const QPointF normal(-dir.y(), dir.x());
    const QPointF base = end - dir * 0.5;  // overlap the stroke end slightly
    QPainterPath head;
    head.moveTo(end + dir * headLength);
    head.lineTo(base + normal * headWidth / 2);
    head.lineTo(base - normal * headWidth / 2);
    head.closeSubpath();
    fillPath(p, head, c);
}

QPainterPath roundedPolygon(const QPolygonF& poly, qreal radius) {
    QPainterPath path;
    const int n = int(poly.size());
    for (int i = 0; i < n; ++i) {
        const QPointF prev = poly[(i + n - 1) % n];
        const QPointF cur = poly[i];
        const QPointF next = poly[(i + 1) % n];
        auto toward = [](QPointF from, QPointF to, qreal d) {
            const QPointF v = to - from;
            const qreal len = qSqrt(v.x() * v.x() + v.y() * v.y());
            return from + v * (qMin(d, len / 2) / len);
        };
        const QPointF a = toward(cur, prev, radius);
        const QPointF b = toward(cur, next, radius);
        if (i == 0)
            path.moveTo(a);
        else
            path.lineTo(a);
        path.quadTo(cur, b);
    }
    path.closeSubpath();
    return path;
}

QPainterPath polyPath(std::initializer_list<QPointF> pts, bool close) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : pts) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    if (close) path.closeSubpath();
    return path;
}

void walker(QPainter& p, qreal x, qreal baseY, qreal h, const Ink& ink, bool mirrored) {
    p.save();
    p.translate(x, baseY);
    if (mirrored) p.scale(-1, 1);
    const qreal w = h * 0.13;
    const qreal r = h * 0.095;
    fillPath(
        p,
        [&] {
            QPainterPath c;
            c.addEllipse(QPointF(h * 0.05, -h + r), r, r);
            return c;
        }(),
        ink.fg);
    const QPointF neck(h * 0.03, -h + 2.3 * r);
    const QPointF hip(-h * 0.02, -h * 0.45);
    line(p, neck, hip, w, ink.fg);
    // legs: front and back, bent at the knee
    band(p, polyPath({hip, {h * 0.13, -h * 0.24}, {h * 0.24, -w / 2}}, false), w, ink.fg, Qt::RoundCap);
    band(p, polyPath({hip, {-h * 0.06, -h * 0.22}, {-h * 0.22, -w / 2}}, false), w, ink.fg, Qt::RoundCap);
    // arms
    const QPointF shoulder(h * 0.03, -h * 0.7);
    band(p, polyPath({shoulder, {h * 0.13, -h * 0.58}, {h * 0.2, -h * 0.46}}, false), w * 0.85, ink.fg, Qt::RoundCap);
    band(p, polyPath({shoulder, {-h * 0.08, -h * 0.57}, {-h * 0.17, -h * 0.48}}, false), w * 0.85, ink.fg,
         Qt::RoundCap);
    p.restore();
}

static void wheel(QPainter& p, QPointF c, qreal r, const Ink& ink) {
    p.save();
    p.setPen(QPen(ink.bg, r * 0.35));
    p.setBrush(ink.fg);
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.bg);
    p.drawEllipse(c, r * 0.32, r * 0.32);
    p.restore();
}

void carSide(QPainter& p, const QRectF& r, const Ink& ink) {
    const qreal x0 = r.left(), y0 = r.top(), w = r.width(), h = r.height();
    QPainterPath body;
    body.addRoundedRect(QRectF(x0, y0 + 0.4 * h, w, 0.4 * h), 0.1 * h, 0.1 * h);
    body.addPath(
        roundedPolygon(QPolygonF({QPointF(x0 + 0.16 * w, y0 + 0.46 * h), QPointF(x0 + 0.3 * w, y0 + 0.04 * h),
                                  QPointF(x0 + 0.66 * w, y0 + 0.04 * h), QPointF(x0 + 0.84 * w, y0 + 0.46 * h)}),
                       0.06 * h));
    body.setFillRule(Qt::WindingFill);
    fillPath(p, body.simplified(), ink.fg);
    fillPath(p,
             polyPath({{x0 + 0.27 * w, y0 + 0.4 * h},
                       {x0 + 0.34 * w, y0 + 0.14 * h},
                       {x0 + 0.47 * w, y0 + 0.14 * h},
                       {x0 + 0.47 * w, y0 + 0.4 * h}}),
             ink.bg);
    fillPath(p,
             polyPath({{x0 + 0.52 * w, y0 + 0.4 * h},
                       {x0 + 0.52 * w, y0 + 0.14 * h},
                       {x0 + 0.63 * w, y0 + 0.14 * h},
                       {x0 + 0.73 * w, y0 + 0.4 * h}}),
             ink.bg);
    wheel(p, QPointF(x0 + 0.22 * w, y0 + 0.8 * h), 0.2 * h, ink);
    wheel(p, QPointF(x0 + 0.78 * w, y0 + 0.8 * h), 0.2 * h, ink);
}

void truckSide(QPainter& p, const QRectF& r, const Ink& ink) {
    const qreal x0 = r.left(), y0 = r.top(), w = r.width(), h = r.height();
    QPainterPath box;
    box.addRect(QRectF(x0, y0, 0.64 * w, 0.74 * h));
    fillPath(p, box, ink.fg);
    QPainterPath cab = roundedPolygon(QPolygonF({QPointF(x0 + 0.68 * w, y0 + 0.2 * h),
                                                 QPointF(x0 + 0.88 * w, y0 + 0.2 * h), QPointF(x0 + w, y0 + 0.45 * h),
                                                 QPointF(x0 + w, y0 + 0.8 * h), QPointF(x0 + 0.68 * w, y0 + 0.8 * h)}),
                                      0.04 * h);
    fillPath(p, cab, ink.fg);
    fillPath(p,
             polyPath({{x0 + 0.73 * w, y0 + 0.28 * h},
                       {x0 + 0.86 * w, y0 + 0.28 * h},
                       {x0 + 0.94 * w, y0 + 0.46 * h},
                       {x0 + 0.73 * w, y0 + 0.46 * h}}),
             ink.bg);
    QPainterPath chassis;
    chassis.addRect(QRectF(x0, y0 + 0.7 * h, w, 0.1 * h));
    fillPath(p, chassis, ink.fg);
    wheel(p, QPointF(x0 + 0.17 * w, y0 + 0.82 * h), 0.17 * h, ink);
    wheel(p, QPointF(x0 + 0.42 * w, y0 + 0.82 * h), 0.17 * h, ink);
    wheel(p, QPointF(x0 + 0.84 * w, y0 + 0.82 * h), 0.17 * h, ink);
}

void busSide(QPainter& p, const QRectF& r, const Ink& ink) {
    const qreal x0 = r.left(), y0 = r.top(), w = r.width(), h = r.height();
    QPainterPath body;
    body.addRoundedRect(QRectF(x0, y0, w, 0.8 * h), 0.1 * h, 0.1 * h);
    fillPath(p, body, ink.fg);
    const int n = 5;
    const qreal gap = 0.03 * w;
    const qreal ww = (0.82 * w - gap * (n - 1)) / n;
    for (int i = 0; i < n; ++i) {
        QPainterPath win;
        win.addRect(QRectF(x0 + 0.05 * w + i * (ww + gap), y0 + 0.13 * h, ww, 0.3 * h));
        fillPath(p, win, ink.bg);
    }
    QPainterPath front;  // windscreen on the right
    front.addRect(QRectF(x0 + 0.91 * w, y0 + 0.13 * h, 0.06 * w, 0.42 * h));
    fillPath(p, front, ink.bg);
    wheel(p, QPointF(x0 + 0.2 * w, y0 + 0.8 * h), 0.18 * h, ink);
    wheel(p, QPointF(x0 + 0.78 * w, y0 + 0.8 * h), 0.18 * h, ink);
}

void carFront(QPainter& p, const QRectF& r, const Ink& ink) {
    const qreal x0 = r.left(), y0 = r.top(), w = r.width(), h = r.height();
    QPainterPath body = roundedPolygon(
        QPolygonF({QPointF(x0 + 0.22 * w, y0), QPointF(x0 + 0.78 * w, y0), QPointF(x0 + 0.9 * w, y0 + 0.38 * h),
                   QPointF(x0 + w, y0 + 0.42 * h), QPointF(x0 + w, y0 + 0.82 * h), QPointF(x0, y0 + 0.82 * h),
                   QPointF(x0, y0 + 0.42 * h), QPointF(x0 + 0.1 * w, y0 + 0.38 * h)}),
        0.05 * h);
    fillPath(p, body, ink.fg);
    fillPath(p,
             polyPath({{x0 + 0.27 * w, y0 + 0.1 * h},
                       {x0 + 0.73 * w, y0 + 0.1 * h},
                       {x0 + 0.81 * w, y0 + 0.36 * h},
                       {x0 + 0.19 * w, y0 + 0.36 * h}}),
             ink.bg);
    QPainterPath lights;
    lights.addEllipse(QPointF(x0 + 0.16 * w, y0 + 0.58 * h), 0.08 * w, 0.09 * h);
    lights.addEllipse(QPointF(x0 + 0.84 * w, y0 + 0.58 * h), 0.08 * w, 0.09 * h);
    lights.addRect(QRectF(x0 + 0.33 * w, y0 + 0.53 * h, 0.34 * w, 0.1 * h));
    fillPath(p, lights, ink.bg);
    QPainterPath tyres;
    tyres.addRoundedRect(QRectF(x0 + 0.04 * w, y0 + 0.8 * h, 0.16 * w, 0.2 * h), 0.03 * w, 0.03 * w);
    tyres.addRoundedRect(QRectF(x0 + 0.8 * w, y0 + 0.8 * h, 0.16 * w, 0.2 * h), 0.03 * w, 0.03 * w);
    fillPath(p, tyres, ink.fg);
}

void bicycle(QPainter& p, const QRectF& r, const Ink& ink) {
    const qreal x0 = r.left(), y0 = r.top(), w = r.width(), h = r.height();
    const qreal wr = 0.3 * h;
    const QPointF A(x0 + wr, y0 + h - wr), B(x0 + w - wr, y0 + h - wr);
    const QPointF C(x0 + 0.47 * w, y0 + h - wr), S(x0 + 0.38 * w, y0 + 0.3 * h), H(x0 + 0.72 * w, y0 + 0.3 * h);
    const qreal t = 0.075 * h;
    p.save();
    p.setPen(QPen(ink.fg, t));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(A, wr - t / 2, wr - t / 2);
    p.drawEllipse(B, wr - t / 2, wr - t / 2);
    p.restore();
    band(p, polyPath({A, S, C, A}, false), t, ink.fg, Qt::RoundCap);
    band(p, polyPath({S, H, C}, false), t, ink.fg, Qt::RoundCap);
    line(p, H, B, t, ink.fg);
    band(p, polyPath({H, {H.x() - 0.03 * w, y0 + 0.1 * h}, {H.x() + 0.07 * w, y0 + 0.08 * h}}, false), t, ink.fg,
         Qt::RoundCap);
    line(p, {S.x() - 0.01 * w, S.y()}, {S.x() - 0.02 * w, y0 + 0.16 * h}, t, ink.fg);
    line(p, {S.x() - 0.09 * w, y0 + 0.15 * h}, {S.x() + 0.05 * w, y0 + 0.15 * h}, t * 1.2, ink.fg);
}

void motorcycle(QPainter& p, const QRectF& r, const Ink& ink) {
    const qreal x0 = r.left(), y0 = r.top(), w = r.width(), h = r.height();
    const qreal wr = 0.3 * h;
    const QPointF A(x0 + wr, y0 + h - wr), B(x0 + w - wr, y0 + h - wr);
    const qreal t = 0.12 * h;
    p.save();
    p.setPen(QPen(ink.fg, t));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(A, wr - t / 2, wr - t / 2);
    p.drawEllipse(B, wr - t / 2, wr - t / 2);
    p.restore();
    // body: seat, tank and engine block
    fillPath(p,
             roundedPolygon(QPolygonF({QPointF(x0 + 0.18 * w, y0 + 0.32 * h), QPointF(x0 + 0.5 * w, y0 + 0.3 * h),
                                       QPointF(x0 + 0.62 * w, y0 + 0.2 * h), QPointF(x0 + 0.72 * w, y0 + 0.28 * h),
                                       QPointF(x0 + 0.6 * w, y0 + 0.72 * h), QPointF(x0 + 0.36 * w, y0 + 0.72 * h),
                                       QPointF(x0 + 0.28 * w, y0 + 0.48 * h)}),
                            0.05 * h),
             ink.fg);
    line(p, A, {x0 + 0.4 * w, y0 + 0.55 * h}, t, ink.fg);
    line(p, B, {x0 + 0.7 * w, y0 + 0.12 * h}, t, ink.fg);
    line(p, {x0 + 0.64 * w, y0 + 0.1 * h}, {x0 + 0.76 * w, y0 + 0.06 * h}, t, ink.fg);
}

void carTop(QPainter& p, QPointF c, qreal angleDeg, qreal len, const QColor& body) {
    p.save();
    p.translate(c);
    p.rotate(angleDeg);
    const qreal w = len * 0.5;
    QPainterPath shell;
    shell.addRoundedRect(QRectF(-w / 2, -len / 2, w, len), w * 0.28, w * 0.28);
    p.setPen(QPen(body.darker(160), qMax(0.8, len * 0.03)));
    p.setBrush(body);
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x2A, 0x36));
    p.drawRoundedRect(QRectF(-w * 0.38, -len * 0.26, w * 0.76, len * 0.16), w * 0.08, w * 0.08);
    p.drawRoundedRect(QRectF(-w * 0.36, len * 0.24, w * 0.72, len * 0.1), w * 0.08, w * 0.08);
    p.setBrush(body.lighter(115));
    p.drawRect(QRectF(-w * 0.36, -len * 0.09, w * 0.72, len * 0.32));
    p.setBrush(QColor(0xFF, 0xF4, 0xB0));  // headlamps mark the front
    p.drawEllipse(QPointF(-w * 0.3, -len * 0.46), w * 0.12, len * 0.035);
    p.drawEllipse(QPointF(w * 0.3, -len * 0.46), w * 0.12, len * 0.035);
    p.restore();
}

}  // namespace picgen
