// The learners' exam records: saving, reading one field, listing into a caller's list and
// deleting, over an encrypted record table laid out by position.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "forms/list_view_data.h"
#include "mdbdll.h"
#include "runtime/error.h"
#include "store/store.h"
#include "test_helpers.h"

namespace {

using ole::Variant;
using namespace testing_helpers;

const Variant kNull = Variant::null();

// A record as stored at positions 1 to 7: id, text, name, time, three counters.
std::vector<Variant> record(Variant id, Variant text, Variant name, Variant time, Variant first, Variant second,
                            Variant third) {
    return {id, text, name, time, first, second, third};
}

class UserRecordsTest : public ::testing::Test {
protected:
    BankFolder bank;
    ClockScope time;
    qbankdb::MDbDll db;
    std::shared_ptr<forms::ListViewData> list = listWithHeaders(6);

    void SetUp() override { bank.writeRecordTable("users"); }

    static std::shared_ptr<forms::ListViewData> listWithHeaders(int n) {
        auto l = std::make_shared<forms::ListViewData>();
        for (int i = 0; i < n; ++i) l->addHeader("h" + std::to_string(i));
        return l;
    }
    void at(int hour, int minute, int second) { time.clock.now = {2026, 12, 14, hour, minute, second}; }
    void save(const std::string& name, const std::string& text, int16_t first = 0, int16_t second = 0,
              int16_t third = 0) {
        db.Einput("users", name, text, "VQname", first, second, third);
    }
    std::string read(const std::string& name, int16_t index) {
        return db.GEtinput(nullptr, "users", name, "VQname", index, 0, ole::kTrue);
    }
    std::string listFor(const std::string& name) {
        return db.GEtinput(list, "users", name, "VQname", 0, 0, ole::kFalse);
    }
    // Each item as "text|sub1|...|sub5".
    std::vector<std::string> items() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < list->itemCount(); ++i) {
            std::string row = list->item(i)->text();
            for (int s = 1; s <= 5; ++s) row += "|" + list->item(i)->subItem(s);
            out.push_back(row);
        }
        return out;
    }
    // The table as stored, positions 1 to 7 joined by "|", in the store's order.
    std::vector<std::string> stored(const std::string& table = "users") const {
        store::Connection conn;
        conn.open(store::connectionString(bank.path() + "/" + table + ".Mdb", kTestPassword));
        store::Recordset rs;
        rs.open(store::Query{"SELECT * FROM " + store::quoteIdentifier(table), {}}, conn);
        std::vector<std::string> rows;
        for (; !rs.eof(); rs.moveNext()) {
            std::string row = rs.field(1).textOrEmpty();
            for (int p = 2; p <= 7; ++p) row += "|" + rs.field(p).textOrEmpty();
            rows.push_back(row);
        }
        return rows;
    }
    static void expectError(int32_t number, const std::function<void()>& call, const std::string& what = {}) {
        try {
            call();
            ADD_FAILURE() << "no error: " << what;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), number) << what << ": " << e.text();
        }
    }
};

// Saving

TEST_F(UserRecordsTest, TheFirstSaveCreatesIdOneAndTheNextNameIdTwo) {
    at(9, 30, 5);
    EXPECT_TRUE(db.Einput("users", "张三", "第一次;", "VQname", 2, 1, 0).isEmpty());
    at(10, 0, 0);
    save("13800138000", "x", 0, 4, 1);
    EXPECT_EQ(stored(), (std::vector<std::string>{"1|第一次;|张三|2026-12-14 09:30:05|2|1|0",
                                                  "2|x|13800138000|2026-12-14 10:00:00|0|4|1"}));
    EXPECT_FALSE(db.holdsConnection());
}

TEST_F(UserRecordsTest, TwoSavesForOneNameLeaveOneRecordWithTextAppendedCountersSummedAndTheLaterTime) {
    at(8, 0, 0);
    save("张三", "甲", 2, 1, 1);
    at(8, 45, 30);
    save("张三", "乙", 3, 4, 1);
    EXPECT_EQ(stored(), std::vector<std::string>{"1|甲乙|张三|2026-12-14 08:45:30|5|5|2"});
}

TEST_F(UserRecordsTest, LookUpsUseTheTrimmedNameAndANewRecordKeepsTheNameAsPassed) {
    save("王五", "a");
    save("  王五  ", "b");  // adds to 王五
    save(" 赵六", "c");     // no 赵六: a new record named " 赵六"
    save(" 赵六", "d");     // looked up as 赵六, which " 赵六" is not: another record
    save("王 五", "e");     // blanks inside are part of the name
    EXPECT_EQ(stored(),
              (std::vector<std::string>{"1|ab|王五|2026-12-14 09:30:00|0|0|0", "2|c| 赵六|2026-12-14 09:30:00|0|0|0",
                                        "3|d| 赵六|2026-12-14 09:30:00|0|0|0", "4|e|王 五|2026-12-14 09:30:00|0|0|0"}));
}

TEST_F(UserRecordsTest, FieldsWithoutValueCountAsEmptyTextAndZeroAndTheNewIdSkipsRecordsWithoutOne) {
    bank.writeRecordTable(
        "users", {record(7, kNull, "张三", kNull, kNull, kNull, kNull), record(kNull, "t", "李四", kNull, 1, 1, 1)});
    save("张三", "加", 2, -1, 3);
    save("新人", "n");
    EXPECT_EQ(stored(), (std::vector<std::string>{"7|加|张三|2026-12-14 09:30:00|2|-1|3", "|t|李四||1|1|1",
                                                  "8|n|新人|2026-12-14 09:30:00|0|0|0"}));
}

TEST_F(UserRecordsTest, ASaveThatFailsLeavesTheTableAsItWasAndNoLockBehind) {
    bank.writeRecordTable("users", {record(1, "old", "张三", "2026-01-01 00:00:00", 2147483647, 0, 0)});
    expectError(rt::kOverflow, [&] { save("张三", "new", 1); });
    EXPECT_TRUE(db.holdsConnection());  // the failed call keeps its connection, as every failure does
    EXPECT_EQ(stored(), std::vector<std::string>{"1|old|张三|2026-01-01 00:00:00|2147483647|0|0"});

    qbankdb::MDbDll other;
    other.Einput("users", "李四", "x", "VQname", 1, 0, 0);
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(UserRecordsTest, MoreThan32767RecordsFailWithOverflowBeforeAnythingIsWrittenOrAppended) {
    std::vector<std::vector<Variant>> rows;
    for (int i = 1; i <= 32768; ++i) rows.push_back(record(i, "", "人" + std::to_string(i), kNull, 1, 0, 0));
    bank.writeRecordTable("users", rows);

    expectError(
        rt::kOverflow, [&] { save("人5", "x"); }, "save into 32768");
    expectError(rt::kOverflow, [&] { qbankdb::MDbDll().Einput("users", "新人", "x", "VQname", 0, 0, 0); });
    qbankdb::MDbDll lister;
    expectError(rt::kOverflow, [&] { lister.GEtinput(list, "users", "人", "VQname", 0, 0, ole::kFalse); });
    EXPECT_EQ(list->itemCount(), 0u);
    auto after = stored();
    ASSERT_EQ(after.size(), 32768u);
    EXPECT_EQ(after[4], "5||人5||1|0|0");

    // One record fewer, and the save goes through with the last record's id plus one.
    qbankdb::MDbDll fresh;
    EXPECT_EQ(fresh.Connbel(nullptr, "users", 5), "人5删除成功");
    fresh.Einput("users", "新人", "x", "VQname", 0, 0, 0);
    after = stored();
    ASSERT_EQ(after.size(), 32768u);
    EXPECT_EQ(after.back(), "32769|x|新人|2026-12-14 09:30:00|0|0|0");
}

// Reading one field

TEST_F(UserRecordsTest, ASingleFieldReadGivesThePositionOrZeroBarWithoutAScore) {
    bank.writeRecordTable(
        "users", {record(1, "文本", "张三", "2026-12-01 10:00:00", 2, 1, 0),
                  record(2, "x", "李四", "2026-12-01 10:00:00", 0, 3, 1), record(3, "y", "王五", kNull, kNull, 1, 1),
                  record(4, kNull, "赵六", kNull, 5, kNull, kNull)});
    struct Case {
        const char* name;
        int16_t index;
        const char* expect;
    };
    for (const auto& c : {Case{"张三", 3, "张三"}, Case{"张三", 2, "文本"}, Case{" 张三  ", 1, "1"},
                          Case{"张三", 4, "2026-12-01 10:00:00"}, Case{"张三", 5, "2"}, Case{"李四", 3, "0|"},
                          Case{"李四", 0, "0|"}, Case{"李四", 99, "0|"}, Case{"王五", 2, "0|"}, Case{"赵六", 2, ""},
                          Case{"赵六", 6, ""}, Case{"无名氏", 3, ""}, Case{"", 3, ""}}) {
        EXPECT_EQ(read(c.name, c.index), c.expect) << c.name << " " << c.index;
    }
    EXPECT_FALSE(db.holdsConnection());
    expectError(
        store::kErrItemNotFound, [&] { read("张三", 8); }, "position past the last column");
}

// Listing

TEST_F(UserRecordsTest, AListingShowsEveryMatchNewestSaveFirstAfterWhatTheListHeld) {
    list->addItem()->setText("已有");
    at(9, 0, 0);
    save("张三", "a", 3, 1, 2);
    at(11, 0, 0);
    save("小张", "b", 2, 1, 0);
    at(10, 0, 0);
    save("李四", "c", 0, 4, 1);
    at(12, 0, 0);
    save("张三", "d", 0, 0, 1);  // the newest save makes 张三 the newest record

    EXPECT_EQ(listFor(" 张 "), "");
    EXPECT_EQ(items(), (std::vector<std::string>{"已有|||||", "1|张三|3|25%|3|2026-12-14 12:00:00",
                                                 "2|小张|2|33%|0|2026-12-14 11:00:00"}));
    EXPECT_FALSE(db.holdsConnection());
}

TEST_F(UserRecordsTest, AnEmptyOrBlankNameListsEveryNamedRecordAndEmptyFieldsShowAsEmptyText) {
    bank.writeRecordTable(
        "users",
        {record(1, "a", "甲", "2026-12-01 08:00:00", 1, 1, 1), record(2, "b", kNull, "2026-12-02 08:00:00", 1, 1, 1),
         record(kNull, "c", "丙", kNull, kNull, 4, kNull), record(4, "d", "丁", "2026-12-03 08:00:00", 0, 0, 0),
         record(5, "e", "戊", "2026-11-30 23:59:59", 7, kNull, 2)});
    for (const char* name : {"", "   "}) {
        list = listWithHeaders(6);
        listFor(name);
        EXPECT_EQ(items(),
                  (std::vector<std::string>{"4|丁|0|0%|0|2026-12-03 08:00:00", "1|甲|1|50%|1|2026-12-01 08:00:00",
                                            "5|戊|7|%|2|2026-11-30 23:59:59", "|丙||%||"}))
            << "\"" << name << "\"";
    }
}

TEST_F(UserRecordsTest, PercentageOfTheSecondCounterIsRoundedDown) {
    struct Case {
        int first, second;
        const char* expect;
    };
    const std::vector<Case> cases{{3, 1, "25%"}, {2, 1, "33%"}, {0, 4, "100%"}, {0, 0, "0%"},
                                  {1, 2, "66%"}, {5, 0, "0%"},  {-5, 0, "0%"},  {-1, 1, "0%"}};
    std::vector<std::vector<Variant>> rows;
    for (size_t i = 0; i < cases.size(); ++i)
        rows.push_back(record(static_cast<int32_t>(i + 1), "", "p" + std::to_string(i + 1),
                              "2026-12-01 10:00:" + std::string(i < 10 ? "0" : "") + std::to_string(9 - i),
                              cases[i].first, cases[i].second, 0));
    bank.writeRecordTable("users", rows);
    listFor("p");
    ASSERT_EQ(list->itemCount(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(list->item(i)->text(), std::to_string(i + 1));
        EXPECT_EQ(list->item(i)->subItem(3), cases[i].expect) << cases[i].first << "/" << cases[i].second;
    }
}

TEST_F(UserRecordsTest, AListingWithoutMatchAppendsOneItemSayingSo) {
    save("张三", "a");
    EXPECT_EQ(listFor("李四"), "");
    EXPECT_EQ(items(), std::vector<std::string>{"|该用户名不存在考试记录||||"});
}

TEST_F(UserRecordsTest, TwoListingsInARowKeepBothTheFirstInFront) {
    at(9, 0, 0);
    save("张三", "a", 1);
    at(9, 1, 0);
    save("李四", "b", 1);
    listFor("张三");
    listFor("无");
    listFor("");
    EXPECT_EQ(items(),
              (std::vector<std::string>{"1|张三|1|0%|0|2026-12-14 09:00:00", "|该用户名不存在考试记录||||",
                                        "2|李四|1|0%|0|2026-12-14 09:01:00", "1|张三|1|0%|0|2026-12-14 09:00:00"}));
}

TEST_F(UserRecordsTest, AListTooNarrowForTheRowKeepsWhatWasAppendedBeforeTheFailure) {
    save("张三", "a", 1);
    list = listWithHeaders(3);
    expectError(rt::kInvalidPropertyValue, [&] { listFor("张三"); });
    ASSERT_EQ(list->itemCount(), 1u);
    EXPECT_EQ(list->item(0)->text(), "1");
    EXPECT_EQ(list->item(0)->subItem(2), "1");
}

// Deleting

TEST_F(UserRecordsTest, DeletingAnIdRemovesOnlyThatRecordAndAgainFindsNothing) {
    save("张三", "a");
    save("李四", "b");
    save("王五", "c");
    EXPECT_EQ(db.Connbel(nullptr, "users", 2), "李四删除成功");
    EXPECT_EQ(stored(),
              (std::vector<std::string>{"1|a|张三|2026-12-14 09:30:00|0|0|0", "3|c|王五|2026-12-14 09:30:00|0|0|0"}));
    EXPECT_EQ(db.Connbel(nullptr, "users", 2), "没有找到要删除对象");
    for (int16_t id : {0, -1, 4, 32767}) EXPECT_EQ(db.Connbel(nullptr, "users", id), "没有找到要删除对象") << id;
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_FALSE(db.holdsConnection());
}

TEST_F(UserRecordsTest, OfRecordsSharingAnIdOnlyTheFirstIsDeleted) {
    bank.writeRecordTable("users", {record(7, "a", "张三", kNull, 0, 0, 0), record(7, "a", "张三", kNull, 0, 0, 0),
                                    record(8, "b", kNull, kNull, 0, 0, 0)});
    EXPECT_EQ(db.Connbel(nullptr, "users", 7), "张三删除成功");
    EXPECT_EQ(stored(), (std::vector<std::string>{"7|a|张三||0|0|0", "8|b|||0|0|0"}));
    EXPECT_EQ(db.Connbel(nullptr, "users", 8), "删除成功");
}

TEST_F(UserRecordsTest, AfterTheLastRecordIsDeletedTheNextNewRecordFollowsTheOneNowLast) {
    save("张三", "a");
    save("李四", "b");
    save("王五", "c");
    db.Connbel(nullptr, "users", 3);
    save("赵六", "d");
    db.Connbel(nullptr, "users", 1);
    save("孙七", "e");
    EXPECT_EQ(stored(),
              (std::vector<std::string>{"2|b|李四|2026-12-14 09:30:00|0|0|0", "3|d|赵六|2026-12-14 09:30:00|0|0|0",
                                        "4|e|孙七|2026-12-14 09:30:00|0|0|0"}));
}

// Names the caller passes

TEST_F(UserRecordsTest, ATableNameThatIsNotAPlainFileNameFailsBeforeAnyFileIsOpened) {
    std::filesystem::create_directory(bank.path() + "/sub");
    bank.writeRecordTable("sub/users");
    for (const char* table : {"../users", "sub/users", "sub\\users", "..", "users/..", "", "/tmp/users", "a..b"}) {
        qbankdb::MDbDll fresh;
        expectError(
            rt::kInvalidCall, [&] { fresh.Einput(table, "张三", "a", "VQname", 1, 0, 0); }, table);
        expectError(
            rt::kInvalidCall, [&] { fresh.GEtinput(list, table, "张三", "VQname", 3, 0, ole::kTrue); }, table);
        expectError(
            rt::kInvalidCall, [&] { fresh.GEtinput(list, table, "张三", "VQname", 3, 0, ole::kFalse); }, table);
        expectError(
            rt::kInvalidCall, [&] { fresh.Connbel(list, table, 1); }, table);
        EXPECT_FALSE(fresh.holdsConnection()) << table;
    }
    EXPECT_EQ(list->itemCount(), 0u);
    EXPECT_TRUE(stored("sub/users").empty());
}

TEST_F(UserRecordsTest, ATableNameHoldingASemicolonOrACharacterNoFileNameHoldsIsRefused) {
    // ';' would end the file's part of the connection string: "x;Data Source=users" would name
    // users.Mdb of the working folder. Work in the bank folder, so that it would be found there.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(bank.path());
    for (const char* table : {"x;Data Source=users", "users;", "a:b", "a*", "a?", "a\"<b", "a>b", "a|b", "a\tb"}) {
        qbankdb::MDbDll fresh;
        expectError(
            rt::kInvalidCall, [&] { fresh.Einput(table, "张三", "a", "VQname", 1, 0, 0); }, table);
        expectError(
            rt::kInvalidCall, [&] { fresh.GEtinput(list, table, "张三", "VQname", 3, 0, ole::kFalse); }, table);
        expectError(
            rt::kInvalidCall, [&] { fresh.Connbel(list, table, 1); }, table);
        EXPECT_FALSE(fresh.holdsConnection()) << table;
    }
    std::filesystem::current_path(before);
    EXPECT_TRUE(stored().empty()) << "nothing was saved into users.Mdb";
    EXPECT_EQ(list->itemCount(), 0u);
    // Names that are plain file names still work.
    bank.writeRecordTable("成绩 2010-一班");
    db.Einput("成绩 2010-一班", "张三", "a", "VQname", 1, 0, 0);
    EXPECT_EQ(stored("成绩 2010-一班").size(), 1u);
}

TEST_F(UserRecordsTest, ANameColumnThatTheTableDoesNotHaveIsAnErrorAndNeverANewRecord) {
    save("张三", "a", 1);
    for (const char* column : {"VQnmae", "", "VQname\" OR \"1\"=\"1", "VQname]", "'VQname'", "VQ_NO\"--"}) {
        qbankdb::MDbDll fresh;
        expectError(
            store::kErrNoSuchColumn, [&] { fresh.Einput("users", "李四", "b", column, 1, 0, 0); }, column);
        qbankdb::MDbDll reader;
        expectError(
            store::kErrNoSuchColumn, [&] { reader.GEtinput(list, "users", "张三", column, 3, 0, ole::kTrue); }, column);
        qbankdb::MDbDll lister;
        expectError(
            store::kErrNoSuchColumn, [&] { lister.GEtinput(list, "users", "", column, 0, 0, ole::kFalse); }, column);
    }
    EXPECT_EQ(list->itemCount(), 0u);
    EXPECT_EQ(stored(), std::vector<std::string>{"1|a|张三|2026-12-14 09:30:00|1|0|0"});

    // The name column is found without regard to letter case, and may have any name.
    save("张三", "b", 0, 0, 0);
    db.Einput("users", "张三", "c", "vqNAME", 0, 0, 0);
    EXPECT_EQ(read("张三", 2), "abc");
    bank.writeRecordTable("pupils", {}, "学员");
    db.Einput("pupils", "王五", "x", "学员", 2, 0, 0);
    EXPECT_EQ(db.GEtinput(nullptr, "pupils", "王五", "学员", 3, 0, ole::kTrue), "王五");
}

TEST_F(UserRecordsTest, TheFixedColumnsMustExistWhereAQueryUsesThem) {
    // A table laid out like the records but without VQ_ID and VQtime under those names.
    {
        store::Connection conn;
        store::createDatabase(bank.path() + "/odd.Mdb", kTestPassword);
        conn.open(store::connectionString(bank.path() + "/odd.Mdb", kTestPassword));
        conn.execute(
            {"CREATE TABLE odd (k INTEGER PRIMARY KEY, id INTEGER, t TEXT, VQname TEXT, tm TEXT, a INTEGER, "
             "b INTEGER, c INTEGER)",
             {}});
    }
    db.Einput("odd", "张三", "a", "VQname", 1, 0, 0);  // a save uses positions only
    EXPECT_EQ(db.GEtinput(nullptr, "odd", "张三", "VQname", 2, 0, ole::kTrue), "a");
    expectError(store::kErrNoSuchColumn,
                [&] { qbankdb::MDbDll().GEtinput(list, "odd", "", "VQname", 0, 0, ole::kFalse); });
    expectError(store::kErrNoSuchColumn, [&] { qbankdb::MDbDll().Connbel(nullptr, "odd", 1); });
    EXPECT_EQ(list->itemCount(), 0u);
}

TEST_F(UserRecordsTest, AMissingFileTableOrWrongPasswordFailsWithTheStoresError) {
    int32_t missingFile = 0;
    try {
        store::Connection().open(store::connectionString(bank.path() + "/nobody.Mdb", kTestPassword));
    } catch (const rt::Error& e) {
        missingFile = e.number();
    }
    ASSERT_NE(missingFile, 0);
    expectError(missingFile, [&] { qbankdb::MDbDll().Einput("nobody", "张三", "a", "VQname", 1, 0, 0); });
    std::filesystem::copy_file(bank.path() + "/users.Mdb", bank.path() + "/other.Mdb");
    expectError(store::kErrNoSuchTable, [&] { qbankdb::MDbDll().Einput("other", "张三", "a", "VQname", 1, 0, 0); });
    bank.setPassword("wrong");
    expectError(store::kErrBadPassword, [&] { qbankdb::MDbDll().Connbel(nullptr, "users", 1); });
}

TEST_F(UserRecordsTest, TheFileIsEncryptedAndFoundWithoutRegardToLetterCase) {
    save("张三", "秘密文本");
    EXPECT_EQ(read("张三", 2), "0|");  // first counter 0
    db.Einput("USERS", "张三", "x", "VQname", 1, 0, 0);
    EXPECT_EQ(db.GEtinput(nullptr, "Users", "张三", "VQname", 2, 0, ole::kTrue), "秘密文本x");
    std::ifstream in(bank.path() + "/users.Mdb", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("SQLite format"), std::string::npos);
    EXPECT_EQ(bytes.find("秘密"), std::string::npos);
}

// Late-bound calls

TEST_F(UserRecordsTest, LateBoundCallsTakeNothingForTheListTheyDoNotRead) {
    Variant none;
    EXPECT_TRUE(db.call("Einput",
                        {"users", "张三", "a", "VQname", Variant(int16_t{2}), Variant(int16_t{1}), Variant(int16_t{0})})
                    .isEmpty());
    EXPECT_EQ(
        db.call("GEtinput", {none, "users", "张三", "VQname", Variant(int16_t{3}), Variant(int16_t{0}), Variant(true)})
            .toText(),
        "张三");
    EXPECT_EQ(db.call("Connbel", {Variant(std::shared_ptr<ole::Dispatch>()), "users", Variant(int16_t{1})}).toText(),
              "张三删除成功");
    expectError(rt::kObjectNotSet, [&] {
        db.call("GEtinput",
                {none, "users", "张三", "VQname", Variant(int16_t{0}), Variant(int16_t{0}), Variant(false)});
    });
}

// Several programs saving into one record file at once: each save waits while another holds
// the file, then goes through. Four programs save 150 times each, every other save under a name
// they share and the others under their own.
TEST_F(UserRecordsTest, SavesFromSeveralProgramsAtOnceAllGoThroughAndAddUp) {
    constexpr int kPrograms = 4, kSaves = 150;
    const std::string saver = binFile("record_saver");
    std::vector<pid_t> children;
    for (int p = 0; p < kPrograms; ++p) {
        std::vector<std::string> args{saver, "users"};
        for (int i = 0; i < kSaves; ++i) args.push_back(i % 2 == 0 ? "共享" : "学员" + std::to_string(p));
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, saver.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in one program";
    }
    std::vector<std::string> rows = stored();
    ASSERT_EQ(rows.size(), 1u + kPrograms);
    std::set<std::string> ids;
    int total = 0;
    for (const std::string& row : rows) {
        // id|text|name|time|first|second|third
        std::vector<std::string> f;
        for (size_t start = 0;;) {
            size_t bar = row.find('|', start);
            f.push_back(row.substr(start, bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        ASSERT_EQ(f.size(), 7u) << row;
        ids.insert(f[0]);
        const int saves = f[2] == "共享" ? kPrograms * kSaves / 2 : kSaves / 2;
        EXPECT_EQ(f[1], std::string(static_cast<size_t>(saves), 'x')) << f[2];
        EXPECT_EQ(f[4], std::to_string(saves)) << f[2];
        EXPECT_EQ(f[5], std::to_string(2 * saves)) << f[2];
        EXPECT_EQ(f[6], std::to_string(3 * saves)) << f[2];
        total += std::stoi(f[4]);
    }
    EXPECT_EQ(total, kPrograms * kSaves);
    EXPECT_EQ(ids, (std::set<std::string>{"1", "2", "3", "4", "5"}));
}

}  // namespace
