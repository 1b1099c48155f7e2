// The random draw: what a caller's list holds after each kind of request.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "forms/list_view_data.h"
#include "mdbdll.h"
#include "runtime/error.h"
#include "store/store.h"
#include "test_helpers.h"

namespace {

using ole::Variant;
using namespace testing_helpers;

std::vector<std::vector<Variant>> judgePool(int n, int firstId = 1) {
    std::vector<std::vector<Variant>> rows;
    for (int i = 0; i < n; ++i) rows.push_back(BankFolder::judgeRow(std::to_string(firstId + i)));
    return rows;
}

std::vector<std::vector<Variant>> choicePool(int n, int firstId = 1) {
    std::vector<std::vector<Variant>> rows;
    for (int i = 0; i < n; ++i) rows.push_back(BankFolder::choiceRow(std::to_string(firstId + i)));
    return rows;
}

class GetConnRsTest : public ::testing::Test {
protected:
    std::shared_ptr<forms::ListViewData> list = std::make_shared<forms::ListViewData>();
    std::shared_ptr<ProgressHost> host = std::make_shared<ProgressHost>();
    qbankdb::MDbDll db;
    ClockScope time;

    void draw(const std::string& table, const std::string& column, const std::string& value, int16_t s, bool choice,
              std::shared_ptr<ole::Dispatch> progress = nullptr) {
        int16_t gbk = choice ? ole::kTrue : ole::kFalse;
        db.GetConnRs(progress ? progress : host, list, table, column, choice ? "ID_X" : "ID_P", value, s, gbk);
    }
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < list->itemCount(); ++i) out.push_back(list->item(i)->subItem(7));
        return out;
    }
    static std::vector<std::string> elevenHeaders() {
        std::vector<std::string> h;
        for (int i = 0; i <= 10; ++i) h.push_back(std::to_string(i));
        return h;
    }
};

TEST_F(GetConnRsTest, MockExamRequestGivesFortyJudgeRowsThenSixtyChoiceRowsWithoutRepeats) {
    BankFolder bank;
    bank.writeTable("Vepan", judgePool(120));
    bank.writeTable("vexun", choicePool(150));
    draw("Vepan", "pmnb", "A", 100, false);
    draw("vexun", "xmnB", "A", 100, true);

    auto all = codes();
    ASSERT_EQ(all.size(), 100u);
    std::set<std::string> judge(all.begin(), all.begin() + 40), choice(all.begin() + 40, all.end());
    EXPECT_EQ(judge.size(), 40u);
    EXPECT_EQ(choice.size(), 60u);
    for (const auto& c : judge) EXPECT_EQ(c[0], 'B') << c;
    for (const auto& c : choice) EXPECT_EQ(c[0], 'A') << c;
    EXPECT_EQ(list->headerTexts(), elevenHeaders());
    // Only the choice draw waits, once, before anything else.
    EXPECT_EQ(time.clock.sleeps, std::vector<uint32_t>{300});
    EXPECT_FALSE(db.holdsConnection());
}

TEST_F(GetConnRsTest, DrawsInRandomOrderAndEachCallSeedsAfresh) {
    BankFolder bank;
    bank.writeTable("Vepan", judgePool(200));
    draw("Vepan", "pmnb", "A", 100, false);
    auto first = codes();
    list->clearItems();
    draw("Vepan", "pmnb", "A", 100, false);
    EXPECT_NE(first, codes());
    std::vector<std::string> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NE(first, sorted);  // not in bank order
}

TEST_F(GetConnRsTest, SplitsTheRequestFortyToSixtyPerCentForSmallRequests) {
    struct Case {
        int16_t s;
        size_t judge, choice;
    };
    for (auto c : {Case{1, 0, 1}, Case{2, 1, 1}, Case{3, 1, 2}, Case{20, 8, 12}, Case{-5, 0, 0}}) {
        BankFolder bank;
        bank.writeTable("Vepan", judgePool(30));
        bank.writeTable("vexun", choicePool(30));
        list->clearItems();
        draw("Vepan", "pmnb", "A", c.s, false);
        size_t afterJudge = list->itemCount();
        draw("vexun", "xmnb", "A", c.s, true);
        EXPECT_EQ(afterJudge, c.judge) << c.s;
        EXPECT_EQ(list->itemCount() - afterJudge, c.choice) << c.s;
        // The judge call resets the headers even when it draws nothing.
        EXPECT_EQ(list->headerTexts(), elevenHeaders()) << c.s;
    }
}

TEST_F(GetConnRsTest, ZeroAsksForNothingOpensNothingAndTouchesNoHeader) {
    // No bank files at all: any open would fail.
    BankFolder bank;
    list->addHeader("kept");
    draw("Vepan", "pmnb", "A", 0, false);
    EXPECT_TRUE(time.clock.sleeps.empty());
    draw("vexun", "xmnb", "A", 0, true);
    EXPECT_EQ(time.clock.sleeps, std::vector<uint32_t>{300});
    EXPECT_EQ(list->headerTexts(), std::vector<std::string>{"kept"});
    EXPECT_EQ(list->itemCount(), 0u);
}

TEST_F(GetConnRsTest, FillsTheQuestionRowLayoutWithAnswerMarksAndEmptyTextForNull) {
    BankFolder bank;
    bank.writeTable("Vepan", {{"11", "甲", Variant::null(), "对", "ZJ01", "A", Variant::null(), "A", Variant::null()},
                              {"12", "乙", "7", "错", "ZJ01", "A", Variant::null(), "A", Variant::null()},
                              {"13", "丙", Variant::null(), "对 ", "ZJ01", "A", Variant::null(), "A", Variant::null()},
                              {"14", Variant::null(), Variant::null(), Variant::null(), "ZJ01", "A", Variant::null(),
                               "A", Variant::null()}});
    bank.writeTable("vexun", {{"21", "问", "一", "二", Variant::null(), "四", Variant::null(), "B", "ZJ01", "A",
                               Variant::null(), "A", Variant::null()}});
    draw("Vepan", "pmnb", "A", 10, false);  // target 4: the whole pool
    draw("vexun", "xmnb", "A", 2, true);    // target 1

    std::map<std::string, std::shared_ptr<forms::ListItem>> byCode;
    for (size_t i = 0; i < list->itemCount(); ++i) byCode[list->item(i)->subItem(7)] = list->item(i);
    ASSERT_EQ(byCode.size(), 5u);
    struct Expect {
        const char* code;
        const char* text;
        const char* mark;
        const char* picture;
    };
    for (auto e : {Expect{"B11", "甲", "√", ""}, Expect{"B12", "乙", "×", "7"}, Expect{"B13", "丙", "×", ""},
                   Expect{"B14", "", "×", ""}}) {
        auto& item = byCode.at(e.code);
        EXPECT_EQ(item->text(), e.text) << e.code;
        EXPECT_EQ(item->subItem(5), e.mark) << e.code;
        EXPECT_EQ(item->subItem(6), e.picture) << e.code;
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(item->subItem(n), "") << e.code;
    }
    auto& c = byCode.at("A21");
    EXPECT_EQ(c->text(), "问");
    EXPECT_EQ(c->subItem(1), "一");
    EXPECT_EQ(c->subItem(2), "二");
    EXPECT_EQ(c->subItem(3), "");
    EXPECT_EQ(c->subItem(4), "四");
    EXPECT_EQ(c->subItem(5), "B");
    EXPECT_EQ(c->subItem(6), "");
}

TEST_F(GetConnRsTest, HeaderResetKeepsRowsAlreadyInTheList) {
    BankFolder bank;
    bank.writeTable("Vepan", judgePool(5));
    list->addHeader("a");
    list->addHeader("b");
    auto old = list->addItem();
    old->setText("旧题");
    old->setSubItem(1, "kept");
    draw("Vepan", "pmnb", "A", 5, false);
    EXPECT_EQ(list->headerTexts(), elevenHeaders());
    ASSERT_EQ(list->itemCount(), 3u);
    EXPECT_EQ(list->item(0)->text(), "旧题");
    EXPECT_EQ(list->item(0)->subItem(1), "kept");
}

TEST_F(GetConnRsTest, AppendingToAListWithTooFewHeadersFailsAndLeavesThePartRow) {
    BankFolder bank;
    bank.writeTable("vexun", choicePool(3));
    for (int i = 0; i < 6; ++i) list->addHeader(std::to_string(i));
    try {
        draw("vexun", "xmnb", "A", 2, true);
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::kInvalidPropertyValue);
    }
    ASSERT_EQ(list->itemCount(), 1u);
    EXPECT_EQ(list->item(0)->text(), "选择题");
    EXPECT_EQ(list->item(0)->subItem(5), "C");
    // The failed call's connection stays with the object until it is released.
    EXPECT_TRUE(db.holdsConnection());
}

TEST_F(GetConnRsTest, MissingFileOrWrongPasswordFailsBeforeAnyRow) {
    {
        BankFolder bank;  // no files
        EXPECT_THROW(draw("Vepan", "pmnb", "A", 100, false), rt::Error);
        EXPECT_EQ(list->itemCount(), 0u);
        EXPECT_EQ(list->headerCount(), 0u);
    }
    {
        BankFolder bank;
        bank.writeTable("Vepan", judgePool(50));
        bank.setPassword("not-the-key");
        qbankdb::MDbDll fresh;
        int16_t s = 100, gbk = 0;
        try {
            fresh.GetConnRs(host, list, "Vepan", "pmnb", "ID_P", "A", s, gbk);
            ADD_FAILURE();
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.text().find("not-the-key"), std::string::npos);
        }
        EXPECT_EQ(list->itemCount(), 0u);
    }
}

// Calls on one object open and close the bank each time; whatever the store keeps between
// them, a call after the bank changed sees what a first call would see.
TEST_F(GetConnRsTest, ACallAfterTheBankOrPasswordChangedSeesItAsAFirstCallWould) {
    struct Case {
        const char* change;
        std::function<void(BankFolder&)> apply;
        int32_t error;       // 0: the draw succeeds
        std::string prefix;  // of every code drawn
    };
    const std::vector<Case> cases{
        {"nothing", [](BankFolder&) {}, 0, "B1"},
        {"file removed", [](BankFolder& b) { std::filesystem::remove(b.path() + "/Vepan.Mdb"); },
         store::kErrFileNotFound, ""},
        {"file replaced by another bank",
         [](BankFolder& b) {
             b.writeTable("Vepan", judgePool(50, 9000));
             dateBack(b.path() + "/Vepan.Mdb");
         },
         0, "B9"},
        {"password changed", [](BankFolder& b) { b.setPassword("not-the-key"); }, store::kErrBadPassword, ""},
    };
    for (const auto& c : cases) {
        BankFolder bank;
        bank.writeTable("Vepan", judgePool(50, 100));
        dateBack(bank.path() + "/Vepan.Mdb");
        list = std::make_shared<forms::ListViewData>();
        draw("Vepan", "pmnb", "A", 100, false);
        ASSERT_EQ(list->itemCount(), 40u) << c.change;
        c.apply(bank);
        list = std::make_shared<forms::ListViewData>();
        try {
            draw("Vepan", "pmnb", "A", 100, false);
            EXPECT_EQ(c.error, 0) << c.change;
            ASSERT_EQ(list->itemCount(), 40u) << c.change;
            for (const auto& code : codes()) EXPECT_EQ(code.rfind(c.prefix, 0), 0u) << c.change << ": " << code;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), c.error) << c.change;
            EXPECT_EQ(list->itemCount(), 0u) << c.change;
        }
    }
}

TEST_F(GetConnRsTest, NamesOutsideTheFixedSetFailBeforeAnyFileIsOpened) {
    BankFolder bank;  // no files: reaching the open step would give a store error instead
    struct Case {
        const char* table;
        const char* column;
        const char* id;
    };
    for (auto c : {Case{"Users", "pmnb", "ID_P"}, Case{"Vepan", "xmna", "ID_P"}, Case{"Vepan", "pmnb", "PZJ"},
                   Case{"Vepan", "pmnb\" OR 1=1 --", "ID_P"}, Case{"vexun", "ID_X", "ID_X"},
                   Case{"Vepan.Mdb", "pmnb", "ID_P"}}) {
        int16_t s = 100, gbk = 0;
        try {
            db.GetConnRs(host, list, c.table, c.column, c.id, "A", s, gbk);
            ADD_FAILURE() << c.table << " " << c.column << " " << c.id;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), rt::kInvalidCall) << c.table << " " << c.column << " " << c.id;
        }
    }
    EXPECT_EQ(list->itemCount(), 0u);
    EXPECT_EQ(list->headerCount(), 0u);
}

TEST_F(GetConnRsTest, VexunAndVexunInLowerCaseReachOneFileAndTable) {
    BankFolder bank;
    bank.writeTable("Vepan", judgePool(10));
    bank.writeTable("vexun", choicePool(10));
    draw("Vepan", "PBF", "A", 20, false);
    draw("Vexun", "XBF", "A", 20, true);
    draw("VEXUN", "xmnB", "A", 10, true);
    // 8 judge rows; the first choice call wants 12 of a pool of 10 and stops at 10; then 6 more.
    EXPECT_EQ(list->itemCount(), 8u + 10u + 6u);
}

TEST_F(GetConnRsTest, ProgressBarCoversTheTrackAndEndsAtOne) {
    BankFolder bank;
    bank.writeTable("Vepan", judgePool(60));
    draw("Vepan", "pmnb", "A", 100, false);  // 40 steps
    const double step = 6495.0 / 39;
    ASSERT_EQ(host->bar->writes.size(), 42u);  // 40 steps, two of them reset to 1
    EXPECT_DOUBLE_EQ(host->bar->writes[0], step);
    EXPECT_DOUBLE_EQ(host->bar->writes[37], 38 * step);
    EXPECT_DOUBLE_EQ(host->bar->writes[38], 39 * step);  // reaches the track...
    EXPECT_DOUBLE_EQ(host->bar->writes[39], 1);          // ...and goes back to 1
    EXPECT_DOUBLE_EQ(host->bar->width, 1);
}

TEST_F(GetConnRsTest, ASingleStepRunLeavesTheBarWhereItWas) {
    BankFolder bank;
    bank.writeTable("vexun", choicePool(5));
    bank.writeTable("Vepan", judgePool(5));
    draw("Vepan", "pmnb", "A", 1, false);  // resets the headers, draws nothing
    host->bar->width = 250;
    draw("vexun", "xmnb", "A", 1, true);
    EXPECT_EQ(list->itemCount(), 1u);
    EXPECT_TRUE(host->bar->writes.empty());
    EXPECT_EQ(host->bar->width, 250);
}

TEST_F(GetConnRsTest, AHostWithoutTheBarLosesOnlyTheBar) {
    BankFolder bank;
    bank.writeTable("Vepan", judgePool(50));
    draw("Vepan", "pmnb", "A", 100, false, std::make_shared<EmptyObject>());
    EXPECT_EQ(list->itemCount(), 40u);
}

TEST_F(GetConnRsTest, PoolSmallerThanTheTargetGivesEveryUsableIdOnceAndStops) {
    BankFolder bank;
    auto rows = judgePool(5);
    rows.push_back(BankFolder::judgeRow("0"));  // id 0 is never drawn
    bank.writeTable("Vepan", rows);
    draw("Vepan", "pmnb", "A", 100, false);
    auto all = codes();
    std::set<std::string> unique(all.begin(), all.end());
    EXPECT_EQ(all.size(), 5u);
    EXPECT_EQ(unique, (std::set<std::string>{"B1", "B2", "B3", "B4", "B5"}));
    EXPECT_FALSE(db.holdsConnection());
}

TEST_F(GetConnRsTest, EmptyPoolFailsWithSubscriptOutOfRangeAfterTheHeaderReset) {
    BankFolder bank;
    bank.writeTable("Vepan", judgePool(5));
    try {
        draw("Vepan", "pmnb", "B", 100, false);
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::kSubscriptOutOfRange);
    }
    EXPECT_EQ(list->itemCount(), 0u);
    EXPECT_EQ(list->headerTexts(), elevenHeaders());
}

TEST_F(GetConnRsTest, ThePoolFilterValueIsUsedUntrimmedAndTheIdQueryTrims) {
    BankFolder bank;
    bank.writeTable("Vepan", {BankFolder::judgeRow("1", "一", "A"), BankFolder::judgeRow("2", "二", "A ")});
    draw("Vepan", "pmnb", "A ", 5, false);  // target 2, pool of one
    EXPECT_EQ(codes(), std::vector<std::string>{"B2"});
}

TEST_F(GetConnRsTest, LateBoundCallByNameGivesTheSameRows) {
    BankFolder bank;
    bank.writeTable("Vepan", judgePool(4));
    draw("Vepan", "pmnb", "A", 10, false);
    auto early = codes();
    list->clearItems();
    db.call("getconnrs", {Variant(std::shared_ptr<ole::Dispatch>(host)), Variant(std::shared_ptr<ole::Dispatch>(list)),
                          "Vepan", "pmnb", "ID_P", "A", Variant(int16_t{10}), Variant(false)});
    auto late = codes();
    std::sort(early.begin(), early.end());
    std::sort(late.begin(), late.end());
    EXPECT_EQ(early, late);
    EXPECT_EQ(early.size(), 4u);
}

}  // namespace
