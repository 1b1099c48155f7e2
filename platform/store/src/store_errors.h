// The store's failures in its own numbers and words, Chinese first with what the library
// underneath said after it, shared by the units that open files and those that run queries.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

namespace store {

[[noreturn]] void fail(int32_t number, const std::string& text);

// The Chinese text first, then what the library underneath said, for a developer.
std::string withDetail(const std::string& chinese, const std::string& detail);

[[noreturn]] void failUnrecognized(const std::string& path, const std::string& detail);
[[noreturn]] void failLocked(const std::string& path, const std::string& detail);

// The library's failure on `db` in the store's numbers and words.
[[noreturn]] void failFrom(sqlite3* db);

}  // namespace store
