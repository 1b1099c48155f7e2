// signpix_contact_sheet <out.png>: every picture as the control shows it (PosY 1..207 on a
// control in a window, read back from the screen), numbered, on one sheet to check by eye.
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

#include "forms/form.h"
#include "pncox_control.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: signpix_contact_sheet <out.png>\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    try {
        forms::Form host("Sheet");
        host.setDesignSize(6000, 4500);
        host.Show(0);
        auto pic = std::make_shared<signpix::PNCox>();
        host.place(pic, &host, "PNCox1");
        pic->move(0, 0, 161 * 15, 110 * 15);  // the pictures' own size, so none is scaled

        constexpr int kColumns = 12, kCellWidth = 171, kCellHeight = 134, kMargin = 5;
        const int rows = (signpix::kPictureCount + kColumns - 1) / kColumns;
        QImage sheet(kColumns * kCellWidth, rows * kCellHeight, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        QFont font;
        font.setPixelSize(13);
        p.setFont(font);
        for (int n = 1; n <= signpix::kPictureCount; ++n) {
            pic->put_PosY(static_cast<int16_t>(n));
            QApplication::processEvents();
            const QImage shot = pic->widget()->grab().toImage();
            const int x = ((n - 1) % kColumns) * kCellWidth + kMargin, y = ((n - 1) / kColumns) * kCellHeight + 2;
            p.drawImage(x, y, shot);
            p.setPen(Qt::black);
            p.drawText(QRect(x, y + shot.height(), shot.width(), kCellHeight - shot.height() - 2), Qt::AlignCenter,
                       QString::number(n));
        }
        p.end();
        if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
            std::fprintf(stderr, "signpix_contact_sheet: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "signpix_contact_sheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
