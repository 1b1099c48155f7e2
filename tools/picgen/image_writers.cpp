// image_writers.cpp: GIF output through giflib with a per-picture palette (the sign colours are
// always the most frequent ones, so they are kept exactly; antialiasing shades map to the nearest
// entry), and JPEG/BMP output through QImage::save.
#include "image_writers.h"

#include <QFile>
#include <QHash>

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace picgen {
namespace {

struct Palette {
    std::vector<QRgb> colours;
    QHash<QRgb, int> index;
};

int distance(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Up to 256 colours: the most frequent ones first, then further colours that are far from all
// chosen ones, so that rare but distinct colours (a small red lamp) survive.
Palette fitPalette(const QImage& img) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) ++counts[row[x] | 0xFF000000u];
    }
    std::vector<std::pair<int, QRgb>> byCount;
    byCount.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) byCount.emplace_back(it.value(), it.key());
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    Palette pal;
    if (byCount.size() <= 256) {
        for (const auto& c : byCount) pal.colours.push_back(c.second);
    } else {
        // the 160 most frequent colours, then fill up greedily with the farthest remaining
        for (size_t i = 0; i < 160; ++i) pal.colours.push_back(byCount[i].second);
        std::vector<QRgb> rest;
        for (size_t i = 160; i < byCount.size(); ++i) rest.push_back(byCount[i].second);
        std::vector<int> best(rest.size(), INT_MAX);
        for (size_t i = 0; i < rest.size(); ++i)
            for (QRgb c : pal.colours) best[i] = std::min(best[i], distance(rest[i], c));
        while (pal.colours.size() < 256 && !rest.empty()) {
            const size_t far = size_t(std::max_element(best.begin(), best.end()) - best.begin());
            const QRgb pick = rest[far];
            pal.colours.push_back(pick);
            for (size_t i = 0; i < rest.size(); ++i) best[i] = std::min(best[i], distance(rest[i], pick));
        }
    }
    for (int i = 0; i < int(pal.colours.size()); ++i) pal.index.insert(pal.colours[size_t(i)], i);
    return pal;
}

int nearest(Palette& pal, QRgb c) {
    const auto it = pal.index.constFind(c);
    if (it != pal.index.cend()) return it.value();
    int bestIndex = 0, bestDist = INT_MAX;
    for (int i = 0; i < int(pal.colours.size()); ++i) {
        const int d = distance(c, pal.colours[size_t(i)]);
        if (d < bestDist) {
            bestDist = d;
            bestIndex = i;
        }
    }
    pal.index.insert(c, bestIndex);
    return bestIndex;
}

void writeGif(const QImage& source, const QString& path) {
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    Palette pal = fitPalette(img);
    const int entries = 256;  // a full table keeps every decoder happy
    std::vector<GifColorType> table(entries, GifColorType{0, 0, 0});
    for (size_t i = 0; i < pal.colours.size(); ++i)
        table[i] = GifColorType{GifByteType(qRed(pal.colours[i])), GifByteType(qGreen(pal.colours[i])),
                                GifByteType(qBlue(pal.colours[i]))};

    int error = 0;
    const QByteArray name = QFile::encodeName(path);
    GifFileType* gif = EGifOpenFileName(name.constData(), false, &error);
    if (!gif)
        throw RecipeError(
            QStringLiteral("%1: cannot create GIF: %2").arg(path, QString::fromUtf8(GifErrorString(error))));
    ColorMapObject* map = GifMakeMapObject(entries, table.data());
    auto fail = [&](const char* what) {
        GifFreeMapObject(map);
        int closeError = 0;
        EGifCloseFile(gif, &closeError);
        throw RecipeError(QStringLiteral("%1: GIF %2 failed: %3")
                              .arg(path, QString::fromUtf8(what), QString::fromUtf8(GifErrorString(gif->Error))));
    };
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, img.width(), img.height(), 8, 0, map) == GIF_ERROR) fail("screen descriptor");
    if (EGifPutImageDesc(gif, 0, 0, img.width(), img.height(), false, nullptr) == GIF_ERROR) fail("image descriptor");
    std::vector<GifPixelType> row(size_t(img.width()));
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) row[size_t(x)] = GifPixelType(nearest(pal, src[x] | 0xFF000000u));
        if (EGifPutLine(gif, row.data(), img.width()) == GIF_ERROR) fail("write line");
    }
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        throw RecipeError(
            QStringLiteral("%1: closing GIF failed: %2").arg(path, QString::fromUtf8(GifErrorString(error))));
}

}  // namespace

void writePicture(const QImage& image, Format format, const QString& path) {
    switch (format) {
        case Format::Gif:
            writeGif(image, path);
            return;
        case Format::Jpg:
            if (!image.convertToFormat(QImage::Format_RGB32).save(path, "JPEG", 90))
                throw RecipeError(QStringLiteral("%1: cannot write JPEG").arg(path));
            return;
        case Format::Bmp:
            if (!image.convertToFormat(QImage::Format_RGB888).save(path, "BMP"))
                throw RecipeError(QStringLiteral("%1: cannot write BMP").arg(path));
            return;
    }
}

}  // namespace picgen
