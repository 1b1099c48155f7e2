// main.cpp: picgen's command line: draw all catalogue pictures into a folder, or build a
// contact sheet from a folder of drawn pictures.
#include "catalogue.h"
#include "contact_sheet.h"
#include "families.h"
#include "image_writers.h"
#include "likeness.h"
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

QString percent(double share) {
    return QString::number(share * 100, 'f', 2) + QStringLiteral(" %");
}

// A learner must be able to tell every two pictures apart; the closest pairs are printed on
// every run so that a pair drifting towards the limit is seen before it fails.
void checkLikeness(const std::vector<picgen::Entry>& entries, const std::vector<QImage>& samples) {
    using namespace picgen;
    const LikenessRule rule;
    const std::vector<PicturePair> pairs = closestPairs(samples, samples.size() * samples.size(), rule);
    QStringList shown, tooAlike;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const PicturePair& pair = pairs[i];
        if (i >= 5 && pair.share >= rule.minimumShare) break;
        const Entry& a = entries[pair.first];
        const Entry& b = entries[pair.second];
        const QString text = QStringLiteral("%1 %2 / %3 %4: %5")
                                 .arg(a.number)
                                 .arg(a.name)
                                 .arg(b.number)
                                 .arg(b.name, percent(pair.share));
        if (i < 5) shown << text;
        if (pair.share < rule.minimumShare) tooAlike << text;
    }
    say(QStringLiteral("picgen: closest pairs (share of pixels that differ at %1 x %2):\n  %3")
            .arg(rule.size.width())
            .arg(rule.size.height())
            .arg(shown.join(QStringLiteral("\n  "))));
    if (!tooAlike.isEmpty())
        throw RecipeError(QStringLiteral("pictures too alike to tell apart (fewer than %2 of their pixels differ): %1")
                              .arg(tooAlike.join(QStringLiteral("; ")), percent(rule.minimumShare)));
}

int drawAll(const QString& cataloguePath, const QString& outDir) {
    using namespace picgen;
    const std::vector<Entry> entries = readCatalogue(cataloguePath);
    if (!QDir().mkpath(outDir)) throw RecipeError(QStringLiteral("%1: cannot create the output folder").arg(outDir));
    const QDir dir(outDir);
    std::vector<QImage> samples;
    samples.reserve(entries.size());
    for (const Entry& e : entries) {
        QImage img;
        try {
            img = drawPicture(e);
        } catch (const RecipeError& err) {
            throw RecipeError(
                QStringLiteral("%1:%2: picture %3: %4").arg(cataloguePath).arg(e.line).arg(e.number).arg(err.text()));
        }
        writePicture(img, e.format, dir.filePath(e.fileName()));
        samples.push_back(likenessSample(img));
    }
    say(QStringLiteral("picgen: wrote %1 pictures to %2 (font: %3)")
            .arg(entries.size())
            .arg(outDir, cjkFamilyInUse().isEmpty() ? QStringLiteral("no CJK font found!") : cjkFamilyInUse()));
    checkLikeness(entries, samples);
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
