// The exam notice's banner: its image box runs past the notice's frame, so everything the
// banner draws beyond the frame's edge must be the window's plain white.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "forms/pam_picture.h"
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

TEST_F(WindowArt, TheStartUpPicturesReadBackPixelForPixelAsDrawn) {
    QTemporaryDir folder;
    const QImage back = art::background(), mark = art::mark();
    const QString backPath = folder.filePath(QStringLiteral("back.pam"));
    const QString markPath = folder.filePath(QStringLiteral("mark.pam"));
    ASSERT_TRUE(forms::writePamPicture(back, backPath));
    ASSERT_TRUE(forms::writePamPicture(mark, markPath));
    // The formats a PNG of each decodes to, and the same pixels, alpha included.
    EXPECT_EQ(forms::readPamPicture(backPath), back.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(forms::readPamPicture(markPath), mark.convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(forms::readPamPicture(folder.filePath(QStringLiteral("missing.pam"))).isNull());
}

}  // namespace
