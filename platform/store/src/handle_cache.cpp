// Whether a kept handle still fits its file is decided by the raw bytes of the encrypted first
// page, with the file's status only as a quick first check; handles are closed at process end.
#include "handle_cache.h"

#include <sqlite3.h>

#include <openssl/crypto.h>

#include "store_seams.h"

namespace store {

namespace {

seams::StatFile& statFileSeam() {
    static seams::StatFile f = nullptr;
    return f;
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The first page of an encrypted file proves which file it is and that it was not written:
// every write moves the change counter on page 1, and the cipher writes each page with a fresh
// random IV, so its raw bytes are never the same twice; another file has another salt and its
// own IVs. An unencrypted file's first page has no such proof (two banks built alike share it
// byte for byte), so a handle on one is never kept.
bool sameFirstPage(const std::string& kept, const std::string& now) {
    return kept.size() == static_cast<size_t>(kPageBytes) && now.size() == kept.size() &&
           CRYPTO_memcmp(kept.data(), now.data(), kept.size()) == 0;
}

}  // namespace

void seams::setStatFile(StatFile statFile) {
    statFileSeam() = statFile;
}

int statFile(const std::string& path, struct stat* st) {
    return statFileSeam() ? statFileSeam()(path.c_str(), st) : ::stat(path.c_str(), st);
}

FileStamp stampOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && sameTime(a.modified, b.modified) &&
           sameTime(a.changed, b.changed);
}

HandleCache::HandleCache() {
    // OpenSSL is set up before this object exists, so its own clean-up at exit runs after
    // this object has closed its handles (the cipher frees its contexts on close).
    OPENSSL_init_crypto(0, nullptr);
}

HandleCache::~HandleCache() {
    for (auto& k : kept_) sqlite3_close_v2(k.db);
}

sqlite3* HandleCache::take(const std::string& path, const FileStamp& stamp, const std::string& firstPage,
                           const std::string& password, Connection::OpenedFile& opened) {
    std::lock_guard lock(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->path != path) continue;
        const KeyId key = keyId(password, it->opened.salt);
        if (it->opened.stamp == stamp && sameFirstPage(it->opened.firstPage, firstPage) &&
            CRYPTO_memcmp(key.data(), it->opened.key.data(), key.size()) == 0) {
            sqlite3* db = it->db;
            opened = it->opened;
            kept_.erase(it);
            return db;
        }
        break;
    }
    dropLocked(path);
    return nullptr;
}

bool HandleCache::keep(const std::string& path, const Connection::OpenedFile& opened, sqlite3* db) {
    if (!opened.encrypted || sqlite3_get_autocommit(db) == 0 || sqlite3_next_stmt(db, nullptr) != nullptr) return false;
    struct stat st {};
    // A file written while the handle was open (by this handle or another) is opened afresh.
    if (statFile(path, &st) != 0 || !(stampOf(st) == opened.stamp) ||
        !sameFirstPage(opened.firstPage, firstPageOf(path)))
        return false;
    std::lock_guard lock(mutex_);
    dropLocked(path);
    if (kept_.size() >= kMostKept) {
        sqlite3_close_v2(kept_.front().db);
        kept_.erase(kept_.begin());
    }
    kept_.push_back({path, opened, db});
    return true;
}

void HandleCache::drop(const std::string& path) {
    std::lock_guard lock(mutex_);
    dropLocked(path);
}

void HandleCache::dropLocked(const std::string& path) {
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->path == path) {
            sqlite3_close_v2(it->db);
            it = kept_.erase(it);
        } else {
            ++it;
        }
    }
}

HandleCache& handleCache() {
    static HandleCache cache;
    return cache;
}

}  // namespace store
