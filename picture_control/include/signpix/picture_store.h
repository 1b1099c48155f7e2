// The image list's stored state: the list's settings, then every picture file whole, in
// picture-number order. picpack writes it at build time and the control reads it once per
// instance. No Qt here, so that the packer needs no window system and the reader can be fuzzed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace signpix {

/// The error number of a damaged store: the object model's "invalid file format".
inline constexpr int32_t kInvalidFileFormat = 321;

/// Layout of the list's own settings at the start of the store (all little-endian):
///   0  'I','L','s','t'     marks the state of an image list
///   4  u32 version         kStoreVersion
///   8  u32 image width     nominal picture size, pixels
///  12  u32 image height
///  16  u32 mask colour     colour number &H00BBGGRR
///  20  u32 flags           bit 0: use the mask colour
/// followed by the pictures: count, one byte per picture (0), count again, then per picture its
/// number, the tag 'l','t',0,0, the length and the picture file.
inline constexpr uint32_t kStoreVersion = 1;
inline constexpr size_t kSettingsSize = 24;
inline constexpr size_t kRecordHeaderSize = 12;
inline constexpr uint32_t kFlagUseMaskColor = 1;

struct ListSettings {
    uint32_t imageWidth = 161;
    uint32_t imageHeight = 110;
    uint32_t maskColor = 0xC0C0C0;  // RGB(192, 192, 192)
    bool useMaskColor = true;
    bool operator==(const ListSettings&) const = default;
};

/// What a picture file is, told by its first bytes (the record itself does not say).
enum class PictureFormat { Gif, Jpeg, Bmp };

struct StoredPicture {
    uint32_t number;
    PictureFormat format;
    std::span<const uint8_t> file;  ///< the whole picture file, a view into the store
};

struct PictureStore {
    ListSettings settings;
    std::vector<StoredPicture> pictures;  ///< pictures[i].number == i + 1
};

/// Reads a whole store. The pictures are views into `bytes`, which must outlive the result.
/// Every count and length is checked against the bytes there are; anything wrong raises
/// kInvalidFileFormat with a text naming the first fault ("picture store: record 12 ...").
PictureStore readPictureStore(std::span<const uint8_t> bytes);

/// Writes a store holding `files` as pictures 1, 2, ... in that order.
std::vector<uint8_t> writePictureStore(const ListSettings& settings, const std::vector<std::vector<uint8_t>>& files);

/// The format of a picture file by its signature, or nothing for anything else.
std::optional<PictureFormat> sniffFormat(std::span<const uint8_t> file);

/// "GIF", "JPEG", "BMP": also the format names Qt's image readers take.
const char* formatName(PictureFormat format);

}  // namespace signpix
