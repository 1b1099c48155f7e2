// window_art.h: the windows' supplied pictures (the start-up window's background and mark, the
// exam notice's banner), drawn at build time so no binary art lives in the repository.
#pragma once

#include <QImage>
#include <QSize>

namespace art {

QImage background();
QImage mark();
// The system's icon: the steering wheel on a blue tile. The installer places it as "ico.ico"
// and the desktop shortcut shows it.
QImage icon();

// The banner fills the notice's image box: 11985 x 2100 twips, 799 x 140 pixels at 96 dpi.
inline constexpr QSize bannerSize{799, 140};
// The width in banner pixels of the part that lies inside the notice's frame; beyond it the
// banner is plain white.
double bannerBandWidth();
QImage banner();

}  // namespace art
