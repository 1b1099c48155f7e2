// ImageList1 of the control: the 207 pictures by position, read from the stored state when
// the control is made and decoded by Qt's image readers the first time each is shown.
#pragma once

#include <QImage>
#include <span>
#include <vector>

#include "signpix/picture_store.h"

namespace signpix {

/// The object model's "invalid picture", for a stored file no reader can decode.
inline constexpr int32_t kInvalidPicture = 481;

class ImageList {
public:
    /// Reads the whole stored state (see readPictureStore); `storedState` must outlive the list.
    explicit ImageList(std::span<const uint8_t> storedState);

    int count() const { return static_cast<int>(store_.pictures.size()); }
    const ListSettings& settings() const { return store_.settings; }
    /// The stored picture at position `n`; outside 1..count "index out of bounds" (35600).
    const StoredPicture& stored(int n) const;
    /// The picture at position `n` as drawn, decoded on first use and kept. The mask colour is
    /// not applied: it only matters when the list draws a picture transparently, and the
    /// control takes the picture itself.
    const QImage& picture(int n) const;

private:
    PictureStore store_;
    mutable std::vector<QImage> decoded_;
};

}  // namespace signpix
