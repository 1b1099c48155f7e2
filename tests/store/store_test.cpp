#include <gtest/gtest.h>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "bank_writer.h"
#include "key_cache.h"
#include "runtime/error.h"
#include "store/store.h"
#include "store_seams.h"
#include "test_helpers.h"

namespace {

using ole::Variant;
using testing_helpers::TempFolder;

const std::string kPassword = "s3cret-pass";

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        bank::writeTableFile(
            dir.file("Vepan.Mdb"), kPassword, "Vepan",
            {{"1", "甲", Variant::null(), "对", "ZJ01", "A", Variant::null(), "A", "A"},
             {"2", "乙", "5", "错", "ZJ02", "C", Variant::null(), "A", Variant::null()},
             {"3", "丙", Variant::null(), Variant::null(), "ZJ02", "C", "B", Variant::null(), Variant::null()}});
    }
    std::string cs(const std::string& file, const std::string& password = kPassword) {
        return store::connectionString(dir.file(file), password);
    }
    TempFolder dir;
};

TEST_F(StoreTest, QueriesByBoundParameterWithExactRowCountAndNullsKept) {
    store::Connection conn;
    conn.setCursorLocation(store::kUseClient);
    conn.open(cs("Vepan.Mdb"));
    store::Recordset rs;
    rs.open({"SELECT * FROM " + store::quoteIdentifier("Vepan") + " WHERE " + store::quoteIdentifier("PZJ") + " = ?",
             {Variant("ZJ02")}},
            conn);
    EXPECT_EQ(rs.state(), store::kStateOpen);
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.field(1).toText(), "2");
    EXPECT_EQ(rs.field(3).toText(), "5");
    rs.moveNext();
    EXPECT_EQ(rs.field(2).toText(), "丙");
    EXPECT_TRUE(rs.field(3).isNull());
    EXPECT_TRUE(rs.field(4).isNull());
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.close();
    EXPECT_EQ(rs.state(), store::kStateClosed);
    conn.close();
}

TEST_F(StoreTest, AValueNeverChangesWhatTheQueryDoes) {
    store::Connection conn;
    conn.open(cs("Vepan.Mdb"));
    store::Recordset rs;
    for (const char* hostile : {"' OR '1'='1", "ZJ02' --", "\" OR 1=1 --"}) {
        rs.open({"SELECT * FROM \"Vepan\" WHERE \"PZJ\" = ?", {Variant(hostile)}}, conn);
        EXPECT_EQ(rs.recordCount(), 0) << hostile;
        rs.close();
    }
}

TEST_F(StoreTest, QuotesIdentifiersWithTheBackquoteDoubled) {
    EXPECT_EQ(store::quoteIdentifier("Vepan"), "`Vepan`");
    EXPECT_EQ(store::quoteIdentifier("a`b"), "`a``b`");
    EXPECT_EQ(store::quoteIdentifier("x`; DROP TABLE t; --"), "`x``; DROP TABLE t; --`");
    EXPECT_THROW(store::quoteIdentifier(std::string("a\0b", 3)), rt::Error);
}

// A name the file does not have is an error, never a text value: not even when the value
// compared with it is the name itself, and not when the name tries to close its quotes.
TEST_F(StoreTest, AnUnknownTableOrColumnFailsTheQueryWithItsOwnNumber) {
    store::Connection conn;
    conn.open(cs("Vepan.Mdb"));
    struct Case {
        std::string table, column, value;
        int32_t number;
        std::string chinese;
    };
    for (const auto& c : {Case{"Vepan", "NOPE", "x", store::kErrNoSuchColumn, "找不到字段 'NOPE'。"},
                          Case{"Vepan", "NOPE", "NOPE", store::kErrNoSuchColumn, "找不到字段 'NOPE'。"},
                          Case{"Vepan", "PZJ` OR `PZJ", "ZJ02", store::kErrNoSuchColumn, "找不到字段 'PZJ` OR `PZJ'。"},
                          Case{"Vexun", "PZJ", "ZJ02", store::kErrNoSuchTable, "找不到输入表或查询 'Vexun'。"}}) {
        store::Recordset rs;
        try {
            rs.open({"SELECT * FROM " + store::quoteIdentifier(c.table) + " WHERE " + store::quoteIdentifier(c.column) +
                         " = ?",
                     {Variant(c.value)}},
                    conn);
            ADD_FAILURE() << c.column << " gave " << rs.recordCount() << " rows";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.column;
            EXPECT_EQ(e.text().rfind(c.chinese, 0), 0u) << e.text();
        }
        EXPECT_EQ(rs.state(), store::kStateClosed);
    }
}

TEST_F(StoreTest, OpenFailsAtOnceForAMissingFileOrAWrongPasswordWithoutTellingThePassword) {
    struct Case {
        std::string file, password;
        int32_t number;
    };
    for (const auto& c :
         {Case{"nothing.Mdb", kPassword, store::kErrFileNotFound},
          Case{"Vepan.Mdb", "wrong-password", store::kErrBadPassword}, Case{"Vepan.Mdb", "", store::kErrBadPassword}}) {
        store::Connection conn;
        try {
            conn.open(cs(c.file, c.password));
            ADD_FAILURE() << c.file << " opened with " << c.password;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), c.number);
            std::string text = e.text();
            EXPECT_NE(text.find(dir.file(c.file)), std::string::npos) << text;
            EXPECT_EQ(text.find(kPassword), std::string::npos);
            EXPECT_EQ(text.find("Provider"), std::string::npos);
            if (!c.password.empty()) {
                EXPECT_EQ(text.find(c.password), std::string::npos);
            }
        }
        EXPECT_EQ(conn.state(), store::kStateClosed);
    }
}

TEST_F(StoreTest, FindsAFileWhoseNameDiffersOnlyInCaseAndTakesBackslashes) {
    bank::writeTableFile(dir.file("vexun.Mdb"), kPassword, "vexun", {});
    store::Connection conn;
    conn.open(store::connectionString(dir.path() + "\\Vexun.Mdb", kPassword));
    store::Recordset rs;
    rs.open({"SELECT * FROM \"Vexun\"", {}}, conn);
    EXPECT_EQ(rs.recordCount(), 0);
}

TEST_F(StoreTest, RejectsAnotherProvider) {
    store::Connection conn;
    try {
        conn.open("Provider=SQLOLEDB;Data Source=" + dir.file("Vepan.Mdb"));
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), store::kErrProviderNotFound);
    }
}

TEST_F(StoreTest, FieldOutsideTheRowAndReadingAClosedSetFail) {
    store::Connection conn;
    conn.open(cs("Vepan.Mdb"));
    store::Recordset rs;
    EXPECT_THROW(rs.recordCount(), rt::Error);
    rs.open({"SELECT * FROM \"Vepan\" WHERE \"ID_P\" = ?", {Variant("1")}}, conn);
    EXPECT_THROW(rs.field(10), rt::Error);
    EXPECT_THROW(rs.field(-1), rt::Error);
    rs.moveNext();
    EXPECT_THROW(rs.field(1), rt::Error);
}

// Changing rows: a small table whose first column the store numbers itself.
class StoreChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        store::createDatabase(dir.file("t.Mdb"), kPassword);
        conn.open(store::connectionString(dir.file("t.Mdb"), kPassword));
        conn.execute(
            {"CREATE TABLE \"t\" (\"k\" INTEGER PRIMARY KEY, \"a\" TEXT, \"b\" INTEGER, "
             "\"c\" TEXT DEFAULT 'd')",
             {}});
        for (const char* a : {"x", "x", "y"}) conn.execute({"INSERT INTO \"t\" (\"a\", \"b\") VALUES (?, 1)", {a}});
    }
    // Every row as "k|a|b|c", read afresh.
    std::vector<std::string> rows() {
        store::Recordset rs;
        rs.open(store::Query{"SELECT * FROM \"t\"", {}}, conn);
        std::vector<std::string> out;
        for (; !rs.eof(); rs.moveNext()) {
            std::string row = rs.field(0).textOrEmpty();
            for (int p = 1; p < rs.fieldCount(); ++p) row += "|" + rs.field(p).textOrEmpty();
            out.push_back(row);
        }
        return out;
    }
    TempFolder dir;
    store::Connection conn;
};

TEST_F(StoreChangeTest, TheRowIdentityIsNeverAFieldPosition) {
    store::Recordset rs;
    rs.open(store::tableRows("t", "\"a\" = ?", {Variant("y")}), conn);
    EXPECT_EQ(rs.fieldCount(), 4);
    EXPECT_EQ(rs.field(0).toInt32(), 3);
    EXPECT_EQ(rs.field(1).toText(), "y");
    EXPECT_THROW(rs.field(4), rt::Error);
}

TEST_F(StoreChangeTest, AChangeReachesOnlyTheCurrentRowEvenAmongEqualRows) {
    store::Recordset rs;
    rs.open(store::tableRows("t", "\"a\" = ?", {Variant("x")}), conn);
    rs.moveNext();
    rs.setField(1, Variant("z"));
    rs.setField(2, Variant(int32_t{7}));
    EXPECT_EQ(rs.field(1).toText(), "z");
    rs.update();
    EXPECT_EQ(rows(), (std::vector<std::string>{"1|x|1|d", "2|z|7|d", "3|y|1|d"}));
    rs.update();  // nothing pending: nothing written
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(StoreChangeTest, MovingOnWritesAChangedRowFirst) {
    store::Recordset rs;
    rs.open(store::tableRows("t"), conn);
    rs.setField(2, Variant(int32_t{5}));
    rs.moveNext();
    EXPECT_EQ(rows().front(), "1|x|5|d");
}

TEST_F(StoreChangeTest, ANewRowIsWrittenAtOnceAndReadsBackWhatTheStoreGaveIt) {
    store::Recordset rs;
    rs.open(store::tableRows("t", "\"a\" = ?", {Variant("none")}), conn);
    rs.addNew();
    EXPECT_TRUE(rs.field(0).isNull());
    rs.setField(1, Variant("n"));
    rs.update();
    EXPECT_EQ(rs.field(0).toInt32(), 4);
    EXPECT_EQ(rs.field(3).toText(), "d");
    EXPECT_EQ(rows().back(), "4|n||d");
}

TEST_F(StoreChangeTest, DeleteRemovesOnlyTheCurrentRowAndLeavesNoCurrentRecord) {
    store::Recordset rs;
    rs.open(store::tableRows("t", "\"a\" = ?", {Variant("x")}), conn);
    rs.deleteRecord(store::kAffectCurrent);
    rs.update();
    EXPECT_EQ(rows(), (std::vector<std::string>{"2|x|1|d", "3|y|1|d"}));
    EXPECT_EQ(rs.recordCount(), 1);
    for (auto fault : std::vector<std::function<void()>>{[&] { rs.field(1); }, [&] { rs.deleteRecord(); },
                                                         [&] { rs.setField(1, Variant("q")); }}) {
        try {
            fault();
            ADD_FAILURE();
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), store::kErrNoCurrentRecord);
        }
    }
    rs.moveNext();
    EXPECT_EQ(rs.field(0).toInt32(), 2);
    EXPECT_THROW(rs.deleteRecord(2), rt::Error);
}

TEST_F(StoreChangeTest, ARowDeletedBehindTheRecordSetsBackIsAnErrorToChange) {
    store::Recordset rs;
    rs.open(store::tableRows("t"), conn);
    conn.execute({"DELETE FROM \"t\" WHERE \"k\" = 1", {}});
    rs.setField(1, Variant("q"));
    try {
        rs.update();
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), store::kErrRowNotFound);
    }
}

TEST_F(StoreChangeTest, RowsOfAnOrdinaryQueryCannotBeChanged) {
    store::Recordset rs;
    rs.open(store::Query{"SELECT * FROM \"t\"", {}}, conn);
    for (auto change : std::vector<std::function<void()>>{[&] { rs.addNew(); }, [&] { rs.setField(1, Variant("q")); },
                                                          [&] { rs.deleteRecord(); }}) {
        try {
            change();
            ADD_FAILURE();
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), store::kErrNotUpdatable);
        }
    }
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(StoreChangeTest, ATransactionNotCommittedLeavesTheTableAsItWas) {
    {
        store::Transaction t(conn);
        store::Recordset rs;
        rs.open(store::tableRows("t"), conn);
        rs.deleteRecord();
        rs.addNew();
        rs.setField(1, Variant("n"));
        rs.update();
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(rows(), (std::vector<std::string>{"1|x|1|d", "2|x|1|d", "3|y|1|d"}));
    {
        store::Transaction t(conn);
        conn.execute({"DELETE FROM \"t\" WHERE \"k\" = 3", {}});
        t.commit();
    }
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(StoreChangeTest, ColumnNamesComeInTableOrderAndAMissingTableIsAnError) {
    EXPECT_EQ(conn.columnNames("T"), (std::vector<std::string>{"k", "a", "b", "c"}));
    for (const char* table : {"nothing", "t\"", "t\") --", ""}) {
        try {
            conn.columnNames(table);
            ADD_FAILURE() << table;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), store::kErrNoSuchTable) << table;
        }
    }
}

TEST_F(StoreTest, TheFileIsReallyEncrypted) {
    std::string bytes = dir.read("Vepan.Mdb");
    EXPECT_EQ(bytes.find("SQLite format"), std::string::npos);
    EXPECT_EQ(bytes.find("ZJ01"), std::string::npos);
    EXPECT_EQ(bytes.find("\xE7\x94\xB2"), std::string::npos);  // 甲
}

// The format is the one written out in the store: a file it creates opens with those settings
// given to the cipher library by hand, so no default of the library decides it.
TEST_F(StoreTest, CreatedFilesHaveTheFixedCipherFormat) {
    store::createDatabase(dir.file("new.Mdb"), kPassword);
    {
        store::Connection conn;
        conn.open(cs("new.Mdb"));
        conn.execute({"CREATE TABLE t (a TEXT)", {}});
        for (int i = 0; i < 40; ++i) conn.execute({"INSERT INTO t VALUES (?)", {Variant(std::string(100, 'x'))}});
    }
    auto size = std::filesystem::file_size(dir.file("new.Mdb"));
    EXPECT_GT(size, 2048u);
    EXPECT_EQ(size % 1024, 0u);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(dir.file("new.Mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_key(db, kPassword.data(), static_cast<int>(kPassword.size())), SQLITE_OK);
    for (const char* setting : {"PRAGMA cipher_page_size = 1024", "PRAGMA kdf_iter = 64000", "PRAGMA fast_kdf_iter = 2",
                                "PRAGMA cipher_use_hmac = ON", "PRAGMA cipher_hmac_algorithm = HMAC_SHA1",
                                "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1"})
        sqlite3_exec(db, setting, nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 40);
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
}

// A passphrase given to the cipher library by hand makes a file the store opens with its own
// derived raw key: the two ways of keying give the same file.
TEST_F(StoreTest, AFileKeyedByPassphraseOpensWithTheStoresRawKey) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(dir.file("byhand.Mdb").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_key(db, kPassword.data(), static_cast<int>(kPassword.size())), SQLITE_OK);
    for (const char* setting :
         {"PRAGMA cipher_page_size = 1024", "PRAGMA kdf_iter = 64000", "PRAGMA fast_kdf_iter = 2",
          "PRAGMA cipher_use_hmac = ON", "PRAGMA cipher_hmac_algorithm = HMAC_SHA1",
          "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1", "CREATE TABLE t (a TEXT)", "INSERT INTO t VALUES ('乙')"})
        ASSERT_EQ(sqlite3_exec(db, setting, nullptr, nullptr, nullptr), SQLITE_OK) << setting;
    sqlite3_close_v2(db);

    store::Connection conn;
    conn.open(cs("byhand.Mdb"));
    store::Recordset rs;
    rs.open({"SELECT * FROM t", {}}, conn);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field(0).toText(), "乙");
}

// Files made with one salt and one password share the salt at their head, and so one key.
TEST_F(StoreTest, FilesMadeWithOneSaltShareIt) {
    const std::string salt = store::newSalt();
    ASSERT_EQ(salt.size(), 16u);
    EXPECT_NE(store::newSalt(), salt);
    store::createDatabase(dir.file("a.Mdb"), kPassword, salt);
    store::createDatabase(dir.file("b.Mdb"), kPassword, salt);
    EXPECT_EQ(dir.read("a.Mdb").substr(0, 16), salt);
    EXPECT_EQ(dir.read("b.Mdb").substr(0, 16), salt);
    for (const char* file : {"a.Mdb", "b.Mdb"}) {
        store::Connection conn;
        EXPECT_NO_THROW(conn.open(cs(file))) << file;
    }
}

store::Salt saltOf(const std::string& bytes) {
    store::Salt salt{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), salt.size()), salt.begin());
    return salt;
}

TEST_F(StoreTest, AKeyIsPreparedAheadOnlyForAnEncryptedFileAndChangesNoOutcome) {
    // Writing the bank derived the key of its own password; another one is derived by nothing yet.
    const std::string other = "another-pass";
    const auto bankSalt = saltOf(dir.read("Vepan.Mdb"));
    store::prepareKey(dir.file("missing.Mdb"), other);
    store::prepareKey(dir.path(), other);  // a folder
    ASSERT_FALSE(store::keyCache().holds(other, bankSalt));
    // Files that cannot be banks: nothing is derived for what their first bytes would be.
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("plain.Mdb").c_str(), &plain), SQLITE_OK);
    sqlite3_exec(plain, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(plain);
    dir.write("short.Mdb", std::string(100, 'x'));
    for (const char* file : {"plain.Mdb", "short.Mdb"}) {
        store::prepareKey(dir.file(file), other);
        EXPECT_FALSE(store::keyCache().holds(other, saltOf(dir.read(file)))) << file;
    }

    store::prepareKey(dir.file("Vepan.Mdb"), other);
    EXPECT_TRUE(store::keyCache().holds(other, bankSalt));
    store::Connection right;
    EXPECT_NO_THROW(right.open(cs("Vepan.Mdb")));
    // A key prepared for a wrong password is no way in: the open fails as it would have.
    store::Connection wrong;
    try {
        wrong.open(cs("Vepan.Mdb", other));
        ADD_FAILURE() << "a wrong password opened the bank";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), store::kErrBadPassword);
    }
}

// A handle kept from one open to the next is a cache only. Whatever happened to the file or
// the password in between, the next open and read give what a fresh open gives; and with
// nothing changed, the handle is kept. A mark left in the handle's own temporary schema tells
// whether the next open got the same handle.
class KeptHandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        bank::writeTableFile(dir.file("Vepan.Mdb"), kPassword, "Vepan", {{"1", "甲", Variant::null(), "对"}});
        bank::writeTableFile(dir.file("other.Mdb"), kPassword, "Vepan", {{"1", "丁", Variant::null(), "错"}});
        dateBack("Vepan.Mdb");
        dateBack("other.Mdb");
    }
    void dateBack(const std::string& file) { testing_helpers::dateBack(dir.file(file)); }
    void openMarkAndClose() {
        store::Connection conn;
        conn.open(store::connectionString(dir.file("Vepan.Mdb"), kPassword));
        conn.execute({"CREATE TEMP TABLE kept_mark (x)", {}});
        conn.close();
    }
    struct Outcome {
        int32_t error = 0;  // 0: opened and read
        std::string text;   // question 1's text
        bool kept = false;  // the same handle as before
    };
    Outcome openAndRead(const std::string& password = kPassword) {
        Outcome out;
        store::Connection conn;
        try {
            conn.open(store::connectionString(dir.file("Vepan.Mdb"), password));
            store::Recordset rs;
            rs.open({"SELECT count(*) FROM sqlite_temp_master WHERE name = 'kept_mark'", {}}, conn);
            out.kept = rs.field(0).toInt32() == 1;
            rs.close();
            rs.open({"SELECT * FROM `Vepan` WHERE `ID_P` = ?", {Variant("1")}}, conn);
            out.text = rs.field(2).toText();
            rs.close();
            conn.close();
        } catch (const rt::Error& e) {
            out.error = e.number();
        }
        return out;
    }
    TempFolder dir;
};

TEST_F(KeptHandleTest, TheNextOpenSeesWhatAFreshOpenWouldSee) {
    namespace fs = std::filesystem;
    ASSERT_EQ(fs::file_size(dir.file("Vepan.Mdb")), fs::file_size(dir.file("other.Mdb")));
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::string password;
        int32_t error;
        std::string text;
        bool kept;
    };
    const std::vector<Case> cases{
        {"nothing", [] {}, kPassword, 0, "甲", true},
        {"removed", [&] { fs::remove(dir.file("Vepan.Mdb")); }, kPassword, store::kErrFileNotFound, "", false},
        {"replaced by another bank of the same size", [&] { fs::rename(dir.file("other.Mdb"), dir.file("Vepan.Mdb")); },
         kPassword, 0, "丁", false},
        {"overwritten in place by another bank, its modification time put back",
         [&] {
             struct stat before {};
             ::stat(dir.file("Vepan.Mdb").c_str(), &before);
             dir.write("Vepan.Mdb", dir.read("other.Mdb"));
             timespec times[2] = {before.st_atim, before.st_mtim};
             ::utimensat(AT_FDCWD, dir.file("Vepan.Mdb").c_str(), times, 0);
         },
         kPassword, 0, "丁", false},
        {"truncated", [&] { fs::resize_file(dir.file("Vepan.Mdb"), 1000); }, kPassword, store::kErrUnrecognizedFormat,
         "", false},
        {"damaged after its first page",
         [&] {
             std::string bytes = dir.read("Vepan.Mdb");
             for (size_t i = 1024; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
             dir.write("Vepan.Mdb", bytes);
         },
         kPassword, store::kErrUnrecognizedFormat, "", false},
        {"another password", [] {}, "another-pass", store::kErrBadPassword, "", false},
    };
    for (const auto& c : cases) {
        SetUp();
        openMarkAndClose();
        c.apply();
        Outcome out = openAndRead(c.password);
        EXPECT_EQ(out.error, c.error) << c.change;
        EXPECT_EQ(out.text, c.text) << c.change;
        EXPECT_EQ(out.kept, c.kept) << c.change;
        // And the time after: the same again, from whatever handle the last open left.
        Outcome again = openAndRead(c.password);
        EXPECT_EQ(again.error, c.error) << c.change << ", again";
        EXPECT_EQ(again.text, c.text) << c.change << ", again";
    }
}

TEST_F(KeptHandleTest, AWriteByAnotherConnectionIsSeenByTheNextOpen) {
    store::Connection reader, writer;
    reader.open(store::connectionString(dir.file("Vepan.Mdb"), kPassword));
    reader.execute({"CREATE TEMP TABLE kept_mark (x)", {}});
    writer.open(store::connectionString(dir.file("Vepan.Mdb"), kPassword));
    reader.close();  // kept: the file is as it was
    writer.execute({"UPDATE `Vepan` SET `VQ_TM` = ? WHERE `ID_P` = '1'", {Variant("戊")}});
    writer.close();
    Outcome out = openAndRead();
    EXPECT_EQ(out.error, 0);
    EXPECT_EQ(out.text, "戊");
    EXPECT_FALSE(out.kept);
}

TEST_F(KeptHandleTest, AHandleLeftInATransactionOrOnAFileWrittenMeanwhileIsNotKept) {
    {
        store::Connection conn;
        conn.open(store::connectionString(dir.file("Vepan.Mdb"), kPassword));
        conn.execute({"CREATE TEMP TABLE kept_mark (x)", {}});
        conn.beginTrans();
        conn.close();
    }
    EXPECT_FALSE(openAndRead().kept);
    {
        store::Connection conn;
        conn.open(store::connectionString(dir.file("Vepan.Mdb"), kPassword));
        conn.execute({"CREATE TEMP TABLE kept_mark (x)", {}});
        conn.execute({"UPDATE `Vepan` SET `VQ_TM` = ? WHERE `ID_P` = '1'", {Variant("己")}});
        conn.close();
    }
    Outcome out = openAndRead();
    EXPECT_FALSE(out.kept);
    EXPECT_EQ(out.text, "己");
}

// A file system whose clock tells nothing: every file's times stay where a writer set them back
// (whole seconds on a memory stick, a network share or ext4 with small inodes, where a write
// within the same second leaves even the change time as it was).
int statWithTimesSetBack(const char* path, struct stat* status) {
    const int result = ::stat(path, status);
    status->st_atim = status->st_mtim = status->st_ctim = timespec{1262304000, 0};
    return result;
}

class TimesTellNothing {
public:
    TimesTellNothing() { store::seams::setStatFile(&statWithTimesSetBack); }
    ~TimesTellNothing() { store::seams::setStatFile(nullptr); }
};

TEST_F(KeptHandleTest, AFileChangedWhereItsTimesTellNothingIsOpenedAfresh) {
    namespace fs = std::filesystem;
    TimesTellNothing coarse;
    struct Case {
        const char* change;
        std::string password;
        std::function<void()> apply;
        std::string text;
        bool kept;
    };
    auto overwriteWith = [&](const std::string& other) {
        return [this, other] {
            ASSERT_EQ(fs::file_size(dir.file(other)), fs::file_size(dir.file("Vepan.Mdb")));
            dir.write("Vepan.Mdb", dir.read(other));
        };
    };
    auto plainBanks = [&] {
        fs::remove(dir.file("Vepan.Mdb"));
        fs::remove(dir.file("other.Mdb"));
        bank::writeTableFile(dir.file("Vepan.Mdb"), "", "Vepan", {{"1", "甲", Variant::null(), "对"}});
        bank::writeTableFile(dir.file("other.Mdb"), "", "Vepan", {{"1", "丁", Variant::null(), "错"}});
    };
    const std::vector<Case> cases{
        {"nothing", kPassword, [] {}, "甲", true},
        {"overwritten in place by another encrypted bank", kPassword, overwriteWith("other.Mdb"), "丁", false},
        {"written by another connection", kPassword,
         [&] {
             store::Connection writer;
             writer.open(store::connectionString(dir.file("Vepan.Mdb"), kPassword));
             writer.execute({"UPDATE `Vepan` SET `VQ_TM` = ? WHERE `ID_P` = '1'", {Variant("戊")}});
             writer.close();
         },
         "戊", false},
        {"a plain bank overwritten in place by another plain bank", "", overwriteWith("other.Mdb"), "丁", false},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.password.empty()) plainBanks();
        {
            store::Connection conn;
            conn.open(store::connectionString(dir.file("Vepan.Mdb"), c.password));
            conn.execute({"CREATE TEMP TABLE kept_mark (x)", {}});
            conn.close();
        }
        c.apply();
        Outcome out = openAndRead(c.password);
        EXPECT_EQ(out.error, 0) << c.change;
        EXPECT_EQ(out.text, c.text) << c.change;
        EXPECT_EQ(out.kept, c.kept) << c.change;
    }
}

// The same on a real file system that keeps whole seconds (ext4 with 128-byte inodes, as a
// small stick is formatted), where the test may make and mount one.
class WholeSecondFileSystem {
public:
    WholeSecondFileSystem() : image_(root_.file("fs.img")), folder_(root_.file("mnt")) {
        std::filesystem::create_directory(folder_);
        const std::string make =
            "truncate -s 8M '" + image_ + "' && mkfs.ext4 -q -I 128 '" + image_ + "' >/dev/null 2>&1";
        const std::string mount = "mount -o loop '" + image_ + "' '" + folder_ + "' >/dev/null 2>&1";
        mounted_ = std::system(make.c_str()) == 0 && std::system(mount.c_str()) == 0;
        if (!mounted_) return;
        // Whole seconds indeed: a file written now has no part of a second in its times.
        root_.write("mnt/probe", "x");
        struct stat st {};
        wholeSeconds_ =
            ::stat((folder_ + "/probe").c_str(), &st) == 0 && st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
    }
    ~WholeSecondFileSystem() {
        if (mounted_) std::system(("umount '" + folder_ + "' >/dev/null 2>&1").c_str());
    }
    WholeSecondFileSystem(const WholeSecondFileSystem&) = delete;
    WholeSecondFileSystem& operator=(const WholeSecondFileSystem&) = delete;
    bool usable() const { return mounted_ && wholeSeconds_; }
    std::string file(const std::string& name) const { return folder_ + "/" + name; }

private:
    TempFolder root_;
    std::string image_, folder_;
    bool mounted_ = false, wholeSeconds_ = false;
};

TEST(KeptHandleOnWholeSeconds, ABankOverwrittenInPlaceWithinTheSecondIsOpenedAfresh) {
    WholeSecondFileSystem disk;
    if (!disk.usable())
        GTEST_SKIP() << "cannot make and mount a whole-second file system here (needs mkfs.ext4, a loop device and "
                        "the right to mount); the rule is tested through the file-status seam above";
    for (const std::string& password : {kPassword, std::string()}) {
        SCOPED_TRACE(password.empty() ? "plain bank" : "encrypted bank");
        const std::string bank = disk.file("Vepan.Mdb"), other = disk.file("other.Mdb");
        std::filesystem::remove(bank);
        std::filesystem::remove(other);
        bank::writeTableFile(bank, password, "Vepan", {{"1", "甲", Variant::null(), "对"}});
        bank::writeTableFile(other, password, "Vepan", {{"1", "丁", Variant::null(), "错"}});
        ASSERT_EQ(std::filesystem::file_size(bank), std::filesystem::file_size(other));
        testing_helpers::dateBack(bank);
        {
            store::Connection conn;
            conn.open(store::connectionString(bank, password));
            conn.execute({"CREATE TEMP TABLE kept_mark (x)", {}});
            conn.close();
        }
        // Another bank of the same size written over it in place, its time put back.
        struct stat before {};
        ASSERT_EQ(::stat(bank.c_str(), &before), 0);
        std::ifstream in(other, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(bank, std::ios::binary | std::ios::in | std::ios::out)
            .write(bytes.data(), static_cast<long>(bytes.size()));
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, bank.c_str(), times, 0), 0);

        store::Connection conn;
        conn.open(store::connectionString(bank, password));
        store::Recordset rs;
        rs.open({"SELECT count(*) FROM sqlite_temp_master WHERE name = 'kept_mark'", {}}, conn);
        EXPECT_EQ(rs.field(0).toInt32(), 0) << "the old handle was taken";
        rs.close();
        rs.open({"SELECT * FROM `Vepan` WHERE `ID_P` = ?", {Variant("1")}}, conn);
        EXPECT_EQ(rs.field(2).toText(), "丁");
        rs.close();
        conn.close();
    }
}

// A file another connection holds locked: every step that meets the lock waits for it, through
// the store's sleep, and only then fails, with its own number and text.
std::vector<int> lockSleeps;
std::function<void()> onLockSleep;
void recordLockSleep(int milliseconds) {
    lockSleeps.push_back(milliseconds);
    if (onLockSleep) onLockSleep();
}

class LockedFileTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        lockSleeps.clear();
        onLockSleep = nullptr;
        store::seams::setSleep(&recordLockSleep);
        holder.open(cs("Vepan.Mdb"));
    }
    void TearDown() override {
        store::seams::setSleep(nullptr);
        onLockSleep = nullptr;
    }
    int waited() const {
        int sum = 0;
        for (int ms : lockSleeps) sum += ms;
        return sum;
    }
    void expectLocked(const std::function<void()>& step, const char* what) {
        lockSleeps.clear();
        try {
            step();
            ADD_FAILURE() << what << ": no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), store::kErrFileLocked) << what << ": " << e.text();
            EXPECT_NE(e.text().find("文件已被其他用户锁定 '" + dir.file("Vepan.Mdb") + "'"), std::string::npos)
                << e.text();
            EXPECT_EQ(e.text().find("无法识别的数据库格式"), std::string::npos) << e.text();
        }
        EXPECT_EQ(waited(), store::kLockWaitMilliseconds) << what;
        EXPECT_GT(lockSleeps.size(), 12u) << what << ": tried again and again";
    }
    store::Connection holder;
};

TEST_F(LockedFileTest, EveryStepThatMeetsALockWaitsItsTimeThenFailsAsLockedNotDamaged) {
    store::Connection reader;
    reader.open(cs("Vepan.Mdb"));
    holder.execute({"BEGIN EXCLUSIVE", {}});
    expectLocked(
        [&] {
            store::Connection other;
            other.open(cs("Vepan.Mdb"));
        },
        "open");
    expectLocked(
        [&] {
            store::Recordset rs;
            rs.open({"SELECT * FROM `Vepan`", {}}, reader);
        },
        "query");
    expectLocked([&] { reader.beginTrans(); }, "write lock");
    holder.execute({"ROLLBACK", {}});
    // Released, the same steps go through without a wait.
    lockSleeps.clear();
    store::Recordset rs;
    rs.open({"SELECT * FROM `Vepan`", {}}, reader);
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_TRUE(lockSleeps.empty());
}

TEST_F(LockedFileTest, ALockReleasedDuringTheWaitLetsTheStepGoThrough) {
    holder.execute({"BEGIN EXCLUSIVE", {}});
    onLockSleep = [this] {
        if (lockSleeps.size() == 5) holder.execute({"COMMIT", {}});
    };
    store::Connection writer;
    writer.open(cs("Vepan.Mdb"));
    writer.execute({"UPDATE `Vepan` SET `VQ_TM` = ? WHERE `ID_P` = '1'", {Variant("戊")}});
    EXPECT_EQ(lockSleeps.size(), 5u);
    EXPECT_LT(waited(), store::kLockWaitMilliseconds);
    store::Recordset rs;
    rs.open({"SELECT `VQ_TM` FROM `Vepan` WHERE `ID_P` = '1'", {}}, writer);
    EXPECT_EQ(rs.field(0).toText(), "戊");
}

}  // namespace
