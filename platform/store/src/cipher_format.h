// The bank file format, fixed here and nowhere else, and the one place that creates files and
// opens them afresh: what a file's first page shows before any key is tried, the keying of a
// handle, and the reads that tell a wrong password from a damaged file.
#pragma once

#include <array>
#include <cstddef>
#include <string>

struct sqlite3;

namespace store {

// The key derivation and the page size of the format; the cipher's settings are spelled out in
// cipher_format.cpp.
constexpr int kKdfIterations = 64000;
constexpr size_t kKeyBytes = 32;
constexpr size_t kSaltBytes = 16;
constexpr long kPageBytes = 1024;

using Salt = std::array<unsigned char, kSaltBytes>;

// What a file's size and first page say before any key is tried.
struct FileLook {
    long size = 0;
    bool plainHeader = false;  // an unencrypted database ("SQLite format 3")
    Salt salt{};
    std::string firstPage;  // its raw bytes, as far as the file has them
};

// The raw bytes of a file's first page; "" when it cannot be read.
std::string firstPageOf(const std::string& path);

FileLook lookAt(const std::string& path, long size);

// A new handle on the file `look` was taken of, keyed with `password` (empty: unencrypted) in
// the bank format and waiting at locks, having read nothing yet. A file whose shape cannot be a
// bank fails before the library sees it.
sqlite3* openFile(const std::string& path, const FileLook& look, const std::string& password);

// Reads the file through a handle from openFile() now, so that a wrong password fails here
// rather than at the first query; on failure the handle is closed.
void readFirstPages(sqlite3* db, const std::string& path, const FileLook& look);

}  // namespace store
