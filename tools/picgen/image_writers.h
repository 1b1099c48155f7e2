// image_writers.h: writes a drawn picture as GIF (through giflib, with an 8-bit palette fitted
// to the picture), JPEG (quality 90) or BMP (through Qt).
#pragma once

#include "catalogue.h"

#include <QImage>

namespace picgen {

// Throws RecipeError naming the file on failure.
void writePicture(const QImage& image, Format format, const QString& path);

}  // namespace picgen
