// main.cpp: picgen's command line: draw all catalogue pictures into a folder, or build a
// contact sheet from a folder of drawn pictures.
#include "catalogue.h"
#include "contact_sheet.h"
#include "families.h"
#include "image_writers.h"
#include "paint_kit.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: picgen <catalogue.tsv> <outdir>\n"
                 "       picgen --sheet <catalogue.tsv> <picdir> <sheet.png>\n");
}

void say(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

int drawAll(const QString& cataloguePath, const QString& outDir) {
    using namespace picgen;
    const std::vector<Entry> entries = readCatalogue(cataloguePath);
    if (!QDir().mkpath(outDir)) throw RecipeError(QStringLiteral("%1: cannot create the output folder").arg(outDir));
    const QDir dir(outDir);
    for (const Entry& e : entries) {
        QImage img;
        try {
            img = drawPicture(e);
        } catch (const RecipeError& err) {
            throw RecipeError(
                QStringLiteral("%1:%2: picture %3: %4").arg(cataloguePath).arg(e.line).arg(e.number).arg(err.text()));
        }
        writePicture(img, e.format, dir.filePath(e.fileName()));
    }
    say(QStringLiteral("picgen: wrote %1 pictures to %2 (font: %3)")
            .arg(entries.size())
            .arg(outDir, cjkFamilyInUse().isEmpty() ? QStringLiteral("no CJK font found!") : cjkFamilyInUse()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 4 && args.at(0) == QStringLiteral("--sheet")) {
            const auto entries = picgen::readCatalogue(args.at(1));
            picgen::writeContactSheet(entries, args.at(2), args.at(3));
            say(QStringLiteral("picgen: contact sheet of %1 pictures written to %2")
                    .arg(entries.size())
                    .arg(args.at(3)));
            return 0;
        }
        if (args.size() == 2 && !args.at(0).startsWith(QStringLiteral("--"))) return drawAll(args.at(0), args.at(1));
        usage();
        return 2;
    } catch (const picgen::RecipeError& err) {
        say(QStringLiteral("picgen: error: %1").arg(err.text()));
        return 1;
    }
}
