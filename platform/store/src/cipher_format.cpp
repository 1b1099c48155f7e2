// The bank file format in full: SQLCipher 3's format with the key derived by this store
// (PBKDF2-HMAC-SHA1, 64,000 rounds, 32-byte key, salted by the first 16 bytes of the file),
// AES-256-CBC on 1 KiB pages, each page sealed with HMAC-SHA1.
#define SQLITE_HAS_CODEC 1
#include "cipher_format.h"

#include <sqlite3.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "key_cache.h"
#include "lock_wait.h"
#include "runtime/error.h"
#include "store/store.h"
#include "store_errors.h"

namespace store {

namespace {

struct CipherSetting {
    const char* pragma;
    const char* value;     // as written
    const char* readBack;  // as the library reports it
};
// Every setting is spelled out, so that another version of the library can neither write a
// file that the open step cannot read nor change the format unnoticed. A library that does not
// know a setting (older or newer than the one it was made for) ignores it and reports nothing
// back; one that knows it must report the value set.
constexpr CipherSetting kCipherSettings[] = {
    {"cipher_page_size", "1024", "1024"},
    {"kdf_iter", "64000", "64000"},
    {"fast_kdf_iter", "2", "2"},
    {"cipher_use_hmac", "ON", "1"},
    {"cipher_hmac_pgno", "le", "le"},
    {"cipher_hmac_salt_mask", "\"x'3a'\"", "3a"},
    {"cipher_hmac_algorithm", "HMAC_SHA1", "HMAC_SHA1"},
    {"cipher_kdf_algorithm", "PBKDF2_HMAC_SHA1", "PBKDF2_HMAC_SHA1"},
    {"cipher_plaintext_header_size", "0", "0"},
};

// Keys a connection that has read nothing yet and fixes the cipher format. The one place that
// keys a file, for creating and for opening alike.
void applyKey(sqlite3* db, const std::string& rawKey, const std::string& path) {
    std::string pragma = "PRAGMA key = \"" + rawKey + "\";";
    int rc = sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
    OPENSSL_cleanse(pragma.data(), pragma.size());
    if (rc != SQLITE_OK) fail(rt::kStoreFailure, "无法为 '" + path + "' 设置密码。");
    for (const auto& c : kCipherSettings) {
        std::string set = std::string("PRAGMA ") + c.pragma + " = " + c.value + ";";
        sqlite3_exec(db, set.c_str(), nullptr, nullptr, nullptr);
        std::string reported;
        bool answered = false;
        auto read = [](void* out, int n, char** values, char**) {
            auto* r = static_cast<std::pair<bool*, std::string*>*>(out);
            *r->first = true;
            if (n > 0 && values[0]) *r->second = values[0];
            return 0;
        };
        std::pair<bool*, std::string*> out{&answered, &reported};
        std::string get = std::string("PRAGMA ") + c.pragma + ";";
        sqlite3_exec(db, get.c_str(), read, &out, nullptr);
        if (answered && reported != c.readBack)
            fail(rt::kStoreFailure, withDetail("数据库加密库与题库文件的格式不符 '" + path + "'。",
                                               std::string(c.pragma) + " is " + reported + ", not " + c.readBack));
    }
}

}  // namespace

void prepareLibraries() noexcept {
    sqlite3_initialize();
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    // One use of each algorithm the pages are read with: the library looks each up (and sets
    // up its provider) on first use, and keeps what it found for the rest of the process.
    const unsigned char zeros[32] = {};
    unsigned char out[64];
    unsigned int outBytes = 0;
    HMAC(EVP_sha1(), zeros, sizeof zeros, zeros, sizeof zeros, out, &outBytes);
    EVP_Digest(zeros, sizeof zeros, out, &outBytes, EVP_sha256(), nullptr);
    if (const EVP_CIPHER* aes = EVP_get_cipherbyname("aes-256-cbc")) {
        if (EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new()) {
            int n = 0;
            if (EVP_CipherInit_ex(ctx, aes, nullptr, zeros, zeros, 0) == 1) {
                EVP_CIPHER_CTX_set_padding(ctx, 0);
                EVP_CipherUpdate(ctx, out, &n, zeros, 16);
            }
            EVP_CIPHER_CTX_free(ctx);
        }
    }
    OPENSSL_cleanse(out, sizeof out);
}

std::string firstPageOf(const std::string& path) {
    std::string page(static_cast<size_t>(kPageBytes), '\0');
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const size_t got = f ? std::fread(page.data(), 1, page.size(), f) : 0;
    if (f) std::fclose(f);
    page.resize(got);
    return page;
}

FileLook lookAt(const std::string& path, long size) {
    FileLook look;
    look.size = size;
    look.firstPage = firstPageOf(path);
    const size_t got = std::min(look.firstPage.size(), look.salt.size());
    std::memcpy(look.salt.data(), look.firstPage.data(), got);
    static const char kPlain[] = "SQLite format 3";  // with its zero, 16 bytes
    look.plainHeader = got == look.salt.size() && std::memcmp(look.salt.data(), kPlain, sizeof kPlain) == 0;
    return look;
}

sqlite3* openFile(const std::string& path, const FileLook& look, const std::string& password) {
    // Tell a file that cannot be a bank apart from one the password does not open, as far as
    // the file shows it: an encrypted file is whole pages with no readable header.
    const bool keyed = !password.empty();
    std::string shapeFault;
    if (look.size == 0)
        shapeFault = "empty file";
    else if (keyed && look.plainHeader)
        shapeFault = "an unencrypted database where an encrypted one was expected";
    else if (!look.plainHeader && look.size % kPageBytes != 0)
        shapeFault = "size is not a whole number of pages";
    if (!shapeFault.empty()) failUnrecognized(path, shapeFault);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        fail(rt::kStoreFailure, "无法打开文件 '" + path + "'。");
    }
    waitWhenLocked(db);
    try {
        if (keyed) applyKey(db, keyCache().rawKey(password, look.salt), path);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    return db;
}

void readFirstPages(sqlite3* db, const std::string& path, const FileLook& look) {
    // A wrong key shows only when a page is read, so read now rather than at the first query:
    // first the header page alone, then the schema. The first page of an encrypted file does
    // not open with a wrong key, and a damaged first page looks no different; once it has
    // opened, the key is right and any later failure is damage.
    for (const char* probe : {"PRAGMA user_version;", "SELECT count(*) FROM sqlite_master;"}) {
        char* message = nullptr;
        int rc = sqlite3_exec(db, probe, nullptr, nullptr, &message);
        if (rc == SQLITE_OK) continue;
        std::string detail = message ? message : "";
        sqlite3_free(message);
        sqlite3_close_v2(db);
        if (isLock(rc)) failLocked(path, detail);
        const bool firstPage = probe[0] == 'P';
        if (firstPage && !look.plainHeader && rc == SQLITE_NOTADB)
            fail(kErrBadPassword, "不是有效的密码，无法打开文件 '" + path + "'。");
        failUnrecognized(path, detail);
    }
}

std::string newSalt() {
    std::string salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) != 1)
        fail(rt::kStoreFailure, "无法生成随机数。");
    return salt;
}

void createDatabase(const std::string& path, const std::string& password, const std::string& salt) {
    if (!salt.empty() && salt.size() != kSaltBytes) fail(rt::kStoreFailure, "无法为 '" + path + "' 设置密码。");
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) fail(rt::kStoreFailure, "文件已存在 '" + path + "'。");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        fail(rt::kStoreFailure, "无法创建文件 '" + path + "'。");
    }
    waitWhenLocked(db);
    if (!password.empty()) {
        // The key is derived exactly as the open step derives it, and the cipher writes the
        // salt given with it at the head of the file.
        try {
            const std::string chosen = salt.empty() ? newSalt() : salt;
            Salt bytes{};
            std::memcpy(bytes.data(), chosen.data(), bytes.size());
            applyKey(db, keyCache().rawKey(password, bytes), path);
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
    }
    // Writing the schema page fixes the salt and makes the file a real, keyed database.
    int rc = sqlite3_exec(db, "PRAGMA user_version = 1;", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) fail(rt::kStoreFailure, "无法创建文件 '" + path + "'。");
}

}  // namespace store
