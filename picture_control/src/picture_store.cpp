// Reading and writing the image list's stored state. The reader trusts nothing it reads: the
// state comes from a file inside a library that can be damaged on disc like any other.
#include "signpix/picture_store.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "runtime/error.h"

namespace signpix {

namespace {

constexpr std::array<uint8_t, 4> kMagic{'I', 'L', 's', 't'};
constexpr std::array<uint8_t, 4> kPictureTag{'l', 't', 0, 0};

// The learner reads the Chinese text; the fault follows for a developer.
[[noreturn]] void damaged(const std::string& what) {
    throw rt::Error(kInvalidFileFormat, "无效的文件格式：图片库已损坏。 (picture store: " + what + ")");
}

std::string hexBytes(std::span<const uint8_t> bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size() && i < 4; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02x", bytes[i]);
        if (i) out += ' ';
        out += b;
    }
    return out.empty() ? "nothing" : out;
}

std::string hex32(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "&H%08X", v);
    return b;
}

/// A read position that can only move over bytes it has checked are there.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t remaining() const { return bytes_.size() - pos_; }
    size_t position() const { return pos_; }

    /// Reads a u32; `what` names the field in the error when the store ends first.
    uint32_t u32(const std::string& what) {
        auto b = take(4, what);
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
    }
    std::span<const uint8_t> take(size_t n, const std::string& what) {
        if (n > remaining())
            damaged(what + " needs " + std::to_string(n) + " bytes but " + std::to_string(remaining()) + " remain");
        auto s = bytes_.subspan(pos_, n);
        pos_ += n;
        return s;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::optional<PictureFormat> sniffFormat(std::span<const uint8_t> f) {
    auto starts = [&](std::initializer_list<uint8_t> sig) {
        if (f.size() < sig.size()) return false;
        size_t i = 0;
        for (uint8_t b : sig)
            if (f[i++] != b) return false;
        return true;
    };
    if (starts({'G', 'I', 'F', '8', '7', 'a'}) || starts({'G', 'I', 'F', '8', '9', 'a'})) return PictureFormat::Gif;
    if (starts({0xFF, 0xD8, 0xFF})) return PictureFormat::Jpeg;
    if (starts({'B', 'M'})) return PictureFormat::Bmp;
    return std::nullopt;
}

const char* formatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Gif:
            return "GIF";
        case PictureFormat::Jpeg:
            return "JPEG";
        case PictureFormat::Bmp:
            return "BMP";
    }
    return "?";
}

PictureStore readPictureStore(std::span<const uint8_t> bytes) {
    if (bytes.size() < kSettingsSize)
        damaged("the list's settings need " + std::to_string(kSettingsSize) + " bytes but the store has " +
                std::to_string(bytes.size()));
    Cursor in(bytes);
    auto magic = in.take(kMagic.size(), "the mark");
    if (!std::equal(magic.begin(), magic.end(), kMagic.begin()))
        damaged("not the state of an image list (starts " + hexBytes(magic) + ")");
    PictureStore store;
    if (uint32_t v = in.u32("the version"); v != kStoreVersion)
        damaged("version " + std::to_string(v) + " is not " + std::to_string(kStoreVersion));
    store.settings.imageWidth = in.u32("the picture width");
    store.settings.imageHeight = in.u32("the picture height");
    if (store.settings.imageWidth == 0 || store.settings.imageHeight == 0 || store.settings.imageWidth > 0xFFFF ||
        store.settings.imageHeight > 0xFFFF)
        damaged("picture size " + std::to_string(store.settings.imageWidth) + " x " +
                std::to_string(store.settings.imageHeight) + " is out of range");
    store.settings.maskColor = in.u32("the mask colour");
    if (store.settings.maskColor > 0xFFFFFF)
        damaged("mask colour " + hex32(store.settings.maskColor) + " is not an RGB colour");
    uint32_t flags = in.u32("the flags");
    if (flags & ~kFlagUseMaskColor) damaged("unknown flags " + hex32(flags));
    store.settings.useMaskColor = (flags & kFlagUseMaskColor) != 0;

    const uint32_t count = in.u32("the picture count");
    // One byte per picture follows, so a count larger than what is left cannot be right; this
    // check also keeps a damaged count from reserving gigabytes below.
    if (count > in.remaining())
        damaged("the picture count " + std::to_string(count) + " is more than the " + std::to_string(in.remaining()) +
                " bytes that remain");
    auto perPicture = in.take(count, "the per-picture bytes");
    for (size_t i = 0; i < perPicture.size(); ++i)
        if (perPicture[i] != 0)
            damaged("the byte of picture " + std::to_string(i + 1) + " is " + std::to_string(perPicture[i]) +
                    ", not 0");
    if (uint32_t again = in.u32("the second picture count"); again != count)
        damaged("the second picture count " + std::to_string(again) + " differs from the first, " +
                std::to_string(count));

    store.pictures.reserve(count);
    for (uint32_t i = 1; i <= count; ++i) {
        const std::string record = "record " + std::to_string(i);
        if (in.remaining() < kRecordHeaderSize)
            damaged(record + " of " + std::to_string(count) + " needs " + std::to_string(kRecordHeaderSize) +
                    " bytes of header but " + std::to_string(in.remaining()) + " remain");
        uint32_t number = in.u32(record);
        if (number != i)
            damaged(record + " is numbered " + std::to_string(number) + " (numbers run 1.." + std::to_string(count) +
                    " without gaps)");
        auto tag = in.take(kPictureTag.size(), record);
        if (!std::equal(tag.begin(), tag.end(), kPictureTag.begin()))
            damaged(record + " has the tag " + hexBytes(tag) + ", not 6c 74 00 00");
        uint32_t length = in.u32(record);
        if (length == 0) damaged(record + " holds an empty picture");
        if (length > in.remaining())
            damaged(record + " says " + std::to_string(length) + " bytes but " + std::to_string(in.remaining()) +
                    " remain");
        auto file = in.take(length, record);
        auto format = sniffFormat(file);
        if (!format) damaged(record + " is no GIF, JPEG or BMP file (starts " + hexBytes(file) + ")");
        store.pictures.push_back({number, *format, file});
    }
    if (in.remaining() != 0) damaged(std::to_string(in.remaining()) + " bytes follow the last record");
    return store;
}

std::vector<uint8_t> writePictureStore(const ListSettings& settings, const std::vector<std::vector<uint8_t>>& files) {
    std::vector<uint8_t> out(kMagic.begin(), kMagic.end());
    putU32(out, kStoreVersion);
    putU32(out, settings.imageWidth);
    putU32(out, settings.imageHeight);
    putU32(out, settings.maskColor);
    putU32(out, settings.useMaskColor ? kFlagUseMaskColor : 0);
    const auto count = static_cast<uint32_t>(files.size());
    putU32(out, count);
    out.insert(out.end(), count, 0);
    putU32(out, count);
    uint32_t number = 0;
    for (const auto& file : files) {
        putU32(out, ++number);
        out.insert(out.end(), kPictureTag.begin(), kPictureTag.end());
        putU32(out, static_cast<uint32_t>(file.size()));
        out.insert(out.end(), file.begin(), file.end());
    }
    return out;
}

}  // namespace signpix
