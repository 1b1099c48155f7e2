// The exam notice's banner: its image box runs past the notice's frame, so everything the
// banner draws beyond the frame's edge must be the window's plain white.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cmath>
#include <memory>

#include "window_art.h"

namespace {

class WindowArt : public testing::Test {
protected:
    // Text drawing needs the application object; one for the whole suite.
    static void SetUpTestSuite() {
        if (QGuiApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "window_art_test";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QGuiApplication>(argc, argv);
        }
    }
    static void TearDownTestSuite() { app_.reset(); }
    static std::unique_ptr<QGuiApplication> app_;
};
std::unique_ptr<QGuiApplication> WindowArt::app_;

TEST_F(WindowArt, TheBannerEndsAtTheFramesEdgeAndIsPlainWhiteBeyondIt) {
    // The frame is 8090 twips wide, the image box 11985: 539.3 of the banner's 799 pixels.
    EXPECT_NEAR(art::bannerBandWidth(), 539.3, 0.1);
    const QImage banner = art::banner();
    ASSERT_EQ(banner.size(), art::bannerSize);
    const int firstOutside = int(std::ceil(art::bannerBandWidth()));
    int notWhite = 0;
    for (int y = 0; y < banner.height(); ++y)
        for (int x = firstOutside; x < banner.width(); ++x)
            if (banner.pixel(x, y) != qRgb(255, 255, 255)) ++notWhite;
    EXPECT_EQ(notWhite, 0);
}

TEST_F(WindowArt, TheBannersBandFillsTheFrameUpToItsEdge) {
    const QImage banner = art::banner();
    const int lastInside = int(art::bannerBandWidth()) - 1;
    for (int y : {0, banner.height() / 2, banner.height() - 1}) {
        EXPECT_NE(banner.pixel(0, y), qRgb(255, 255, 255)) << "left edge, row " << y;
        EXPECT_NE(banner.pixel(lastInside, y), qRgb(255, 255, 255)) << "frame edge, row " << y;
    }
}

}  // namespace
