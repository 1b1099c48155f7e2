// artgen: writes the windows' supplied pictures into the program folder at build time.
//   artgen <output folder>
#include "forms/pam_picture.h"
#include "window_art.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: artgen <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The start-up window's pictures are read before anything else is on the screen: uncompressed.
    if (!forms::writePamPicture(art::background(), out + QStringLiteral("/start_back.pam")) ||
        !forms::writePamPicture(art::mark(), out + QStringLiteral("/start_mark.pam")) ||
        !art::banner().save(out + QStringLiteral("/notice_banner.png")) ||
        !art::icon().save(out + QStringLiteral("/ico.ico"), "ICO")) {
        std::fprintf(stderr, "artgen: cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
