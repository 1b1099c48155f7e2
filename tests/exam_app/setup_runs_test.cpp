// Chapter practice and the ratio draw from their set-up windows through the real question-bank
// component on a small bank: which rows reach the exam screen, and in which order.
#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <set>

#include "form1_exam_screen.h"
#include "form6_chapter_practice.h"
#include "form7_ratio_draw.h"
#include "system/profile.h"
#include "vq_function.h"
#include "window_test_support.h"
#include "windows.h"

namespace {

using namespace testing_helpers;
using ole::Variant;

// Judge row: id, text, picture, answer, chapter (PZJ), category (PBF), pmna, pmnb, pmnc.
std::vector<Variant> judge(int id, const std::string& chapter, const std::string& category) {
    return {std::to_string(id), "判断" + std::to_string(id), Variant::null(), "对", chapter, category, "A", "A", "A"};
}
// Choice row: id, text, A-D, picture, answer, chapter (XZJ), category (XBF), xmna, xmnb, xmnc.
std::vector<Variant> choice(int id, const std::string& chapter, const std::string& category) {
    return {std::to_string(id),
            "选择" + std::to_string(id),
            "甲",
            "乙",
            "丙",
            "丁",
            Variant::null(),
            "A",
            chapter,
            category,
            "A",
            "A",
            "A"};
}

class SetupRuns : public ::testing::Test {
protected:
    WindowTestScope scope;
    ClockScope time;
    BankFolder bank;
    // The settings file lives in the test's program folder; the bank holds no question files
    // there, so only the bank folder's are found.
    ProgramFolderScope programFolder{scope.folder.path()};
    std::vector<std::string> loaded;  // codes of the exam screen's list, in load order
    std::vector<std::string> shown;   // codes of its working list, in display order

    void SetUp() override { scope.registerComponents("qbankdb.dll"); }
    void choose(int classIndex, const std::string& mode) { chooseFromMenu(classIndex, mode); }
    /// Clicks OK; the exam screen's lists are read while it is up, then it is closed.
    void pressOkAndRead(forms::Control* ok) {
        loaded.clear();
        shown.clear();
        whenTrue(
            [] {
                auto s = app::loadedForm1();
                return s && s->isVisible();
            },
            [this] {
                auto s = app::loadedForm1();
                for (size_t i = 0; i < s->Lv->data().itemCount(); ++i)
                    loaded.push_back(s->Lv->data().item(i)->subItem(7));
                for (size_t i = 0; i < s->lv1->data().itemCount(); ++i)
                    shown.push_back(s->lv1->data().item(i)->subItem(7));
                s->Unload();
            });
        QTest::mouseClick(ok->widget(), Qt::LeftButton);
        pump();
    }
};

TEST_F(SetupRuns, ChapterPracticeLoadsTwoTickedChaptersEachJudgeRowsFirstInBankOrder) {
    // Chapters of passenger vehicles; the fifth has no code in the settings file.
    scope.folder.write("VQini.ini", sys::utf8ToGbk("[CheckL]\r\nCheck=1\r\n[LsitGetN]\r\nLn1=4\r\n"
                                                   "ListSum1=ZJ01|ZJ02|ZJ03|ZJ04\r\n"
                                                   "listStr0=一\r\nlistStr1=二\r\nlistStr2=三\r\nlistStr3=四\r\n"
                                                   "listStr4=五\r\n"));
    bank.writeTable("Vepan", {judge(1, "ZJ01", "A"), judge(2, "ZJ04", "A"), judge(3, "ZJ02", "A"),
                              judge(4, "ZJ04", "A"), judge(5, "ZJ03", "A"), judge(6, "ZJ02", "A")});
    bank.writeTable("vexun", {choice(1, "ZJ02", "A"), choice(2, "ZJ04", "A"), choice(3, "ZJ01", "A"),
                              choice(4, "ZJ02", "A"), choice(5, "ZJ04", "A")});
    choose(1, "章节练习");
    auto f = app::form6();
    f->Show(0);
    pump();
    auto* tree = static_cast<QTreeWidget*>(f->Lv->widget());
    for (int row : {3, 1}) {
        QRect r = tree->visualItemRect(tree->topLevelItem(row));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
        pump();
    }
    pressOkAndRead(f->Command1);
    const std::vector<std::string> expected{"B3", "B6", "A1", "A4", "B2", "B4", "A2", "A5"};
    EXPECT_EQ(loaded, expected);
    // The order box is ticked: the paper keeps the loaded order.
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(scope.errors.empty());
    EXPECT_TRUE(scope.messages.empty());

    // A ticked chapter without a code loads nothing; mixed order keeps the same questions.
    pump();
    for (int row : {4, 0}) {
        QRect r = tree->visualItemRect(tree->topLevelItem(row));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
        pump();
    }
    QTest::mouseClick(f->Check1->widget(), Qt::LeftButton);
    pressOkAndRead(f->Command1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"B1", "A3"}));
    EXPECT_EQ(std::multiset<std::string>(shown.begin(), shown.end()), (std::multiset<std::string>{"B1", "A3"}));
    EXPECT_TRUE(scope.errors.empty());
}

/// A bank whose categories hold exactly what a draw of 20 takes (8 true/false, 12 choice), and
/// decoys in every other category, so that the drawn rows are known up to their order.
class RatioRuns : public SetupRuns {
protected:
    void writeBank(const std::string& drawn, const std::string& decoys) {
        std::vector<std::vector<Variant>> judges, choices;
        int id = 1;
        for (char c : drawn + decoys) {
            const std::string cat(1, c);
            for (int k = 0; k < 8; ++k) judges.push_back(judge(id++, "ZJ01", cat));
            for (int k = 0; k < 12; ++k) choices.push_back(choice(id++, "ZJ01", cat));
        }
        // Interleave the categories so that bank order alone cannot give the right blocks.
        std::reverse(judges.begin(), judges.end());
        std::rotate(choices.begin(), choices.begin() + 7, choices.end());
        bank.writeTable("Vepan", judges);
        bank.writeTable("vexun", choices);
        for (const auto& row : judges) category["B" + row[0].toText()] = row[5].toText();
        for (const auto& row : choices) category["A" + row[0].toText()] = row[9].toText();
    }
    /// The categories of the loaded rows, one letter per row, with "|" between judge and choice.
    std::string categoriesLoaded() const {
        std::string out;
        for (size_t i = 0; i < loaded.size(); ++i) {
            if (i > 0 && loaded[i][0] != loaded[i - 1][0]) out += "|";
            out += category.at(loaded[i]);
        }
        return out;
    }
    static std::string blocks(const std::string& cats) {
        std::string judges, choices;
        for (char c : cats) {
            judges += std::string(8, c);
            choices += std::string(12, c);
        }
        return judges + "|" + choices;
    }
    std::map<std::string, std::string> category;
};

TEST_F(RatioRuns, DesignCountsForPassengerVehiclesDrawSixRowsJudgeThenChoiceRowByRow) {
    writeBank("ABCDE", "FHIJKLM");
    choose(1, "比率抽题");
    auto f = app::form7();
    f->Show(0);
    pump();
    ASSERT_EQ(f->List1->listCount(), 6);
    EXPECT_EQ(f->Text1[5]->text(), "0");
    pressOkAndRead(f->command1);
    ASSERT_EQ(loaded.size(), 100u);
    EXPECT_EQ(categoriesLoaded(), blocks("ABCDE"));
    EXPECT_EQ(std::set<std::string>(loaded.begin(), loaded.end()).size(), 100u);
    // An exam-like paper keeps the drawn order.
    EXPECT_EQ(shown, loaded);
    EXPECT_TRUE(scope.errors.empty());
    EXPECT_TRUE(scope.messages.empty());
}

TEST_F(RatioRuns, DesignCountsForMotorcyclesDrawFiveRowsOfTheirOwnCategories) {
    writeBank("IJKLM", "ABCDEFH");
    choose(3, "比率抽题");
    auto f = app::form7();
    f->Show(0);
    pump();
    ASSERT_EQ(f->List1->listCount(), 5);
    // The hidden sixth box is never passed on, whatever it holds.
    f->Text1[5]->setText("30");
    EXPECT_EQ(f->RatioTotal, 100);
    pressOkAndRead(f->command1);
    ASSERT_EQ(loaded.size(), 100u);
    EXPECT_EQ(categoriesLoaded(), blocks("IJKLM"));
    EXPECT_TRUE(scope.errors.empty());
    EXPECT_TRUE(scope.messages.empty());
}

}  // namespace
