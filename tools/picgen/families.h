// families.h: one drawing function per recipe family, and drawPicture() which picks the family
// named by a catalogue entry's recipe.
#pragma once

#include "catalogue.h"

#include <QImage>

namespace picgen {

// Signs (sign_families.cpp)
QImage drawTriWarning(const Recipe& r);
QImage drawCircleProhib(const Recipe& r);
QImage drawStopOctagon(const Recipe& r);
QImage drawYieldTriangle(const Recipe& r);
QImage drawNoEntry(const Recipe& r);
QImage drawSpeedLimit(const Recipe& r);
QImage drawSpeedEnd(const Recipe& r);
QImage drawEndProhib(const Recipe& r);
QImage drawNoParking(const Recipe& r);
QImage drawCircleMand(const Recipe& r);
QImage drawMinSpeed(const Recipe& r);
QImage drawRectMand(const Recipe& r);
QImage drawGuide(const Recipe& r);

// Everything that is not a sign plate (scene_families.cpp)
QImage drawMarking(const Recipe& r);
QImage drawSignal(const Recipe& r);
QImage drawPolice(const Recipe& r);
QImage drawLamp(const Recipe& r);
QImage drawScene(const Recipe& r);

// Draws the picture of one entry; throws RecipeError for an unknown family, symbol or option.
QImage drawPicture(const Entry& entry);

}  // namespace picgen
