// signpix_store_fuzz_seeds <dir>: writes a few small valid stores for the fuzz target to start
// from, so that it begins past the mark and the counts instead of guessing them.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "signpix/picture_store.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: signpix_store_fuzz_seeds <dir>\n");
        return 2;
    }
    using Files = std::vector<std::vector<uint8_t>>;
    const std::vector<uint8_t> gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
    const std::vector<uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 0xFF, 0xD9};
    const std::vector<uint8_t> bmp{'B', 'M', 30, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0};
    const std::vector<std::pair<std::string, Files>> seeds{
        {"empty", {}}, {"one", {gif}}, {"three", {gif, jpeg, bmp}}, {"five", {bmp, bmp, gif, jpeg, gif}}};
    for (const auto& [name, files] : seeds) {
        const auto bytes = signpix::writePictureStore({}, files);
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return 1;
    }
    return 0;
}
