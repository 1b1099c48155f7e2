// likeness.cpp: the pixel comparison behind the look-alike check.
#include "likeness.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace picgen {

QImage likenessSample(const QImage& picture, const LikenessRule& rule) {
    return picture.convertToFormat(QImage::Format_RGB32)
        .scaled(rule.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

double differingShare(const QImage& sampleA, const QImage& sampleB, int channelThreshold) {
    if (sampleA.size() != sampleB.size() || sampleA.format() != QImage::Format_RGB32 ||
        sampleB.format() != QImage::Format_RGB32)
        throw std::invalid_argument("differingShare: samples of different size or format");
    const int w = sampleA.width(), h = sampleA.height();
    if (w == 0 || h == 0) return 0;
    long differing = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(sampleA.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(sampleB.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (std::abs(qRed(a[x]) - qRed(b[x])) > channelThreshold ||
                std::abs(qGreen(a[x]) - qGreen(b[x])) > channelThreshold ||
                std::abs(qBlue(a[x]) - qBlue(b[x])) > channelThreshold)
                ++differing;
        }
    }
    return double(differing) / (double(w) * h);
}

std::vector<PicturePair> closestPairs(const std::vector<QImage>& samples, std::size_t count, const LikenessRule& rule) {
    std::vector<PicturePair> pairs;
    for (std::size_t i = 0; i < samples.size(); ++i)
        for (std::size_t j = i + 1; j < samples.size(); ++j)
            pairs.push_back({i, j, differingShare(samples[i], samples[j], rule.channelThreshold)});
    const std::size_t kept = std::min(count, pairs.size());
    std::partial_sort(pairs.begin(), pairs.begin() + std::ptrdiff_t(kept), pairs.end(),
                      [](const PicturePair& a, const PicturePair& b) {
                          if (a.share != b.share) return a.share < b.share;
                          return a.first != b.first ? a.first < b.first : a.second < b.second;
                      });
    pairs.resize(kept);
    return pairs;
}

}  // namespace picgen
