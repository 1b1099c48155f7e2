// picpack <catalogue.tsv> <picture dir> <out.bin>: writes the image list's stored state from the
// pictures picgen drew, numbers and formats as the catalogue gives them. Any missing or
// mislabelled picture stops the build here rather than showing as a blank in an exam.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/error.h"
#include "signpix/picture_store.h"

namespace {

namespace fs = std::filesystem;

struct CatalogueLine {
    int line;
    int number;
    std::string suffix;  // gif, jpg, bmp: the file's name ends so
    signpix::PictureFormat format;
};

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what);
}

std::vector<CatalogueLine> readCatalogue(const fs::path& path) {
    std::ifstream in(path);
    if (!in) fail(path.string() + ": cannot be read");
    std::vector<CatalogueLine> entries;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (line == 1 || text.empty()) continue;  // the header names the columns
        // number <tab> format [<tab> what the picture shows ...]
        const auto tab1 = text.find('\t');
        if (tab1 == std::string::npos) fail(path.string() + ":" + std::to_string(line) + ": needs number and format");
        const auto tab2 = text.find('\t', tab1 + 1);
        std::string number = text.substr(0, tab1),
                    format = text.substr(tab1 + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab1 - 1);
        CatalogueLine e{line, 0, format, signpix::PictureFormat::Gif};
        try {
            size_t used = 0;
            e.number = std::stoi(number, &used);
            if (used != number.size()) throw std::invalid_argument(number);
        } catch (const std::exception&) {
            fail(path.string() + ":" + std::to_string(line) + ": \"" + number + "\" is not a picture number");
        }
        if (format == "gif")
            e.format = signpix::PictureFormat::Gif;
        else if (format == "jpg")
            e.format = signpix::PictureFormat::Jpeg;
        else if (format == "bmp")
            e.format = signpix::PictureFormat::Bmp;
        else
            fail(path.string() + ":" + std::to_string(line) + ": format \"" + format + "\" is not gif, jpg or bmp");
        // The list finds pictures by position, so the numbers must be the positions.
        if (e.number != static_cast<int>(entries.size()) + 1)
            fail(path.string() + ":" + std::to_string(line) + ": picture " + std::to_string(e.number) +
                 " where picture " + std::to_string(entries.size() + 1) + " belongs");
        entries.push_back(e);
    }
    if (entries.empty()) fail(path.string() + ": lists no pictures");
    return entries;
}

std::vector<uint8_t> readFile(const fs::path& path, const CatalogueLine& e) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path.string() + ": missing (picture " + std::to_string(e.number) + ", catalogue line " +
             std::to_string(e.line) + ")");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: picpack <catalogue.tsv> <picture dir> <out.bin>\n");
        return 2;
    }
    const fs::path catalogue = argv[1], pictures = argv[2], out = argv[3];
    try {
        std::vector<std::vector<uint8_t>> files;
        for (const auto& e : readCatalogue(catalogue)) {
            char name[32];
            std::snprintf(name, sizeof name, "%03d.%s", e.number, e.suffix.c_str());
            const fs::path file = pictures / name;
            auto bytes = readFile(file, e);
            auto found = signpix::sniffFormat(bytes);
            if (!found)
                fail(file.string() + ": not a GIF, JPEG or BMP file (catalogue line " + std::to_string(e.line) + ")");
            if (*found != e.format)
                fail(file.string() + ": holds " + signpix::formatName(*found) + " but the catalogue (line " +
                     std::to_string(e.line) + ") says " + signpix::formatName(e.format));
            files.push_back(std::move(bytes));
        }
        auto store = signpix::writePictureStore(signpix::ListSettings{}, files);
        // Checked as the control will read it, then written under a temporary name so that a
        // failed run never leaves a half store for the next build to embed.
        (void)signpix::readPictureStore(store);
        const fs::path partial = out.string() + ".partial";
        {
            std::ofstream o(partial, std::ios::binary | std::ios::trunc);
            o.write(reinterpret_cast<const char*>(store.data()), static_cast<std::streamsize>(store.size()));
            if (!o.flush()) fail(partial.string() + ": cannot be written");
        }
        fs::rename(partial, out);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "picpack: %s\n", e.what());
        return 1;
    }
}
