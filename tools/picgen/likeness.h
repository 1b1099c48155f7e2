// likeness.h: how alike two pictures look to a learner: both are scaled to one small size and
// the pixels that differ clearly in some colour channel are counted. The build refuses pictures
// that are too alike to tell apart.
#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>
#include <vector>

namespace picgen {

struct LikenessRule {
    QSize size{160, 120};         // both pictures are scaled to this size, aspect ratio ignored
    int channelThreshold = 40;    // a pixel differs when some channel differs by more than this
    double minimumShare = 0.005;  // pictures whose differing share is below this are too alike
};

// The picture as the comparison sees it: scaled to rule.size, 32-bit RGB.
QImage likenessSample(const QImage& picture, const LikenessRule& rule = {});

// Share (0..1) of pixels of two samples of equal size that differ by more than the threshold.
double differingShare(const QImage& sampleA, const QImage& sampleB, int channelThreshold);

struct PicturePair {
    std::size_t first = 0;  // indexes into the list given to closestPairs, first < second
    std::size_t second = 0;
    double share = 0;
};

// Every pair of samples ordered from the most alike; at most `count` pairs.
std::vector<PicturePair> closestPairs(const std::vector<QImage>& samples, std::size_t count,
                                      const LikenessRule& rule = {});

}  // namespace picgen
