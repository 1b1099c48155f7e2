// Database access objects over SQLCipher: a connection opened from a Jet-style connection
// string and a record set holding one query's rows. Values reach the store only as bound
// parameters; names only as delimited identifiers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/variant.h"

struct sqlite3;

namespace store {

constexpr int kUseClient = 3;  ///< cursor location: client-side cursors
constexpr int kStateClosed = 0;
constexpr int kStateOpen = 1;
constexpr int kOpenDynamic = 2;      ///< cursor type
constexpr int kLockPessimistic = 2;  ///< lock type
constexpr int kUnspecified = -1;

/// Error numbers the store reports. Every text is Chinese first; where a library underneath
/// said more, its English words follow in brackets for a developer.
enum : int32_t {
    kErrProviderNotFound = 3706,
    kErrObjectClosed = 3704,
    kErrObjectOpen = 3705,
    kErrItemNotFound = 3265,
    kErrNoCurrentRecord = 3021,
    kErrFileNotFound = 3024,         ///< no such file: "找不到文件 '…'。"
    kErrUnrecognizedFormat = 3343,   ///< not a bank file, or a damaged one: "无法识别的数据库格式 '…'。"
    kErrBadPassword = -2147217843,   ///< the file is sound but the password does not open it
    kErrNoSuchTable = -2147217865,   ///< a query names a table the file does not have
    kErrNoSuchColumn = -2147217904,  ///< a query names a column the table does not have
};

/// A query: text with `?` placeholders and the values bound to them, in order.
struct Query {
    std::string sql;
    std::vector<ole::Variant> params;
};

/// A name as a delimited identifier: in backquotes, a backquote inside doubled. A name in
/// backquotes is only ever a name, so one the file does not have fails the query (a name in
/// double quotes that matches nothing would quietly become a text value). A name holding a
/// zero character fails with kErrItemNotFound.
std::string quoteIdentifier(std::string_view name);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setCursorLocation(int location) { cursorLocation_ = location; }
    int cursorLocation() const { return cursorLocation_; }

    /// Opens the file named by "Data Source". "Provider=Microsoft.Jet.OLEDB.4.0" selects this
    /// store; "Jet OLEDB:Database Password" is the key (none: an unencrypted file). Fails
    /// before returning, each case with its own number: no file (kErrFileNotFound), a file
    /// that is no bank file of this store or is damaged (kErrUnrecognizedFormat), a sound
    /// encrypted file the password does not open (kErrBadPassword). A wrong password and a
    /// damaged first page (or salt) look the same to the cipher: both read as a wrong password.
    /// The error text names the file but never the password or the connection string.
    void open(const std::string& connectionString, const std::string& userId = {}, const std::string& password = {},
              int options = kUnspecified);
    void close();
    int state() const { return db_ ? kStateOpen : kStateClosed; }

    /// Runs a statement that returns no rows (schema and inserts for the bank builder).
    void execute(const Query& query);

    sqlite3* handle() const;
    const std::string& dataSource() const { return dataSource_; }

private:
    sqlite3* db_ = nullptr;
    int cursorLocation_ = 2;
    std::string dataSource_;
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    /// Runs the query on the connection and holds all its rows, positioned on the first.
    void open(const Query& query, Connection& connection, int cursorType = kOpenDynamic,
              int lockType = kLockPessimistic, int options = kUnspecified);
    void close();
    int state() const { return open_ ? kStateOpen : kStateClosed; }

    /// Exact number of rows, known as soon as the query is open.
    int32_t recordCount() const;
    bool eof() const;
    void moveNext();
    int32_t fieldCount() const;
    /// Field of the current row by position (0 = first column); null kept as null.
    ole::Variant field(int32_t position) const;

private:
    void requireOpen() const;
    bool open_ = false;
    int32_t columns_ = 0;
    std::vector<std::vector<ole::Variant>> rows_;
    size_t current_ = 0;
};

/// Creates a new, empty database file keyed with a password (empty: unencrypted), in the one
/// cipher format `Connection::open` reads. Fails when the file exists already.
void createDatabase(const std::string& path, const std::string& password);

/// The file a path names as the platform would find it: backslashes taken as separators, and
/// a name that differs only in letter case accepted. The path itself when nothing matches.
std::string resolveFileName(const std::string& path);

/// Builds the Jet-style connection string the system uses for a file and a password.
std::string connectionString(const std::string& path, const std::string& password);

}  // namespace store
