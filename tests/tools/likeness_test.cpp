// The look-alike measure of the question pictures: what counts as a differing pixel, how the
// pictures are brought to one size, and which pairs are reported first.
#include <gtest/gtest.h>

#include "likeness.h"

namespace {

using picgen::closestPairs;
using picgen::differingShare;
using picgen::likenessSample;

QImage filled(QSize size, QRgb colour) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A sample of the standard size with the first `count` pixels (row by row) set to `colour`.
QImage withPixels(int count, QRgb colour, QRgb ground = qRgb(255, 255, 255)) {
    QImage img = filled({160, 120}, ground);
    for (int i = 0; i < count; ++i) img.setPixel(i % 160, i / 160, colour);
    return img;
}

TEST(Likeness, IdenticalPicturesDifferInNoPixel) {
    const QImage a = withPixels(500, qRgb(20, 20, 20));
    EXPECT_EQ(differingShare(a, a, 40), 0.0);
}

TEST(Likeness, ShareIsTheFractionOfDifferingPixels) {
    const QImage ground = filled({160, 120}, qRgb(255, 255, 255));
    EXPECT_DOUBLE_EQ(differingShare(ground, withPixels(96, qRgb(0, 0, 0)), 40), 96.0 / 19200);
    EXPECT_DOUBLE_EQ(differingShare(withPixels(19200, qRgb(0, 0, 0)), ground, 40), 1.0);
}

TEST(Likeness, APixelDiffersOnlyWhenSomeChannelMovesByMoreThanTheThreshold) {
    struct Case {
        QRgb changed;
        bool differs;
    };
    const QRgb base = qRgb(100, 100, 100);
    const Case cases[] = {
        {qRgb(140, 100, 100), false}, {qRgb(60, 140, 140), false},  // exactly 40 in every channel
        {qRgb(141, 100, 100), true},  {qRgb(100, 59, 100), true},
        {qRgb(100, 100, 141), true},  {qRgb(130, 130, 130), false},  // small moves in all channels do not add up
    };
    for (const Case& c : cases) {
        const double share = differingShare(filled({160, 120}, base), filled({160, 120}, c.changed), 40);
        EXPECT_EQ(share, c.differs ? 1.0 : 0.0) << std::hex << c.changed;
    }
}

TEST(Likeness, SamplesHaveTheComparisonSizeWhateverThePictureShape) {
    QImage indexed = filled({161, 110}, qRgb(255, 198, 26)).convertToFormat(QImage::Format_Indexed8);
    for (const QImage& picture : {filled({400, 100}, qRgb(0, 0, 0)), indexed, filled({80, 240}, qRgb(1, 2, 3))}) {
        const QImage s = likenessSample(picture);
        EXPECT_EQ(s.size(), QSize(160, 120));
        EXPECT_EQ(s.format(), QImage::Format_RGB32);
    }
    EXPECT_EQ(likenessSample(indexed).pixel(80, 60), qRgb(255, 198, 26));
}

TEST(Likeness, SamplesOfDifferentSizesAreRefused) {
    EXPECT_THROW(differingShare(filled({160, 120}, 0), filled({160, 121}, 0), 40), std::invalid_argument);
}

TEST(Likeness, ClosestPairsComeFirstAndNameTheirPictures) {
    const std::vector<QImage> samples = {
        withPixels(0, 0),                 // 0: plain white
        withPixels(4000, qRgb(0, 0, 0)),  // 1
        withPixels(60, qRgb(0, 0, 0)),    // 2: nearly plain white
        withPixels(4200, qRgb(0, 0, 0)),  // 3: close to 1
    };
    const auto pairs = closestPairs(samples, 3);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].first, 0u);
    EXPECT_EQ(pairs[0].second, 2u);
    EXPECT_DOUBLE_EQ(pairs[0].share, 60.0 / 19200);
    EXPECT_EQ(pairs[1].first, 1u);
    EXPECT_EQ(pairs[1].second, 3u);
    EXPECT_DOUBLE_EQ(pairs[1].share, 200.0 / 19200);
    EXPECT_LE(pairs[1].share, pairs[2].share);
    EXPECT_EQ(closestPairs(samples, 100).size(), 6u);
    EXPECT_TRUE(closestPairs({samples[0]}, 5).empty());
}

TEST(Likeness, TheRuleFailsPicturesThatDifferInUnderHalfAPercent) {
    const picgen::LikenessRule rule;
    const QImage ground = withPixels(0, 0);
    EXPECT_LT(differingShare(ground, withPixels(95, qRgb(0, 0, 0)), rule.channelThreshold), rule.minimumShare);
    EXPECT_GE(differingShare(ground, withPixels(96, qRgb(0, 0, 0)), rule.channelThreshold), rule.minimumShare);
}

}  // namespace
