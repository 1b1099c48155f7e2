// SQLCipher behind the connection and record set. Key derivation is cached per password and
// file salt: the system opens and closes its bank on every call, and deriving the key each
// time would cost tens of milliseconds per open.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <map>
#include <mutex>

#include "runtime/error.h"
#include "runtime/text.h"
#include "store/store.h"

namespace store {

namespace {

// SQLCipher 3's defaults for a passphrase: PBKDF2-HMAC-SHA1, 64,000 rounds, 32-byte key,
// salted by the first 16 bytes of the file.
constexpr int kKdfIterations = 64000;
constexpr size_t kKeyBytes = 32;
constexpr size_t kSaltBytes = 16;
constexpr const char* kProvider = "Microsoft.Jet.OLEDB.4.0";

[[noreturn]] void fail(int32_t number, const std::string& text) {
    throw rt::Error(number, text);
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

// Derived keys by (password, salt). Only derived keys are kept, never the password.
class KeyCache {
public:
    std::string rawKey(const std::string& password, const std::array<unsigned char, kSaltBytes>& salt) {
        std::array<unsigned char, 32> id{};
        unsigned int idLen = 0;
        // The cache is looked up by a digest of password and salt, so the map holds no password.
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
        EVP_DigestUpdate(ctx, salt.data(), salt.size());
        EVP_DigestUpdate(ctx, password.data(), password.size());
        EVP_DigestFinal_ex(ctx, id.data(), &idLen);
        EVP_MD_CTX_free(ctx);
        std::string cacheKey(reinterpret_cast<const char*>(id.data()), idLen);

        std::lock_guard lock(mutex_);
        if (auto it = keys_.find(cacheKey); it != keys_.end()) return it->second;
        std::array<unsigned char, kKeyBytes> key{};
        if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(),
                                   static_cast<int>(salt.size()), kKdfIterations, static_cast<int>(key.size()),
                                   key.data()) != 1)
            fail(rt::kStoreFailure, "密钥派生失败");
        std::string raw = "x'" + toHex(key.data(), key.size()) + toHex(salt.data(), salt.size()) + "'";
        OPENSSL_cleanse(key.data(), key.size());
        keys_.emplace(cacheKey, raw);
        return raw;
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
    ~Statement() { sqlite3_finalize(stmt); }
};

[[noreturn]] void failFrom(sqlite3* db) {
    fail(rt::kStoreFailure, sqlite3_errmsg(db));
}

Statement prepare(sqlite3* db, const Query& q) {
    Statement s;
    if (sqlite3_prepare_v2(db, q.sql.c_str(), static_cast<int>(q.sql.size()), &s.stmt, nullptr) != SQLITE_OK)
        failFrom(db);
    for (size_t i = 0; i < q.params.size(); ++i) bind(s.stmt, static_cast<int>(i + 1), q.params[i]);
    return s;
}

void applyKey(sqlite3* db, const std::string& rawKey) {
    std::string pragma = "PRAGMA key = \"" + rawKey + "\";";
    sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
    OPENSSL_cleanse(pragma.data(), pragma.size());
}

}  // namespace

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
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += "\"\"";
        else
            out += c;
    }
    return out + "\"";
}

std::string connectionString(const std::string& path, const std::string& password) {
    return std::string("Provider=") + kProvider + ";Data Source=" + path +
           ";Persist Security Info=False;Jet OLEDB:Database Password=" + password;
}

Connection::Connection() = default;
Connection::~Connection() {
    if (db_) sqlite3_close_v2(db_);
}

void Connection::open(const std::string& connectionString, const std::string&, const std::string&, int) {
    if (db_) fail(kErrObjectOpen, "对象打开时，不允许操作。");
    ConnectionParts parts = parseConnectionString(connectionString);
    if (!rt::equalsNoCase(parts.provider, kProvider))
        fail(kErrProviderNotFound, "未找到提供程序。该程序可能未正确安装。");
    std::string path = resolveFileName(parts.dataSource);

    struct stat st {};
    if (parts.dataSource.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        fail(rt::kStoreFailure, "找不到文件 '" + path + "'。");

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        fail(rt::kStoreFailure, "无法打开文件 '" + path + "'。");
    }
    if (!parts.password.empty()) {
        std::array<unsigned char, kSaltBytes> salt{};
        std::FILE* f = std::fopen(path.c_str(), "rb");
        size_t got = f ? std::fread(salt.data(), 1, salt.size(), f) : 0;
        if (f) std::fclose(f);
        if (got != salt.size()) {
            sqlite3_close_v2(db);
            fail(rt::kStoreFailure, "'" + path + "' 不是有效的数据库文件。");
        }
        applyKey(db, keyCache().rawKey(parts.password, salt));
    }
    OPENSSL_cleanse(parts.password.data(), parts.password.size());
    // A wrong key shows only when a page is read, so read one now rather than at the first query.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        fail(kErrBadPassword, "不是有效的密码。");
    }
    db_ = db;
    dataSource_ = path;
}

void Connection::close() {
    if (!db_) fail(kErrObjectClosed, "对象关闭时，不允许操作。");
    sqlite3_close_v2(db_);
    db_ = nullptr;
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

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

void Recordset::open(const Query& query, Connection& connection, int, int, int) {
    if (open_) fail(kErrObjectOpen, "对象打开时，不允许操作。");
    sqlite3* db = connection.handle();
    Statement s = prepare(db, query);
    std::vector<std::vector<ole::Variant>> rows;
    int columns = sqlite3_column_count(s.stmt);
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        std::vector<ole::Variant> row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s.stmt, c)) {
                case SQLITE_NULL:
                    row.emplace_back(ole::Variant::null());
                    break;
                case SQLITE_INTEGER: {
                    sqlite3_int64 v = sqlite3_column_int64(s.stmt, c);
                    if (v >= INT32_MIN && v <= INT32_MAX)
                        row.emplace_back(static_cast<int32_t>(v));
                    else
                        row.emplace_back(static_cast<double>(v));
                    break;
                }
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(s.stmt, c));
                    break;
                default: {
                    auto p = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, c));
                    row.emplace_back(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s.stmt, c))));
                }
            }
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) failFrom(db);
    rows_ = std::move(rows);
    columns_ = columns;
    current_ = 0;
    open_ = true;
}

void Recordset::close() {
    requireOpen();
    open_ = false;
    rows_.clear();
    columns_ = 0;
    current_ = 0;
}

void Recordset::requireOpen() const {
    if (!open_) fail(kErrObjectClosed, "对象关闭时，不允许操作。");
}

int32_t Recordset::recordCount() const {
    requireOpen();
    return static_cast<int32_t>(rows_.size());
}

bool Recordset::eof() const {
    requireOpen();
    return current_ >= rows_.size();
}

void Recordset::moveNext() {
    requireOpen();
    if (current_ >= rows_.size())
        fail(kErrNoCurrentRecord, "BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所需的操作要求一个当前的记录。");
    ++current_;
}

int32_t Recordset::fieldCount() const {
    requireOpen();
    return columns_;
}

ole::Variant Recordset::field(int32_t position) const {
    requireOpen();
    if (position < 0 || position >= columns_) fail(kErrItemNotFound, "在对应所需名称或序数的集合中，未找到项目。");
    if (current_ >= rows_.size())
        fail(kErrNoCurrentRecord, "BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所需的操作要求一个当前的记录。");
    return rows_[current_][static_cast<size_t>(position)];
}

void createDatabase(const std::string& path, const std::string& password) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) fail(rt::kStoreFailure, "文件已存在 '" + path + "'。");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        fail(rt::kStoreFailure, "无法创建文件 '" + path + "'。");
    }
    if (!password.empty()) {
        if (sqlite3_key(db, password.data(), static_cast<int>(password.size())) != SQLITE_OK) {
            sqlite3_close_v2(db);
            fail(rt::kStoreFailure, "无法为 '" + path + "' 设置密码。");
        }
    }
    // Writing the schema page fixes the salt and makes the file a real, keyed database.
    int rc = sqlite3_exec(db, "PRAGMA user_version = 1;", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) fail(rt::kStoreFailure, "无法创建文件 '" + path + "'。");
}

}  // namespace store
