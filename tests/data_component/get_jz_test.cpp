// The full load by filter and the single question by its code.
#include <gtest/gtest.h>

#include <filesystem>

#include "bank_writer.h"
#include "forms/list_view_data.h"
#include "mdbdll.h"
#include "runtime/error.h"
#include "store/store.h"
#include "test_helpers.h"

namespace {

using ole::Variant;
using namespace testing_helpers;

std::vector<Variant> judge(const std::string& id, const std::string& chapter) {
    return {id, "判断" + id, Variant::null(), "对", chapter, "A", "A", "A", "A"};
}
std::vector<Variant> choice(const std::string& id, const std::string& chapter) {
    return {id, "选择" + id, "甲", "乙", "丙", "丁", Variant::null(), "B", chapter, "A", "A", "A", "A"};
}

class GetJZTest : public ::testing::Test {
protected:
    BankFolder bank;
    ClockScope time;
    std::shared_ptr<forms::ListViewData> list = std::make_shared<forms::ListViewData>();
    std::shared_ptr<ProgressHost> host = std::make_shared<ProgressHost>();
    qbankdb::MDbDll db;

    void SetUp() override {
        bank.writeTable("Vepan", {judge("1", "ZJ01"), judge("2", "ZJ01"), judge("3", "ZJ02"), judge("4", "ZJ03"),
                                  judge("5", "ZJ05")});
        bank.writeTable("vexun", {choice("1", "ZJ01"), choice("2", "ZJ02"), choice("3", "ZJ02"), choice("4", "ZJ04"),
                                  choice("5", "ZJ05")});
    }
    void load(const std::string& chapter, std::shared_ptr<ole::Dispatch> progress = nullptr) {
        db.GetJZ(progress ? progress : host, list, "Vepan", "vexun", "PZJ", "XZJ", chapter);
    }
    std::vector<std::string> codes() const {
        std::vector<std::string> c;
        for (size_t i = 0; i < list->itemCount(); ++i) c.push_back(list->item(i)->subItem(7));
        return c;
    }
};

TEST_F(GetJZTest, LoadsJudgeRowsThenChoiceRowsInStoreOrderWithTheWaitBetween) {
    load("ZJ01");
    EXPECT_EQ(codes(), (std::vector<std::string>{"B1", "B2", "A1"}));
    EXPECT_EQ(time.clock.sleeps, std::vector<uint32_t>{300});
    EXPECT_EQ(list->item(2)->subItem(2), "乙");
    EXPECT_EQ(list->item(0)->subItem(5), "√");
}

TEST_F(GetJZTest, JudgeRowsOnlyStillWaitAndRunTheBarOnce) {
    load("ZJ03");
    EXPECT_EQ(codes(), std::vector<std::string>{"B4"});
    EXPECT_EQ(time.clock.sleeps, std::vector<uint32_t>{300});
    EXPECT_TRUE(host->bar->writes.empty());  // one step of one: the division by zero leaves the bar
}

TEST_F(GetJZTest, ChoiceRowsOnlyAreNeverReachedAndTheHeadersAreStillReset) {
    list->addHeader("x");
    load("ZJ04");
    EXPECT_TRUE(codes().empty());
    EXPECT_TRUE(time.clock.sleeps.empty());
    EXPECT_EQ(list->headerCount(), 11u);
}

TEST_F(GetJZTest, ChaptersInARowPileUpCallAfterCall) {
    for (const char* c : {"ZJ02", "ZJ01", "ZJ05"}) load(c);
    EXPECT_EQ(codes(), (std::vector<std::string>{"B3", "A2", "A3", "B1", "B2", "A1", "B5", "A5"}));
    EXPECT_EQ(list->headerTexts().front(), "0");
    EXPECT_EQ(list->headerTexts().back(), "10");
    EXPECT_EQ(list->headerCount(), 11u);
}

TEST_F(GetJZTest, TheBarRunsOverEachTableWithItsOwnTotal) {
    bank.writeTable("Vepan", {judge("1", "ZJ09"), judge("2", "ZJ09"), judge("3", "ZJ09")}, "Vepan");
    bank.writeTable("vexun", {choice("1", "ZJ09"), choice("2", "ZJ09")}, "vexun");
    load("ZJ09");
    // Three judge steps over 2 (6495/2 each, reset to 1 at and past the end), then two choice
    // steps over 1.
    ASSERT_GE(host->bar->writes.size(), 5u);
    EXPECT_DOUBLE_EQ(host->bar->writes[0], 6495.0 / 2);
    EXPECT_DOUBLE_EQ(host->bar->width, 1);
}

TEST_F(GetJZTest, ReadsTheAnswerWordBeforeTheBarMoves) {
    const std::string path = bank.path() + "/Vepan.Mdb";
    std::filesystem::remove(path);
    store::createDatabase(path, kTestPassword);
    store::Connection conn;
    conn.open(store::connectionString(path, kTestPassword));
    conn.execute({"CREATE TABLE Vepan (VQ_ID INTEGER PRIMARY KEY, ID_P TEXT, VQ_TM TEXT, PZJ TEXT)", {}});
    conn.execute({"INSERT INTO Vepan (ID_P, VQ_TM, PZJ) VALUES ('1', 'a', 'ZJ01'), ('2', 'b', 'ZJ01')", {}});
    conn.close();
    // No answer word: the first row fails before its progress step, so the bar never moves.
    EXPECT_THROW(load("ZJ01"), rt::Error);
    EXPECT_TRUE(host->bar->writes.empty());
    EXPECT_EQ(list->itemCount(), 0u);
}

// The configured folder lacks Vepan.Mdb: both files then come from the program folder, which
// holds a whole bank, and never its Vepan with the configured folder's vexun.
TEST_F(GetJZTest, BothFilesOfACallComeFromOneFolder) {
    TempFolder programDir;
    ProgramFolderScope program(programDir.path());
    bank::writeTableFile(programDir.file("Vepan.Mdb"), kTestPassword, "Vepan", {judge("71", "ZJ01")});
    bank::writeTableFile(programDir.file("vexun.Mdb"), kTestPassword, "vexun", {choice("72", "ZJ01")});
    load("ZJ01");
    EXPECT_EQ(codes(), (std::vector<std::string>{"B1", "B2", "A1"}));  // a whole bank where configured

    std::filesystem::remove(bank.path() + "/Vepan.Mdb");
    list = std::make_shared<forms::ListViewData>();
    load("ZJ01");
    EXPECT_EQ(codes(), (std::vector<std::string>{"B71", "A72"}));
    list = std::make_shared<forms::ListViewData>();
    db.InputConnA(list, "vexun", "Vepan", "A72", "ID_X", "ID_P");
    EXPECT_EQ(codes(), std::vector<std::string>{"A72"});
}

TEST_F(GetJZTest, AHostWithoutTheBarLosesOnlyTheBar) {
    load("ZJ02", std::make_shared<EmptyObject>());
    EXPECT_EQ(codes(), (std::vector<std::string>{"B3", "A2", "A3"}));
}

TEST_F(GetJZTest, NamesOutsideTheSetFailBeforeAnyFileIsOpened) {
    std::filesystem::remove(bank.path() + "/Vepan.Mdb");
    for (auto args : std::vector<std::array<const char*, 4>>{
             {"Vepan", "vexun", "PZJ", "ID_X"}, {"Vepan", "users", "PZJ", "XZJ"}, {"Vepan", "vexun", "PZJ;", "XZJ"}}) {
        try {
            db.GetJZ(host, list, args[0], args[1], args[2], args[3], "ZJ01");
            ADD_FAILURE();
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), rt::kInvalidCall);
        }
    }
}

class InputConnATest : public GetJZTest {
protected:
    void input(const std::string& code) { db.InputConnA(list, "vexun", "Vepan", code, "ID_X", "ID_P"); }
};

TEST_F(InputConnATest, TheCodesFirstCharacterChoosesTheTableAndTheRestIsTheIdUntrimmed) {
    struct Case {
        const char* code;
        std::vector<std::string> expect;
    };
    for (const auto& c : {Case{"B3", {"B3"}}, Case{"A3", {"A3"}}, Case{"b3", {"A3"}}, Case{"A3 ", {}}, Case{"B", {}},
                          Case{"", {}}, Case{"B99", {}}}) {
        list = std::make_shared<forms::ListViewData>();
        input(c.code);
        EXPECT_EQ(codes(), c.expect) << "\"" << c.code << "\"";
        EXPECT_EQ(list->headerCount(), 11u) << c.code;
    }
    EXPECT_TRUE(time.clock.sleeps.empty());
}

TEST_F(InputConnATest, ResetsTheHeadersBeforeCheckingNames) {
    list->addHeader("x");
    EXPECT_THROW(db.InputConnA(list, "vexun", "Vepan", "B3", "ID_X", "PZJ"), rt::Error);
    EXPECT_EQ(list->headerCount(), 11u);
}

}  // namespace
