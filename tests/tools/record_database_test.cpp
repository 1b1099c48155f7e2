// The empty exam-record database: its layout by position, its key, and the tool that writes it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "record_database.h"
#include "runtime/error.h"
#include "store/store.h"
#include "test_helpers.h"

namespace {

using testing_helpers::TempFolder;

TEST(RecordDatabase, HoldsOneEmptyKeyedTableWithTheColumnsByPosition) {
    TempFolder dir;
    records::createRecordDatabase(dir.file("users.Mdb"), "k3y", "users", "学员");
    store::Connection conn;
    conn.open(store::connectionString(dir.file("users.Mdb"), "k3y"));
    EXPECT_EQ(conn.columnNames("users"),
              (std::vector<std::string>{"VQ_NO", "VQ_ID", "VQtext", "学员", "VQtime", "VQjf", "VQts", "VQlxcs"}));
    store::Recordset rs;
    rs.open(store::Query{"SELECT * FROM \"users\"", {}}, conn);
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(dir.read("users.Mdb").find("SQLite format"), std::string::npos);
    EXPECT_THROW(records::createRecordDatabase(dir.file("users.Mdb"), "k3y", "users"), rt::Error);
}

TEST(RecordDatabase, TheToolKeysTheFileWithTheComponentsPasswordAndRefusesWithoutOne) {
    TempFolder dir;
    dir.write("qbankdb.ini", "[qbankdb]\r\nDatabasePassword=from-settings\r\n");
    dir.write("empty.ini", "[qbankdb]\r\n");
    const std::string tool = testing_helpers::binFile("recorddb") + " ";
    EXPECT_EQ(std::system((tool + dir.file("qbankdb.ini") + " " + dir.path() + " exams > /dev/null").c_str()), 0);
    store::Connection conn;
    conn.open(store::connectionString(dir.file("exams.Mdb"), "from-settings"));
    EXPECT_EQ(conn.columnNames("exams")[3], "VQname");
    EXPECT_NE(std::system((tool + dir.file("empty.ini") + " " + dir.path() + " other 2> /dev/null").c_str()), 0);
    EXPECT_NE(std::system((tool + dir.file("qbankdb.ini") + " " + dir.path() + " exams 2> /dev/null").c_str()), 0);
}

}  // namespace
