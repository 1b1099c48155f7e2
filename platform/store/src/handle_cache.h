// Closed handles kept, with their page caches, for the next open of the same file: every page
// read afresh would be decrypted and its seal checked again. A kept handle is taken again only
// for the very same file, unwritten since, and the same key.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "cipher_format.h"
#include "key_cache.h"
#include "store/store.h"

namespace store {

// The file's status, or a test's stand-in for it (store_seams.h).
int statFile(const std::string& path, struct stat* st);

// Where a file lies, how long it is and when it last changed, as far as its times say. Any
// difference shows another file or a write. But no difference proves nothing: a file
// overwritten in place by another of the same length keeps its place and length, any writer
// can set the times back, and many file systems keep only whole seconds.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
};

FileStamp stampOf(const struct stat& st);
bool operator==(const FileStamp& a, const FileStamp& b);

// What a connection's handle was opened on: the file as it was then, and the key.
struct Connection::OpenedFile {
    FileStamp stamp;
    std::string firstPage;  // raw, read before the library read anything
    bool encrypted = false;
    Salt salt{};
    KeyId key{};
};

// A handle is in here or in one connection, never both, so no two connections ever share one.
class HandleCache {
public:
    HandleCache();
    ~HandleCache();
    HandleCache(const HandleCache&) = delete;
    HandleCache& operator=(const HandleCache&) = delete;

    // The handle kept for `path` when it was opened on this very file, unwritten since, with
    // this password; it leaves the cache. Any other handle kept for the path is stale and closed.
    sqlite3* take(const std::string& path, const FileStamp& stamp, const std::string& firstPage,
                  const std::string& password, Connection::OpenedFile& opened);

    // Keeps a closed connection's handle when it can be taken again safely; false: the caller
    // closes it.
    bool keep(const std::string& path, const Connection::OpenedFile& opened, sqlite3* db);

    void drop(const std::string& path);

private:
    // The program reads two bank files and at most one record file.
    static constexpr size_t kMostKept = 4;

    struct KeptHandle {
        std::string path;
        Connection::OpenedFile opened;
        sqlite3* db = nullptr;
    };

    void dropLocked(const std::string& path);

    std::mutex mutex_;
    std::vector<KeptHandle> kept_;  // oldest first
};

HandleCache& handleCache();

}  // namespace store
