// The picture store packed at build time, carried inside the library.
#pragma once

#include <cstdint>
#include <span>

namespace signpix {

/// The image list's stored state as picpack wrote it from the drawn pictures.
std::span<const uint8_t> embeddedPictureStore();

}  // namespace signpix
