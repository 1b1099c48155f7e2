// Database access objects over SQLCipher: a connection opened from a Jet-style connection
// string and a record set holding one query's rows, which it can add to, change and delete
// when they come from one table. Values reach the store only as bound parameters; names only
// as delimited identifiers.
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
constexpr int kAffectCurrent = 1;  ///< delete: the current record only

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
    kErrFileLocked = 3260,           ///< held locked by another: "文件已被其他用户锁定 '…'。"
    kErrBadPassword = -2147217843,   ///< the file is sound but the password does not open it
    kErrNoSuchTable = -2147217865,   ///< a query names a table the file does not have
    kErrNoSuchColumn = -2147217904,  ///< a query names a column the table does not have
    kErrInvalidArgument = 3001,
    kErrNotUpdatable = 3251,
    kErrRowNotFound = -2147217864,
};

/// How long in all a call waits for a file that another connection (of this or another
/// process) holds locked before it fails with kErrFileLocked. Tries come after 1 ms, then ever
/// longer up to 10 ms apart, so that a waiter catches the moments that programs saving one
/// after another leave the file free: a save that meets another save waits its turn.
constexpr int kLockWaitMilliseconds = 5000;

/// Does once, ahead of any file, the set-up the database and cipher libraries do on their
/// first use in a process (their own initialisation, and the lookup of the digest, MAC and
/// cipher every bank file is read with), so that the first file opened later costs no more than
/// it must. Touches no file and no key. Never fails: what it leaves undone the first open does.
void prepareLibraries() noexcept;

/// Derives ahead the key that opening the encrypted file at `path` with `password` will need,
/// and keeps it as an open keeps it (in this process's memory only), so that the first open
/// costs no key derivation. Reads the file's salt only: no lock is taken or waited for. A file
/// that is missing, unencrypted or no bank file, or an empty password, does nothing; never fails.
void prepareKey(const std::string& path, const std::string& password) noexcept;

/// A query: text with `?` placeholders and the values bound to them, in order.
struct Query {
    std::string sql;
    std::vector<ole::Variant> params;
};

/// The rows of one table, made by tableRows(): the first column of the query is each row's
/// identity, which the record set keeps aside from the fields.
class TableRows {
public:
    const Query& query() const { return query_; }
    const std::string& table() const { return table_; }

private:
    friend TableRows tableRows(std::string_view, const std::string&, std::vector<ole::Variant>, const std::string&);
    TableRows(Query query, std::string table);
    Query query_;
    std::string table_;
};

/// Every column of the rows of `table`, in table order, that meet `condition` (SQL over
/// delimited identifiers and `?` placeholders; empty: every row), in `order` (empty: as the
/// store returns them). A record set opened on it can add, change and delete rows.
TableRows tableRows(std::string_view table, const std::string& condition = {}, std::vector<ole::Variant> params = {},
                    const std::string& order = {});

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
    /// A file another connection holds locked is waited for (kLockWaitMilliseconds), then fails
    /// with kErrFileLocked; so does any later step of the connection that meets a lock.
    /// A handle kept from an earlier close is taken again only when the file is provably the
    /// same, unwritten since: the same device, inode, size and times, and above all the very same
    /// raw bytes of its encrypted first page; and the password the same. Otherwise the file is opened afresh,
    /// with the same checks and errors as the first time.
    void open(const std::string& connectionString, const std::string& userId = {}, const std::string& password = {},
              int options = kUnspecified);
    /// Closes the connection. The library handle underneath, with its page cache, may be kept
    /// for a later open of the same file (a few handles at most, all closed at process end);
    /// one in a transaction, on a file written while it was open, or on an unencrypted file
    /// (whose first page proves nothing) is closed at once.
    void close();
    int state() const { return db_ ? kStateOpen : kStateClosed; }

    /// Runs a statement that returns no rows (schema and inserts for the bank builder).
    void execute(const Query& query);

    /// Names of a table's columns in table order; a table that does not exist is an error.
    std::vector<std::string> columnNames(std::string_view table);

    /// A transaction that takes the write lock at once, so what is read inside it stays true
    /// until it is committed or rolled back.
    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const;

    sqlite3* handle() const;
    const std::string& dataSource() const { return dataSource_; }

    /// The store's own record of what a handle was opened on (defined in the store).
    struct OpenedFile;

private:
    sqlite3* db_ = nullptr;
    int cursorLocation_ = 2;
    std::string dataSource_;
    std::unique_ptr<OpenedFile> opened_;  ///< what the handle was opened on, to keep it at close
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
    /// The same for rows that are to be added to, changed or deleted.
    void open(const TableRows& rows, Connection& connection, int cursorType = kOpenDynamic,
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

    // Changes, for a query made by tableRows(). A row is found again by its identity, never
    // by its fields, so rows with equal values stay apart.

    /// Starts a new row with every field null and makes it the current row.
    void addNew();
    /// Sets a field of the current row; written by update().
    void setField(int32_t position, const ole::Variant& value);
    /// Writes the new or changed current row at once (a new row then reads back the values
    /// the store gave it). Nothing pending: nothing to do.
    void update();
    /// Deletes the current row from the table at once; other rows are untouched.
    void deleteRecord(int affectRecords = kAffectCurrent);

private:
    struct Row {
        int64_t identity = 0;
        std::vector<ole::Variant> values;
        bool deleted = false;
    };
    void openRows(const Query& query, Connection& connection, const std::string& table);
    void requireOpen() const;
    void requireUpdatable() const;
    const Row& currentRow() const;
    void discardPending();
    bool open_ = false;
    int32_t columns_ = 0;
    std::vector<Row> rows_;
    size_t current_ = 0;
    // Set for tableRows() queries only.
    Connection* connection_ = nullptr;
    std::string table_;
    std::vector<std::string> names_;
    bool adding_ = false;
    std::vector<bool> changed_;  ///< fields of the current row set since the last write
};

/// Rolls back on destruction unless committed: a failure part-way through leaves the tables
/// as they were, even when the connection itself stays open.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& connection_;
    bool done_ = false;
};

/// Creates a new, empty database file keyed with a password (empty: unencrypted), in the one
/// cipher format `Connection::open` reads. Fails when the file exists already. `salt`: the
/// 16 bytes the key is derived with (empty: fresh random ones); files made with one salt and
/// one password share one derived key.
void createDatabase(const std::string& path, const std::string& password, const std::string& salt = {});

/// 16 fresh random bytes to salt one or more new files with.
std::string newSalt();

/// The file a path names as the platform would find it: backslashes taken as separators, and
/// a name that differs only in letter case accepted. The path itself when nothing matches.
std::string resolveFileName(const std::string& path);

/// Builds the Jet-style connection string the system uses for a file and a password.
std::string connectionString(const std::string& path, const std::string& password);

}  // namespace store
