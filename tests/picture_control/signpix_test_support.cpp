// Reference pictures come from picgen's files, not from the control's store, so that packing,
// embedding and reading are all between the two.
#include "signpix_test_support.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

#include "window_test_support.h"

namespace signpix_testing {

std::string pictureFile(int n) {
    for (const char* suffix : {"gif", "jpg", "bmp"}) {
        char name[32];
        std::snprintf(name, sizeof name, "/%03d.%s", n, suffix);
        std::string path = std::string(DRILLHALL_PICTURE_DIR) + name;
        if (QFileInfo::exists(QString::fromStdString(path))) return path;
    }
    return {};
}

QImage drawnPicture(int n) {
    return QImage(QString::fromStdString(pictureFile(n))).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::unique_ptr<forms::Form> hostWindow() {
    auto form = std::make_unique<forms::Form>("Host");
    form->setDesignSize(12000, 9000);
    form->setBorderStyle(0);
    form->Show(0);
    testing_helpers::pump();
    return form;
}

QImage screenOf(const forms::Control& control) {
    testing_helpers::pump();
    return control.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

double distanceFromStretched(const QImage& shot, const QImage& picture) {
    const QImage expected = picture.scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            QRgb a = shot.pixel(x, y), b = expected.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    return sum / (3.0 * shot.width() * shot.height());
}

int nonBackgroundPixels(const QImage& shot, const QRect& area) {
    const QRgb background = qRgb(239, 242, 243);
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) ++count;
    return count;
}

}  // namespace signpix_testing
