// SQLCipher behind the connection and record set. The system opens and closes its bank on
// every call, so two things are kept between calls: derived keys, per password and file salt
// (a derivation costs milliseconds), and a few closed handles with their page caches (every
// page read afresh would be decrypted and its seal checked again). Both are caches only: a
// kept handle is taken again only for the very same file and key.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "key_derivation.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "store/store.h"
#include "store_seams.h"

namespace store {

namespace {

// The bank file format, fixed here and nowhere else: SQLCipher 3's format with the key derived
// by this unit (PBKDF2-HMAC-SHA1, 64,000 rounds, 32-byte key, salted by the first 16 bytes of
// the file), AES-256-CBC on 1 KiB pages, each page sealed with HMAC-SHA1. Every setting is
// spelled out, so that another version of the library can neither write a file that the open
// step cannot read nor change the format unnoticed.
constexpr int kKdfIterations = 64000;
constexpr size_t kKeyBytes = 32;
constexpr size_t kSaltBytes = 16;
constexpr long kPageBytes = 1024;
constexpr const char* kProvider = "Microsoft.Jet.OLEDB.4.0";

struct CipherSetting {
    const char* pragma;
    const char* value;     // as written
    const char* readBack;  // as the library reports it
};
// A library that does not know a setting (older or newer than the one it was made for)
// ignores it and reports nothing back; one that knows it must report the value set.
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

[[noreturn]] void fail(int32_t number, const std::string& text) {
    throw rt::Error(number, text);
}

// The Chinese text first, then what the library underneath said, for a developer.
std::string withDetail(const std::string& chinese, const std::string& detail) {
    return detail.empty() ? chinese : chinese + " (" + detail + ")";
}

[[noreturn]] void failUnrecognized(const std::string& path, const std::string& detail) {
    fail(kErrUnrecognizedFormat, withDetail("无法识别的数据库格式 '" + path + "'。", detail));
}

[[noreturn]] void failLocked(const std::string& path, const std::string& detail) {
    fail(kErrFileLocked, withDetail("文件已被其他用户锁定 '" + path + "'。请稍后再试。", detail));
}

bool isLock(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

void realSleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

seams::Sleep& sleepSeam() {
    static seams::Sleep sleep = nullptr;
    return sleep;
}

// The library's busy handler: called with the number of tries so far each time the file is
// locked by another connection. It waits a little longer each time and gives up once the waits
// add up to kLockWaitMilliseconds. The wait stays short: other programs saving one after another
// free the file only for moments, and a waiter that sleeps long misses every one of them.
int waitForLock(void*, int tries) {
    static constexpr int kDelays[] = {1, 2, 5, 10};
    constexpr int kSteps = static_cast<int>(std::size(kDelays));
    int waited = 0;
    for (int i = 0; i < std::min(tries, kSteps); ++i) waited += kDelays[i];
    if (tries > kSteps) waited += (tries - kSteps) * kDelays[kSteps - 1];
    if (waited >= kLockWaitMilliseconds) return 0;
    const int delay = std::min(kDelays[std::min(tries, kSteps - 1)], kLockWaitMilliseconds - waited);
    (sleepSeam() ? sleepSeam() : realSleep)(delay);
    return 1;
}

std::string toHex(const unsigned char* data, size_t n) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

using Salt = std::array<unsigned char, kSaltBytes>;
using KeyId = std::array<unsigned char, 32>;

// Names a (password, salt) pair without holding the password.
KeyId keyId(const std::string& password, const Salt& salt) {
    KeyId id{};
    unsigned int idLen = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    EVP_DigestUpdate(ctx, salt.data(), salt.size());
    EVP_DigestUpdate(ctx, password.data(), password.size());
    EVP_DigestFinal_ex(ctx, id.data(), &idLen);
    EVP_MD_CTX_free(ctx);
    return id;
}

// Derived keys by (password, salt). Only derived keys are kept, never the password; they
// live in this process's memory and are never written or logged.
class KeyCache {
public:
    std::string rawKey(const std::string& password, const Salt& salt) {
        const KeyId id = keyId(password, salt);
        std::string cacheKey(reinterpret_cast<const char*>(id.data()), id.size());

        std::lock_guard lock(mutex_);
        if (auto it = keys_.find(cacheKey); it != keys_.end()) return it->second;
        std::array<unsigned char, kKeyBytes> key{};
        pbkdf2HmacSha1(password, salt.data(), salt.size(), kKdfIterations, key.data(), key.size());
        // The raw key with its salt: the cipher takes it as it is and derives nothing itself.
        std::string raw = "x'" + toHex(key.data(), key.size()) + toHex(salt.data(), salt.size()) + "'";
        OPENSSL_cleanse(key.data(), key.size());
        keys_.emplace(cacheKey, raw);
        return raw;
    }

    ~KeyCache() {
        for (auto& [id, raw] : keys_) OPENSSL_cleanse(raw.data(), raw.size());
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> keys_;
};

KeyCache& keyCache() {
    static KeyCache cache;
    return cache;
}

struct ConnectionParts {
    std::string provider, dataSource, password;
};

ConnectionParts parseConnectionString(const std::string& text) {
    ConnectionParts parts;
    for (const auto& item : rt::split(text, ";")) {
        auto eq = item.find('=');
        if (eq == std::string::npos) continue;
        std::string key = rt::trimBlanks(item.substr(0, eq));
        std::string value = item.substr(eq + 1);
        if (rt::equalsNoCase(key, "Provider"))
            parts.provider = rt::trimBlanks(value);
        else if (rt::equalsNoCase(key, "Data Source"))
            parts.dataSource = rt::trimBlanks(value);
        else if (rt::equalsNoCase(key, "Jet OLEDB:Database Password"))
            parts.password = value;
    }
    return parts;
}

void bind(sqlite3_stmt* stmt, int index, const ole::Variant& v) {
    switch (v.type()) {
        case ole::VarType::Empty:
        case ole::VarType::Null:
            sqlite3_bind_null(stmt, index);
            break;
        case ole::VarType::Int16:
        case ole::VarType::Int32:
        case ole::VarType::Bool:
            sqlite3_bind_int(stmt, index, v.toInt32());
            break;
        case ole::VarType::Double:
        case ole::VarType::Date:
            sqlite3_bind_double(stmt, index, v.toDouble());
            break;
        default: {
            std::string s = v.toText();
            sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
    }
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(Statement&& other) noexcept : stmt(other.stmt) { other.stmt = nullptr; }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

std::string nameAfter(const std::string& message, std::string_view prefix) {
    return message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : std::string();
}

// The library's failure in the store's numbers and words.
[[noreturn]] void failFrom(sqlite3* db) {
    const std::string message = sqlite3_errmsg(db);
    const char* file = sqlite3_db_filename(db, "main");
    const std::string path = file ? file : "";
    if (isLock(sqlite3_errcode(db))) failLocked(path, message);
    switch (sqlite3_errcode(db)) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_IOERR:
            failUnrecognized(path, message);
        default:
            break;
    }
    if (auto table = nameAfter(message, "no such table: "); !table.empty())
        fail(kErrNoSuchTable,
             withDetail("找不到输入表或查询 '" + table + "'。确定它是否存在，以及它的名称的拼写是否正确。", message));
    if (auto column = nameAfter(message, "no such column: "); !column.empty())
        fail(kErrNoSuchColumn, withDetail("找不到字段 '" + column + "'。", message));
    fail(rt::kStoreFailure, withDetail("数据库操作失败 '" + path + "'。", message));
}

Statement prepare(sqlite3* db, const Query& q) {
    Statement s;
    if (sqlite3_prepare_v2(db, q.sql.c_str(), static_cast<int>(q.sql.size()), &s.stmt, nullptr) != SQLITE_OK)
        failFrom(db);
    for (size_t i = 0; i < q.params.size(); ++i) bind(s.stmt, static_cast<int>(i + 1), q.params[i]);
    return s;
}

// Keys a connection that has read nothing yet and fixes the cipher format (see the top of this
// unit). The one place that keys a file, for creating and for opening alike.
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

// What a file's size and first page say before any key is tried.
struct FileLook {
    long size = 0;
    bool plainHeader = false;  // an unencrypted database ("SQLite format 3")
    Salt salt{};
    std::string firstPage;  // its raw bytes, as far as the file has them
};

// The raw bytes of a file's first page; "" when it cannot be read.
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

seams::StatFile& statFileSeam() {
    static seams::StatFile f = nullptr;
    return f;
}

int statFile(const std::string& path, struct stat* st) {
    return statFileSeam() ? statFileSeam()(path.c_str(), st) : ::stat(path.c_str(), st);
}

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

FileStamp stampOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && sameTime(a.modified, b.modified) &&
           sameTime(a.changed, b.changed);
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

// What a connection's handle was opened on: the file as it was then, and the key.
struct Connection::OpenedFile {
    FileStamp stamp;
    std::string firstPage;  // raw, read before the library read anything
    bool encrypted = false;
    Salt salt{};
    KeyId key{};
};

namespace {

struct KeptHandle {
    std::string path;
    Connection::OpenedFile opened;
    sqlite3* db = nullptr;
};

// Closed handles kept for the next open of the same file. A handle is in here or in one
// connection, never both, so no two connections ever share one.
class HandleCache {
public:
    HandleCache() {
        // OpenSSL is set up before this object exists, so its own clean-up at exit runs after
        // this object has closed its handles (the cipher frees its contexts on close).
        OPENSSL_init_crypto(0, nullptr);
    }
    ~HandleCache() {
        for (auto& k : kept_) sqlite3_close_v2(k.db);
    }
    HandleCache(const HandleCache&) = delete;
    HandleCache& operator=(const HandleCache&) = delete;

    // The handle kept for `path` when it was opened on this very file, unwritten since, with
    // this password; it leaves the cache. Any other handle kept for the path is stale and closed.
    sqlite3* take(const std::string& path, const FileStamp& stamp, const std::string& firstPage,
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

    // Keeps a closed connection's handle when it can be taken again safely; false: the caller
    // closes it.
    bool keep(const std::string& path, const Connection::OpenedFile& opened, sqlite3* db) {
        if (!opened.encrypted || sqlite3_get_autocommit(db) == 0 || sqlite3_next_stmt(db, nullptr) != nullptr)
            return false;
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

    void drop(const std::string& path) {
        std::lock_guard lock(mutex_);
        dropLocked(path);
    }

private:
    // The program reads two bank files and at most one record file.
    static constexpr size_t kMostKept = 4;

    void dropLocked(const std::string& path) {
        for (auto it = kept_.begin(); it != kept_.end();) {
            if (it->path == path) {
                sqlite3_close_v2(it->db);
                it = kept_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mutex_;
    std::vector<KeptHandle> kept_;  // oldest first
};

HandleCache& handleCache() {
    static HandleCache cache;
    return cache;
}

}  // namespace

void seams::setStatFile(StatFile statFile) {
    statFileSeam() = statFile;
}

void seams::setSleep(Sleep sleep) {
    sleepSeam() = sleep;
}

// The file as the platform would find it: backslashes are separators, and a name differing
// only in letter case names the same file.
std::string resolveFileName(const std::string& given) {
    std::string path = given;
    for (char& c : path)
        if (c == '\\') c = '/';
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return path;
    auto slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (DIR* d = ::opendir(folder.c_str())) {
        std::string found;
        while (dirent* e = ::readdir(d)) {
            if (rt::equalsNoCase(e->d_name, name)) {
                found = (folder == "/" ? folder : folder + "/") + e->d_name;
                break;
            }
        }
        ::closedir(d);
        if (!found.empty()) return found;
    }
    return path;
}

std::string quoteIdentifier(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) fail(kErrItemNotFound, "在对应所需名称或序数的集合中，未找到项目。");
    std::string out = "`";
    for (char c : name) {
        if (c == '`')
            out += "``";
        else
            out += c;
    }
    return out + "`";
}

std::string connectionString(const std::string& path, const std::string& password) {
    return std::string("Provider=") + kProvider + ";Data Source=" + path +
           ";Persist Security Info=False;Jet OLEDB:Database Password=" + password;
}

Connection::Connection() = default;
Connection::~Connection() {
    // Released while open (a failed call): nothing of it is kept.
    if (db_) sqlite3_close_v2(db_);
}

void Connection::open(const std::string& connectionString, const std::string&, const std::string&, int) {
    if (db_) fail(kErrObjectOpen, "对象打开时，不允许操作。");
    ConnectionParts parts = parseConnectionString(connectionString);
    if (!rt::equalsNoCase(parts.provider, kProvider))
        fail(kErrProviderNotFound, "未找到提供程序。该程序可能未正确安装。");
    std::string path = resolveFileName(parts.dataSource);

    struct stat st {};
    if (parts.dataSource.empty() || statFile(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        OPENSSL_cleanse(parts.password.data(), parts.password.size());
        handleCache().drop(path);
        fail(kErrFileNotFound, "找不到文件 '" + (parts.dataSource.empty() ? parts.dataSource : path) + "'。");
    }

    // The first page is read before the library reads anything: a write after this point
    // shows as another first page when the handle is closed, and the handle is not kept.
    const FileLook look = lookAt(path, static_cast<long>(st.st_size));
    auto opened = std::make_unique<OpenedFile>();
    if (sqlite3* kept = handleCache().take(path, stampOf(st), look.firstPage, parts.password, *opened)) {
        OPENSSL_cleanse(parts.password.data(), parts.password.size());
        db_ = kept;
        dataSource_ = path;
        opened_ = std::move(opened);
        return;
    }
    opened->stamp = stampOf(st);
    opened->firstPage = look.firstPage;

    // Tell a file that cannot be a bank apart from one the password does not open, as far as
    // the file shows it: an encrypted file is whole pages with no readable header.
    const bool keyed = !parts.password.empty();
    std::string shapeFault;
    if (look.size == 0)
        shapeFault = "empty file";
    else if (keyed && look.plainHeader)
        shapeFault = "an unencrypted database where an encrypted one was expected";
    else if (!look.plainHeader && look.size % kPageBytes != 0)
        shapeFault = "size is not a whole number of pages";
    if (!shapeFault.empty()) {
        OPENSSL_cleanse(parts.password.data(), parts.password.size());
        failUnrecognized(path, shapeFault);
    }

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        OPENSSL_cleanse(parts.password.data(), parts.password.size());
        fail(rt::kStoreFailure, "无法打开文件 '" + path + "'。");
    }
    sqlite3_busy_handler(db, &waitForLock, nullptr);
    try {
        opened->salt = look.salt;
        opened->encrypted = keyed;
        opened->key = keyId(parts.password, look.salt);
        if (keyed) applyKey(db, keyCache().rawKey(parts.password, look.salt), path);
    } catch (...) {
        sqlite3_close_v2(db);
        OPENSSL_cleanse(parts.password.data(), parts.password.size());
        throw;
    }
    OPENSSL_cleanse(parts.password.data(), parts.password.size());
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
    db_ = db;
    dataSource_ = path;
    opened_ = std::move(opened);
}

void Connection::close() {
    if (!db_) fail(kErrObjectClosed, "对象关闭时，不允许操作。");
    sqlite3* db = std::exchange(db_, nullptr);
    std::unique_ptr<OpenedFile> opened = std::move(opened_);
    if (!opened || !handleCache().keep(dataSource_, *opened, db)) sqlite3_close_v2(db);
}

sqlite3* Connection::handle() const {
    if (!db_) fail(kErrObjectClosed, "对象关闭时，不允许操作。");
    return db_;
}

void Connection::execute(const Query& query) {
    Statement s = prepare(handle(), query);
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) failFrom(db_);
}

std::vector<std::string> Connection::columnNames(std::string_view table) {
    // Rows of table_info: cid, name, type, ...; in column order.
    Statement s = prepare(handle(), {"PRAGMA table_info(" + quoteIdentifier(table) + ")", {}});
    std::vector<std::string> names;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
        names.emplace_back(p ? p : "");
    }
    if (rc != SQLITE_DONE) failFrom(db_);
    if (names.empty())
        fail(kErrNoSuchTable,
             "找不到输入表或查询 '" + std::string(table) + "'。确定它是否存在，以及它的名称的拼写是否正确。");
    return names;
}

void Connection::beginTrans() {
    execute({"BEGIN IMMEDIATE", {}});
}

void Connection::commitTrans() {
    execute({"COMMIT", {}});
}

void Connection::rollbackTrans() {
    execute({"ROLLBACK", {}});
}

bool Connection::inTransaction() const {
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

namespace {

constexpr const char* kNoCurrentRecordText =
    "BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所需的操作要求一个当前的记录。";

ole::Variant columnValue(sqlite3_stmt* stmt, int c) {
    switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_NULL:
            return ole::Variant::null();
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(stmt, c);
            if (v >= INT32_MIN && v <= INT32_MAX) return ole::Variant(static_cast<int32_t>(v));
            return ole::Variant(static_cast<double>(v));
        }
        case SQLITE_FLOAT:
            return ole::Variant(sqlite3_column_double(stmt, c));
        default: {
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            return ole::Variant(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
        }
    }
}

// A statement about one row: the values, then the row's identity bound last.
Statement prepareForRow(sqlite3* db, const std::string& sql, const std::vector<ole::Variant>& values,
                        int64_t identity) {
    Query q;
    q.sql = sql;
    q.params = values;
    Statement s = prepare(db, q);
    sqlite3_bind_int64(s.stmt, static_cast<int>(values.size() + 1), identity);
    return s;
}

void step(sqlite3* db, const Statement& s) {
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) failFrom(db);
}

}  // namespace

TableRows::TableRows(Query query, std::string table) : query_(std::move(query)), table_(std::move(table)) {}

TableRows tableRows(std::string_view table, const std::string& condition, std::vector<ole::Variant> params,
                    const std::string& order) {
    Query q;
    q.sql = "SELECT rowid, * FROM " + quoteIdentifier(table);
    if (!condition.empty()) q.sql += " WHERE " + condition;
    if (!order.empty()) q.sql += " ORDER BY " + order;
    q.params = std::move(params);
    return TableRows(std::move(q), std::string(table));
}

void Recordset::open(const Query& query, Connection& connection, int, int, int) {
    openRows(query, connection, {});
}

void Recordset::open(const TableRows& rows, Connection& connection, int, int, int) {
    openRows(rows.query(), connection, rows.table());
}

void Recordset::openRows(const Query& query, Connection& connection, const std::string& table) {
    if (open_) fail(kErrObjectOpen, "对象打开时，不允许操作。");
    sqlite3* db = connection.handle();
    Statement s = prepare(db, query);
    const bool updatable = !table.empty();
    const int first = updatable ? 1 : 0;
    const int columns = sqlite3_column_count(s.stmt) - first;
    std::vector<std::string> names;
    for (int c = 0; c < columns; ++c) {
        const char* name = sqlite3_column_name(s.stmt, c + first);
        names.emplace_back(name ? name : "");
    }
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        Row row;
        if (updatable) row.identity = sqlite3_column_int64(s.stmt, 0);
        row.values.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) row.values.push_back(columnValue(s.stmt, c + first));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) failFrom(db);
    rows_ = std::move(rows);
    columns_ = columns;
    current_ = 0;
    connection_ = updatable ? &connection : nullptr;
    table_ = table;
    names_ = updatable ? std::move(names) : std::vector<std::string>{};
    discardPending();
    open_ = true;
}

void Recordset::close() {
    requireOpen();
    // Changes not yet written are dropped, as when the record set is released.
    open_ = false;
    rows_.clear();
    columns_ = 0;
    current_ = 0;
    connection_ = nullptr;
    table_.clear();
    names_.clear();
    discardPending();
}

void Recordset::requireOpen() const {
    if (!open_) fail(kErrObjectClosed, "对象关闭时，不允许操作。");
}

void Recordset::requireUpdatable() const {
    requireOpen();
    if (!connection_)
        fail(kErrNotUpdatable, "当前记录集不支持更新。这可能是提供程序的限制，也可能是选定锁定类型的限制。");
}

const Recordset::Row& Recordset::currentRow() const {
    if (current_ >= rows_.size() || rows_[current_].deleted) fail(kErrNoCurrentRecord, kNoCurrentRecordText);
    return rows_[current_];
}

void Recordset::discardPending() {
    if (adding_ && !rows_.empty()) rows_.pop_back();
    adding_ = false;
    changed_.assign(static_cast<size_t>(columns_), false);
}

int32_t Recordset::recordCount() const {
    requireOpen();
    int32_t n = 0;
    for (const auto& r : rows_)
        if (!r.deleted) ++n;
    return n;
}

bool Recordset::eof() const {
    requireOpen();
    return current_ >= rows_.size();
}

void Recordset::moveNext() {
    requireOpen();
    if (current_ >= rows_.size()) fail(kErrNoCurrentRecord, kNoCurrentRecordText);
    // Leaving a changed row writes it first, so a change is never lost by moving on.
    update();
    ++current_;
}

int32_t Recordset::fieldCount() const {
    requireOpen();
    return columns_;
}

ole::Variant Recordset::field(int32_t position) const {
    requireOpen();
    if (position < 0 || position >= columns_) fail(kErrItemNotFound, "在对应所需名称或序数的集合中，未找到项目。");
    return currentRow().values[static_cast<size_t>(position)];
}

void Recordset::addNew() {
    requireUpdatable();
    update();
    Row row;
    row.values.assign(static_cast<size_t>(columns_), ole::Variant::null());
    rows_.push_back(std::move(row));
    current_ = rows_.size() - 1;
    adding_ = true;
    changed_.assign(static_cast<size_t>(columns_), false);
}

void Recordset::setField(int32_t position, const ole::Variant& value) {
    requireUpdatable();
    if (position < 0 || position >= columns_) fail(kErrItemNotFound, "在对应所需名称或序数的集合中，未找到项目。");
    currentRow();
    rows_[current_].values[static_cast<size_t>(position)] = value;
    changed_[static_cast<size_t>(position)] = true;
}

void Recordset::update() {
    requireOpen();
    bool anyChange = false;
    for (bool c : changed_) anyChange = anyChange || c;
    if (!adding_ && !anyChange) return;
    requireUpdatable();
    sqlite3* db = connection_->handle();
    Row& row = rows_[current_];
    Query q;
    std::string names, marks;
    for (size_t c = 0; c < changed_.size(); ++c) {
        if (!changed_[c]) continue;
        if (adding_) {
            names += (q.params.empty() ? "" : ", ") + quoteIdentifier(names_[c]);
            marks += q.params.empty() ? "?" : ", ?";
        } else {
            names += (q.params.empty() ? "" : ", ") + quoteIdentifier(names_[c]) + " = ?";
        }
        q.params.push_back(row.values[c]);
    }
    if (adding_) {
        q.sql = "INSERT INTO " + quoteIdentifier(table_) +
                (q.params.empty() ? std::string(" DEFAULT VALUES") : " (" + names + ") VALUES (" + marks + ")");
        step(db, prepare(db, q));
        row.identity = sqlite3_last_insert_rowid(db);
        // Read the row back: the store fills what the new row left to it (its own key, defaults).
        Statement back =
            prepareForRow(db, "SELECT * FROM " + quoteIdentifier(table_) + " WHERE rowid = ?", {}, row.identity);
        if (sqlite3_step(back.stmt) == SQLITE_ROW)
            for (int c = 0; c < columns_; ++c) row.values[static_cast<size_t>(c)] = columnValue(back.stmt, c);
        adding_ = false;
    } else {
        step(db, prepareForRow(db, "UPDATE " + quoteIdentifier(table_) + " SET " + names + " WHERE rowid = ?", q.params,
                               row.identity));
        if (sqlite3_changes(db) != 1) fail(kErrRowNotFound, "找不到用于更新的行。一些值可能已在最后一次读取后已更改。");
    }
    changed_.assign(static_cast<size_t>(columns_), false);
}

void Recordset::deleteRecord(int affectRecords) {
    requireUpdatable();
    if (affectRecords != kAffectCurrent)
        fail(kErrInvalidArgument, "参数类型不正确，或不在可以接受的范围之内，或与其他参数冲突。");
    currentRow();
    if (adding_) {
        // A row never written leaves nothing in the table to delete.
        discardPending();
        current_ = rows_.size();
        return;
    }
    sqlite3* db = connection_->handle();
    step(db, prepareForRow(db, "DELETE FROM " + quoteIdentifier(table_) + " WHERE rowid = ?", {},
                           rows_[current_].identity));
    if (sqlite3_changes(db) != 1) fail(kErrRowNotFound, "找不到用于更新的行。一些值可能已在最后一次读取后已更改。");
    rows_[current_].deleted = true;
    changed_.assign(static_cast<size_t>(columns_), false);
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
    connection_.beginTrans();
}

Transaction::~Transaction() {
    if (done_) return;
    try {
        if (connection_.state() == kStateOpen && connection_.inTransaction()) connection_.rollbackTrans();
    } catch (...) {
        // Nothing can be reported from here; closing the connection ends the transaction anyway.
    }
}

void Transaction::commit() {
    connection_.commitTrans();
    done_ = true;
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
    sqlite3_busy_handler(db, &waitForLock, nullptr);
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
