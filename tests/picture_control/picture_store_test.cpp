// The image list's stored state: its byte layout, and the reader's refusal of every damaged or
// truncated store with an error that names the fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/error.h"
#include "signpix/picture_store.h"

namespace {

using Bytes = std::vector<uint8_t>;

void u32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Small stand-ins for picture files: the reader only looks at their signatures.
const Bytes kGif{'G', 'I', 'F', '8', '9', 'a', 1, 2, 3};
const Bytes kJpeg{0xFF, 0xD8, 0xFF, 0xE0, 9};
const Bytes kBmp{'B', 'M', 7, 7, 7, 7};

// Offsets in the store handBuilt() writes.
constexpr size_t kCountAt = 24, kPerPictureAt = 28, kSecondCountAt = 31, kRecord1At = 35;
constexpr size_t kRecord2At = kRecord1At + 12 + 9, kRecord3At = kRecord2At + 12 + 5;

// Written byte by byte from the documented layout, independently of the writer.
Bytes handBuilt() {
    Bytes b{'I', 'L', 's', 't'};
    u32(b, 1);         // version
    u32(b, 161);       // picture width
    u32(b, 110);       // picture height
    u32(b, 0xC0C0C0);  // mask colour
    u32(b, 1);         // use the mask colour
    u32(b, 3);
    b.insert(b.end(), 3, 0);
    u32(b, 3);
    const Bytes* files[] = {&kGif, &kJpeg, &kBmp};
    for (uint32_t n = 1; n <= 3; ++n) {
        u32(b, n);
        b.insert(b.end(), {'l', 't', 0, 0});
        u32(b, static_cast<uint32_t>(files[n - 1]->size()));
        b.insert(b.end(), files[n - 1]->begin(), files[n - 1]->end());
    }
    return b;
}

TEST(SignpixStoreLayout, TheWriterWritesTheDocumentedBytes) {
    EXPECT_EQ(signpix::writePictureStore({}, {kGif, kJpeg, kBmp}), handBuilt());
}

TEST(SignpixStoreLayout, TheReaderFindsSettingsAndEveryPictureWhole) {
    const Bytes store = handBuilt();
    auto read = signpix::readPictureStore(store);
    EXPECT_EQ(read.settings, (signpix::ListSettings{161, 110, 0xC0C0C0, true}));
    ASSERT_EQ(read.pictures.size(), 3u);
    const std::vector<std::pair<const Bytes*, signpix::PictureFormat>> expected{{&kGif, signpix::PictureFormat::Gif},
                                                                                {&kJpeg, signpix::PictureFormat::Jpeg},
                                                                                {&kBmp, signpix::PictureFormat::Bmp}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.pictures[i].number, i + 1);
        EXPECT_EQ(read.pictures[i].format, expected[i].second);
        EXPECT_EQ(Bytes(read.pictures[i].file.begin(), read.pictures[i].file.end()), *expected[i].first);
    }
}

TEST(SignpixStoreLayout, OtherSettingsAndAnEmptyListReadBack) {
    const signpix::ListSettings settings{32, 16, 0x00FF00, false};
    auto read = signpix::readPictureStore(signpix::writePictureStore(settings, {}));
    EXPECT_EQ(read.settings, settings);
    EXPECT_TRUE(read.pictures.empty());
}

struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
    const char* says;  // part of the error text
};

void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

class SignpixDamagedStore : public ::testing::TestWithParam<Damage> {};

TEST_P(SignpixDamagedStore, IsRefusedWithTheFaultNamed) {
    Bytes store = handBuilt();
    GetParam().apply(store);
    try {
        signpix::readPictureStore(store);
        FAIL() << "read a damaged store";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), signpix::kInvalidFileFormat);
        EXPECT_NE(e.text().find(GetParam().says), std::string::npos) << e.text();
        EXPECT_EQ(e.text().rfind("无效的文件格式", 0), 0u) << e.text();
        EXPECT_NE(e.text().find("(picture store: "), std::string::npos) << e.text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SignpixDamagedStore,
    ::testing::Values(
        Damage{"Empty", [](Bytes& b) { b.clear(); }, "settings need 24 bytes but the store has 0"},
        Damage{"ShortSettings", [](Bytes& b) { b.resize(10); }, "settings need 24 bytes but the store has 10"},
        Damage{"WrongMark", [](Bytes& b) { b[0] = 'X'; }, "not the state of an image list (starts 58 4c 73 74)"},
        Damage{"LaterVersion", [](Bytes& b) { put32(b, 4, 2); }, "version 2 is not 1"},
        Damage{"NoPictureWidth", [](Bytes& b) { put32(b, 8, 0); }, "picture size 0 x 110"},
        Damage{"HugePictureHeight", [](Bytes& b) { put32(b, 12, 0x10000); }, "picture size 161 x 65536"},
        Damage{"MaskNotRgb", [](Bytes& b) { put32(b, 16, 0x80000005); }, "mask colour &H80000005"},
        Damage{"UnknownFlags", [](Bytes& b) { put32(b, 20, 3); }, "unknown flags &H00000003"},
        Damage{"NoCount", [](Bytes& b) { b.resize(kCountAt); }, "the picture count needs 4 bytes but 0 remain"},
        Damage{"CountPastTheEnd", [](Bytes& b) { put32(b, kCountAt, 0xFFFFFFFF); },
               "picture count 4294967295 is more than the"},
        Damage{"PerPictureByteSet", [](Bytes& b) { b[kPerPictureAt + 1] = 5; }, "the byte of picture 2 is 5, not 0"},
        Damage{"SecondCountDiffers", [](Bytes& b) { put32(b, kSecondCountAt, 2); },
               "second picture count 2 differs from the first, 3"},
        Damage{"SecondCountCut", [](Bytes& b) { b.resize(kSecondCountAt + 2); },
               "the second picture count needs 4 bytes but 2 remain"},
        Damage{"RecordHeaderCut", [](Bytes& b) { b.resize(kRecord2At + 5); },
               "record 2 of 3 needs 12 bytes of header but 5 remain"},
        Damage{"MissingRecord", [](Bytes& b) { b.resize(kRecord3At); }, "record 3 of 3 needs 12 bytes"},
        Damage{"NumbersStartAtZero", [](Bytes& b) { put32(b, kRecord1At, 0); }, "record 1 is numbered 0"},
        Damage{"GapInNumbers", [](Bytes& b) { put32(b, kRecord2At, 3); },
               "record 2 is numbered 3 (numbers run 1..3 without gaps)"},
        Damage{"RepeatedNumber", [](Bytes& b) { put32(b, kRecord3At, 2); }, "record 3 is numbered 2"},
        Damage{"BadTag", [](Bytes& b) { b[kRecord2At + 5] = 'x'; }, "record 2 has the tag 6c 78 00 00"},
        Damage{"EmptyPicture", [](Bytes& b) { put32(b, kRecord1At + 8, 0); }, "record 1 holds an empty picture"},
        Damage{"LengthPastTheEnd", [](Bytes& b) { put32(b, kRecord3At + 8, 40000); },
               "record 3 says 40000 bytes but 6 remain"},
        Damage{"LengthSwallowsTheNextRecord", [](Bytes& b) { put32(b, kRecord1At + 8, 9 + 12); },
               "record 2 is numbered"},
        Damage{"NotAPictureFile", [](Bytes& b) { b[kRecord2At + 12] = 0; },
               "record 2 is no GIF, JPEG or BMP file (starts 00 d8 ff e0)"},
        Damage{"BytesAfterTheLastRecord", [](Bytes& b) { b.push_back(0); }, "1 bytes follow the last record"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SignpixStoreTruncation, EveryCutShortStoreIsRefused) {
    const Bytes whole = handBuilt();
    for (size_t n = 0; n < whole.size(); ++n) {
        // A copy of exactly n bytes, so that a read past the end is a read past the allocation.
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(signpix::readPictureStore(cut), rt::Error) << "cut to " << n << " bytes";
    }
}

TEST(SignpixFormatSignatures, SignaturesTellTheFormat) {
    using F = signpix::PictureFormat;
    struct Case {
        Bytes head;
        std::optional<F> format;
    };
    const Case cases[] = {
        {{'G', 'I', 'F', '8', '7', 'a'}, F::Gif},
        {{'G', 'I', 'F', '8', '9', 'a'}, F::Gif},
        {{0xFF, 0xD8, 0xFF}, F::Jpeg},
        {{'B', 'M'}, F::Bmp},
        {{'G', 'I', 'F', '8', '8', 'a'}, {}},
        {{'G', 'I', 'F'}, {}},
        {{0xFF, 0xD8}, {}},
        {{'B'}, {}},
        {{0x89, 'P', 'N', 'G', '\r', '\n'}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(signpix::sniffFormat(c.head), c.format) << c.head.size() << " bytes";
}

}  // namespace
