// ImageList1 as the library carries it: the 207 files picgen drew, in catalogue order, and
// Qt's readers decoding each of the three formats.
#include <gtest/gtest.h>

#include <QFile>

#include "embedded_pictures.h"
#include "image_list.h"
#include "runtime/error.h"
#include "signpix/pncox.h"
#include "signpix_test_support.h"

namespace {

using namespace signpix_testing;
using signpix::PictureFormat;

TEST(SignpixImageList, HoldsEveryDrawnPictureByteForByteAtItsNumber) {
    signpix::ImageList list(signpix::embeddedPictureStore());
    ASSERT_EQ(list.count(), signpix::kPictureCount);
    EXPECT_EQ(list.settings(), (signpix::ListSettings{161, 110, 0xC0C0C0, true}));
    for (int n = 1; n <= list.count(); ++n) {
        QFile file(QString::fromStdString(pictureFile(n)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "picture " << n << " was not drawn";
        const QByteArray drawn = file.readAll();
        const auto& stored = list.stored(n);
        EXPECT_EQ(stored.number, static_cast<uint32_t>(n));
        EXPECT_EQ(
            QByteArray(reinterpret_cast<const char*>(stored.file.data()), static_cast<qsizetype>(stored.file.size())),
            drawn)
            << "picture " << n;
        const bool suffixMatches =
            file.fileName().endsWith(QLatin1String(stored.format == PictureFormat::Gif    ? ".gif"
                                                   : stored.format == PictureFormat::Jpeg ? ".jpg"
                                                                                          : ".bmp"));
        EXPECT_TRUE(suffixMatches) << file.fileName().toStdString();
    }
}

TEST(SignpixImageList, OnePictureOfEachFormatDecodesAsTheDrawnFile) {
    signpix::ImageList list(signpix::embeddedPictureStore());
    for (PictureFormat format : {PictureFormat::Gif, PictureFormat::Jpeg, PictureFormat::Bmp}) {
        int n = 1;
        while (n <= list.count() && list.stored(n).format != format) ++n;
        ASSERT_LE(n, list.count()) << "no " << signpix::formatName(format) << " picture in the list";
        const QImage& decoded = list.picture(n);
        ASSERT_FALSE(decoded.isNull()) << signpix::formatName(format);
        EXPECT_EQ(decoded.size(), QSize(161, 110)) << signpix::formatName(format);
        EXPECT_EQ(decoded, drawnPicture(n)) << signpix::formatName(format);
    }
}

TEST(SignpixImageList, PositionsOutsideTheListAreOutOfBounds) {
    signpix::ImageList list(signpix::embeddedPictureStore());
    for (int n : {0, -1, 208, 100000}) {
        try {
            list.picture(n);
            ADD_FAILURE() << n << " was found";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), rt::kIndexOutOfBounds) << n;
        }
    }
}

TEST(SignpixImageListDecoding, AStoredFileNoReaderCanDecodeIsAnInvalidPicture) {
    // A GIF signature with nothing after it passes the store but not the reader.
    const std::vector<uint8_t> store =
        signpix::writePictureStore({}, {{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0}});
    signpix::ImageList list(store);
    try {
        list.picture(1);
        ADD_FAILURE() << "decoded a broken GIF";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), signpix::kInvalidPicture);
        EXPECT_EQ(e.text().rfind("无效图片", 0), 0u) << e.text();
        EXPECT_NE(e.text().find("picture 1 (GIF, 13 bytes)"), std::string::npos) << e.text();
    }
}

}  // namespace
