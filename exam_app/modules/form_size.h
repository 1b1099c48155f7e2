// The layout engine and the small window procedures every set-up window uses: windows are
// designed at one size, shown maximised, and scale their controls in proportion.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form.h"

namespace vq {

/// The inner size recorded by the most recent RecordLayout of any window. Each window also
/// keeps its own base and scales against that, so a window shown again, or resized after
/// another window loaded, lays out as it did the first time.
struct BaseSizeType {
    int32_t width = 0;
    int32_t height = 0;
};
extern BaseSizeType BaseSize;

/// Records the window's inner size as the base and every control's geometry in its Tag.
void RecordLayout(forms::Form& window);
/// Moves and sizes every control in proportion to the window's inner size against its base.
void ScaleLayout(forms::Form& window);
/// Records the geometry of a control placed at the window's present scale (a cell made at run
/// time), so that later rescales keep it in proportion.
void RecordScaled(forms::Form& window, forms::Control& control);
/// The program's caption, maximised, white.
void SetupWindow(forms::Form& window);
/// Closes the first window, then shows the second (1 modal, 0 modeless).
void UnloadAndShow(forms::Form& first, forms::Form& second, int modality);
/// A normal file exists at the path (not a folder, not hidden).
bool FileExists(const std::string& path);

/// The caption every window carries, with the edition after it.
std::string ProgramCaption();

}  // namespace vq
