// Pictures the program shows as soon as it starts are delivered uncompressed, as Netpbm PAM
// files (RGB, or RGB_ALPHA with straight alpha): reading one is a copy, where decoding a PNG
// and looking up Qt's image plugins cost the start-up window more than drawing it.
// Header-only: the build-time picture tool writes them, the windows read them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

namespace forms {

/// The picture in a PAM file, or a null image when the file is missing or not one we write.
inline QImage readPamPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const qsizetype end = bytes.indexOf("ENDHDR\n");
    if (!bytes.startsWith("P7\n") || end < 0) return {};
    int width = 0, height = 0, depth = 0, maxval = 0;
    QByteArray tuple;
    for (const QByteArray& line : bytes.left(end).split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() != 2) continue;
        if (f[0] == "WIDTH") width = f[1].toInt();
        if (f[0] == "HEIGHT") height = f[1].toInt();
        if (f[0] == "DEPTH") depth = f[1].toInt();
        if (f[0] == "MAXVAL") maxval = f[1].toInt();
        if (f[0] == "TUPLTYPE") tuple = f[1];
    }
    const bool rgb = depth == 3 && tuple == "RGB", rgba = depth == 4 && tuple == "RGB_ALPHA";
    const qsizetype start = end + 7;
    if (width <= 0 || height <= 0 || maxval != 255 || !(rgb || rgba) ||
        bytes.size() - start < qsizetype(width) * height * depth)
        return {};
    const QImage view(reinterpret_cast<const uchar*>(bytes.constData() + start), width, height, width * depth,
                      rgb ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    // The formats a PNG of the same picture decodes to, so that it is drawn the same way.
    return view.convertToFormat(rgb ? QImage::Format_RGB32 : QImage::Format_ARGB32);
}

/// Writes a picture as PAM: RGB when it has no alpha channel, else RGB_ALPHA.
inline bool writePamPicture(const QImage& image, const QString& path) {
    const bool alpha = image.hasAlphaChannel();
    const QImage data = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const int depth = alpha ? 4 : 3;
    QByteArray header = "P7\nWIDTH " + QByteArray::number(data.width()) + "\nHEIGHT " +
                        QByteArray::number(data.height()) + "\nDEPTH " + QByteArray::number(depth) +
                        "\nMAXVAL 255\nTUPLTYPE " + (alpha ? "RGB_ALPHA" : "RGB") + "\nENDHDR\n";
    bool ok = file.write(header) == header.size();
    for (int y = 0; ok && y < data.height(); ++y) {
        const qint64 n = qint64(data.width()) * depth;
        ok = file.write(reinterpret_cast<const char*>(data.constScanLine(y)), n) == n;
    }
    return ok && file.flush();
}

}  // namespace forms
