// What the picture control's tests share: the pictures as picgen drew them, a host window, and
// reading back what the control put on the screen.
#pragma once

#include <QImage>
#include <memory>
#include <string>

#include "forms/form.h"

namespace signpix_testing {

inline constexpr int64_t kBackground = 0xF3F2EF;  // RGB(239, 242, 243) as a colour number

/// The file picgen drew for picture `n` ("…/pictures/007.gif").
std::string pictureFile(int n);
/// That file decoded on its own, as the reference for what the control shows.
QImage drawnPicture(int n);

/// A shown window to place controls in, large enough for every size the tests use.
std::unique_ptr<forms::Form> hostWindow();

/// The control's pixels as they are on the screen.
QImage screenOf(const forms::Control& control);

/// How far `shot` is from `picture` stretched to exactly the shot's size: the mean difference
/// per colour channel (0..255).
double distanceFromStretched(const QImage& shot, const QImage& picture);

/// Pixels of the rectangle that are not the control's background colour.
int nonBackgroundPixels(const QImage& shot, const QRect& area);

}  // namespace signpix_testing
