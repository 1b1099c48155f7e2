// window_art.cpp: the drawing of the windows' supplied pictures.
#include "window_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace art {

namespace {
// The notice's image box and the frame drawn round the notice share their left edge.
constexpr double kImageWidthTwips = 11985;
constexpr double kFrameWidthTwips = 8090;
}  // namespace

// The start-up window is 5775 x 3540 twips: 385 x 236 pixels at 96 dpi; drawn at twice that
// so it stays sharp on larger screens.
QImage background() {
    const int w = 770, h = 472;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(18, 52, 110));
    sky.setColorAt(0.55, QColor(44, 102, 170));
    sky.setColorAt(1, QColor(28, 70, 130));
    p.fillRect(img.rect(), sky);

    // A road running to the horizon.
    const double horizon = h * 0.52;
    p.fillRect(QRectF(0, horizon, w, h - horizon), QColor(46, 110, 60));
    QPainterPath road;
    road.moveTo(w * 0.47, horizon);
    road.lineTo(w * 0.53, horizon);
    road.lineTo(w * 0.92, h);
    road.lineTo(w * 0.08, h);
    road.closeSubpath();
    p.fillPath(road, QColor(70, 74, 80));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        double t0 = i / 7.0, t1 = t0 + 0.07;
        auto y = [&](double t) { return horizon + (h - horizon) * t * t; };
        auto half = [&](double t) { return 0.004 * w + 0.012 * w * t * t; };
        QPolygonF dash;
        dash << QPointF(w / 2.0 - half(t0), y(t0)) << QPointF(w / 2.0 + half(t0), y(t0))
             << QPointF(w / 2.0 + half(t1), y(t1)) << QPointF(w / 2.0 - half(t1), y(t1));
        p.setBrush(QColor(250, 210, 40));
        p.drawPolygon(dash);
    }
    // Edge lines.
    p.setPen(QPen(QColor(240, 240, 240), 3));
    p.drawLine(QPointF(w * 0.47, horizon), QPointF(w * 0.08, h));
    p.drawLine(QPointF(w * 0.53, horizon), QPointF(w * 0.92, h));

    // A light band behind the title (dark text) and a dark one behind the status texts (light grey).
    p.fillRect(QRectF(0, 0, w, 64), QColor(245, 247, 250, 230));
    p.fillRect(QRectF(0, h - 64, w, 64), QColor(10, 30, 70, 170));
    return img;
}

// A steering wheel, the mark in the lower right corner.
QImage mark() {
    const int s = 50;
    QImage img(s, s, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(235, 235, 235), 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(s / 2.0, s / 2.0), s * 0.4, s * 0.4);
    p.setBrush(QColor(235, 235, 235));
    p.drawEllipse(QPointF(s / 2.0, s / 2.0), s * 0.1, s * 0.1);
    p.drawLine(QPointF(s * 0.1, s * 0.5), QPointF(s * 0.9, s * 0.5));
    p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.9));
    return img;
}

QImage icon() {
    const int s = 48;
    QImage img(s, s, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 80, 150));
    p.drawRoundedRect(QRectF(5, 5, s - 10, s - 10), 7, 7);
    p.drawImage(QRectF(4, 4, s - 8, s - 8), mark());
    return img;
}

double bannerBandWidth() {
    return bannerSize.width() * kFrameWidthTwips / kImageWidthTwips;
}

// The image box runs past the frame drawn round the notice, so the band stops at the frame's
// right edge and the rest is the window's own white.
QImage banner() {
    const int w = bannerSize.width(), h = bannerSize.height();
    const qreal band = bannerBandWidth();
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(QRectF(0, 0, band, h));
    QLinearGradient g(0, 0, band, 0);
    g.setColorAt(0, QColor(20, 66, 140));
    g.setColorAt(1, QColor(70, 140, 210));
    p.fillRect(QRectF(0, 0, band, h), g);
    // Lane markings running across the band.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    for (int x = 0; x < band; x += 60) p.drawRect(x, h - 22, 34, 6);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    const int textWidth = int(band) - 60;
    p.drawText(QRect(36, 20, textWidth, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("机动车驾驶人理论考试"));
    f.setPixelSize(18);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(220, 235, 255));
    p.drawText(QRect(38, 78, textWidth, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("请仔细阅读考试须知，遵守考场纪律"));
    return img;
}

}  // namespace art
