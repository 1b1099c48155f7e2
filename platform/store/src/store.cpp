// The database access objects over SQLCipher: the connection, which finds its file and opens
// it afresh (cipher_format.cpp) or takes a kept handle (handle_cache.cpp), the record set with
// its statements, and the transaction that rolls back unless committed.
#include <sqlite3.h>

#include <openssl/crypto.h>

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <utility>

#include "cipher_format.h"
#include "handle_cache.h"
#include "key_cache.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "store/store.h"
#include "store_errors.h"

namespace store {

namespace {

constexpr const char* kProvider = "Microsoft.Jet.OLEDB.4.0";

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

Statement prepare(sqlite3* db, const Query& q) {
    Statement s;
    if (sqlite3_prepare_v2(db, q.sql.c_str(), static_cast<int>(q.sql.size()), &s.stmt, nullptr) != SQLITE_OK)
        failFrom(db);
    for (size_t i = 0; i < q.params.size(); ++i) bind(s.stmt, static_cast<int>(i + 1), q.params[i]);
    return s;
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

void prepareKey(const std::string& path, const std::string& password) noexcept {
    try {
        if (password.empty()) return;
        // The file the open step would find: any letter case, either slash.
        const std::string file = resolveFileName(path);
        struct stat st {};
        if (statFile(file, &st) != 0 || !S_ISREG(st.st_mode)) return;
        const FileLook look = lookAt(file, static_cast<long>(st.st_size));
        if (look.plainHeader || look.size < kPageBytes || look.size % kPageBytes != 0) return;
        keyCache().rawKey(password, look.salt);
    } catch (...) {
        // What is not prepared here the first open derives.
    }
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
    opened->salt = look.salt;
    opened->encrypted = !parts.password.empty();
    opened->key = keyId(parts.password, look.salt);

    sqlite3* db = nullptr;
    try {
        db = openFile(path, look, parts.password);
    } catch (...) {
        OPENSSL_cleanse(parts.password.data(), parts.password.size());
        throw;
    }
    OPENSSL_cleanse(parts.password.data(), parts.password.size());
    readFirstPages(db, path, look);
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

}  // namespace store
