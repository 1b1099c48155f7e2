// picture.cpp: maps a recipe family name to its drawing function and checks that every option
// of the recipe was understood.
#include "families.h"

#include <QHash>

namespace picgen {

QImage drawPicture(const Entry& entry) {
    using Fn = QImage (*)(const Recipe&);
    static const QHash<QString, Fn> families = {
        {QStringLiteral("tri_warning"), drawTriWarning},
        {QStringLiteral("circle_prohib"), drawCircleProhib},
        {QStringLiteral("stop_octagon"), drawStopOctagon},
        {QStringLiteral("yield_triangle"), drawYieldTriangle},
        {QStringLiteral("no_entry"), drawNoEntry},
        {QStringLiteral("speed_limit"), drawSpeedLimit},
        {QStringLiteral("speed_end"), drawSpeedEnd},
        {QStringLiteral("end_prohib"), drawEndProhib},
        {QStringLiteral("no_parking"), drawNoParking},
        {QStringLiteral("circle_mand"), drawCircleMand},
        {QStringLiteral("min_speed"), drawMinSpeed},
        {QStringLiteral("rect_mand"), drawRectMand},
        {QStringLiteral("guide"), drawGuide},
        {QStringLiteral("marking"), drawMarking},
        {QStringLiteral("signal"), drawSignal},
        {QStringLiteral("police"), drawPolice},
        {QStringLiteral("lamp"), drawLamp},
        {QStringLiteral("scene"), drawScene},
    };
    const Recipe& r = entry.recipe;
    const auto it = families.constFind(r.family());
    if (it == families.cend()) throw RecipeError(QStringLiteral("unknown recipe family '%1'").arg(r.family()));
    QImage img = (*it)(r);
    const QStringList unused = r.unusedOptions();
    if (!unused.isEmpty())
        throw RecipeError(
            QStringLiteral("recipe '%1' does not understand: %2").arg(r.family(), unused.join(QStringLiteral(", "))));
    return img;
}

}  // namespace picgen
