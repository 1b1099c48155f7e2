// libFuzzer target for the picture store reader: any bytes either read as a store whose pictures
// lie inside the input, or fail with the platform's error; nothing else may happen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runtime/error.h"
#include "signpix/picture_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    try {
        const auto store = signpix::readPictureStore(input);
        uint32_t expected = 0;
        for (const auto& p : store.pictures) {
            if (p.number != ++expected || p.file.empty() || p.file.data() < data ||
                p.file.data() + p.file.size() > data + size || !signpix::sniffFormat(p.file))
                std::abort();
        }
        // What was read must write back to the very same bytes.
        std::vector<std::vector<uint8_t>> files;
        for (const auto& p : store.pictures) files.emplace_back(p.file.begin(), p.file.end());
        const auto again = signpix::writePictureStore(store.settings, files);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    } catch (const rt::Error& e) {
        if (e.number() != signpix::kInvalidFileFormat) std::abort();
    }
    return 0;
}
