// The chapter practice set-up with real clicks: the chapter list from the settings file, ticks
// by click, the saved order choice, the instructions, and OK with the loading run it starts.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "form1_exam_screen.h"
#include "form6_chapter_practice.h"
#include "system/profile.h"
#include "vq_function.h"
#include "window_test_support.h"
#include "windows.h"

namespace {

using namespace testing_helpers;

const std::string kSettings =
    "[CheckL]\r\nCheck=0\r\n"
    "[Vqtext]\r\ntxtPath=章节说明.txt\r\n"
    "[LsitGetN]\r\n"
    "Ln0=2\r\nListSum0=ZJ01|ZJ02|ZJ03|ZJ99\r\n"
    "Ln1=2\r\nListSum1=KC01|KC02|KC03\r\n"
    "Ln2=1\r\nListSum2=HC01|HC02\r\n"
    "Lm=0\r\nLMsum0=MT01\r\n"
    "listStr0=第一章 法规\r\nlistStr1=第二章 信号\r\nlistStr2=第三章 安全\r\n"
    "litStr0=货车一\r\nlitStr1=货车二\r\n"
    "listLM0=摩托一\r\n";

class Form6Test : public ::testing::Test {
protected:
    WindowTestScope scope;
    ClockScope time;
    std::unique_ptr<Recorder> recorder;

    void SetUp() override {
        scope.registerComponents();
        recorder = std::make_unique<Recorder>();
        recorder->reset();
        writeSettings(kSettings);
        choose(0);
    }
    void writeSettings(const std::string& utf8) { scope.folder.write("VQini.ini", sys::utf8ToGbk(utf8)); }
    std::string setting(const std::string& section, const std::string& key) {
        return sys::readProfileString(section, key, scope.folder.file("VQini.ini"));
    }
    /// The menu's choices, as it leaves them for a chapter practice.
    static void choose(int classIndex) {
        vq::ClearChoiceTable();
        vq::ClassIndex = static_cast<int16_t>(classIndex);
        const char* codes[] = {"A", "B", "C", "D", "F"};
        for (size_t r = 0; r < 5; ++r) vq::ChoiceTable[r][0] = codes[r];
        vq::ModeName = "章节练习";
    }
    std::shared_ptr<app::Form6> open() {
        auto f = app::form6();
        f->Show(0);
        pump();
        return f;
    }
    static QTreeWidget* tree(app::Form6& f) { return static_cast<QTreeWidget*>(f.Lv->widget()); }
    static QRect rowRect(app::Form6& f, int row) {
        auto* t = tree(f);
        return t->visualItemRect(t->topLevelItem(row));
    }
    /// Clicks a row on its name, as a learner does.
    static void clickRow(app::Form6& f, int row) {
        QRect r = rowRect(f, row);
        QTest::mouseClick(tree(f)->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 80, r.center().y()));
        pump();
    }
    /// Clicks a row right on its tick box.
    static void clickTickBox(app::Form6& f, int row) {
        auto* t = tree(f);
        QStyleOptionViewItem option;
        option.rect = rowRect(f, row);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        QRect box = t->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, t);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, box.center());
        pump();
    }
    static std::vector<bool> ticks(app::Form6& f) {
        std::vector<bool> t;
        for (size_t i = 0; i < f.Lv->data().itemCount(); ++i) t.push_back(f.Lv->data().item(i)->checked());
        return t;
    }
    static void closeScreenWhenShown() {
        whenTrue(
            [] {
                auto s = app::loadedForm1();
                return s && s->isVisible();
            },
            [] { app::loadedForm1()->Unload(); });
    }
    static void pressOk(app::Form6& f) {
        QTest::mouseClick(f.Command1->widget(), Qt::LeftButton);
        pump();
    }
};

TEST_F(Form6Test, ListsEachClassesChaptersWithTheirHiddenCodes) {
    struct Case {
        int cls;
        std::vector<std::string> keys;
        std::vector<std::string> names;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        // More codes than chapters: the extra one is ignored.
        {0, {"Ln0", "ListSum0", "listStr"}, {"第一章 法规", "第二章 信号", "第三章 安全"}, {"ZJ01", "ZJ02", "ZJ03"}},
        // The same names as class 0, with codes of its own.
        {1, {"Ln1", "ListSum1", "listStr"}, {"第一章 法规", "第二章 信号", "第三章 安全"}, {"KC01", "KC02", "KC03"}},
        {2, {"Ln2", "ListSum2", "litStr"}, {"货车一", "货车二"}, {"HC01", "HC02"}},
        {3, {"Lm", "LMsum0", "listLM"}, {"摩托一"}, {"MT01"}},
    };
    for (const auto& c : cases) {
        choose(c.cls);
        auto f = open();
        auto& list = f->Lv->data();
        for (size_t r = 0; r < 3; ++r) EXPECT_EQ(vq::ChoiceTable[r][1], c.keys[r]) << c.cls;
        ASSERT_EQ(list.itemCount(), c.names.size()) << c.cls;
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(list.item(i)->text(), c.names[i]);
            EXPECT_EQ(list.item(i)->subItem(1), c.codes[i]);
            EXPECT_FALSE(list.item(i)->checked());
        }
        ASSERT_EQ(list.headerCount(), 2u);
        EXPECT_EQ(list.header(0).text, "trel");
        // The width the list had at activation; the window may settle its size after that.
        EXPECT_NEAR(list.header(0).width, f->Lv->width(), f->Lv->width() * 0.05);
        EXPECT_EQ(list.header(1).text, "ko");
        EXPECT_EQ(list.header(1).width, 0);
        EXPECT_EQ(tree(*f)->columnWidth(1), 0);
        f->Unload();
    }
    EXPECT_TRUE(scope.errors.empty());
}

TEST_F(Form6Test, AnUnknownClassLetterKeepsTheKeysAlreadyInTheTable) {
    choose(2);
    open()->Unload();
    vq::ChoiceTable[2][0] = "X";
    auto f = open();
    EXPECT_EQ(vq::ChoiceTable[0][1], "Ln2");
    EXPECT_EQ(vq::ChoiceTable[2][1], "litStr");
    ASSERT_EQ(f->Lv->data().itemCount(), 2u);
    EXPECT_EQ(f->Lv->data().item(1)->subItem(1), "HC02");
}

TEST_F(Form6Test, OddCountAndCodeValuesGiveAListWithoutFailing) {
    struct Case {
        const char* count;
        const char* codes;
        std::vector<std::string> rowCodes;
    };
    const Case cases[] = {
        {"-1", "ZJ01", {}},
        {"", "ZJ01", {}},
        {"abc", "ZJ01", {}},
        {"99999", "ZJ01", {}},
        // Fewer codes than chapters: the rows without one have an empty code.
        {"3", "ZJ01|ZJ02", {"ZJ01", "ZJ02", "", ""}},
        {"1", "", {"", ""}},
        // A whole number written with a fraction rounds as the system rounds.
        {"1.5", "A|B|C", {"A", "B", "C"}},
    };
    for (const auto& c : cases) {
        writeSettings(std::string("[LsitGetN]\r\nLn0=") + c.count + "\r\nListSum0=" + c.codes + "\r\n");
        auto f = open();
        std::vector<std::string> got;
        for (size_t i = 0; i < f->Lv->data().itemCount(); ++i) got.push_back(f->Lv->data().item(i)->subItem(1));
        EXPECT_EQ(got, c.rowCodes) << c.count;
        f->Unload();
    }
    EXPECT_TRUE(scope.errors.empty());
}

TEST_F(Form6Test, OneClickOnARowOrOnItsTickBoxChangesTheTickOnce) {
    auto f = open();
    clickRow(*f, 1);
    EXPECT_EQ(ticks(*f), (std::vector<bool>{false, true, false}));
    clickTickBox(*f, 2);
    EXPECT_EQ(ticks(*f), (std::vector<bool>{false, true, true}));
    clickTickBox(*f, 1);
    EXPECT_EQ(ticks(*f), (std::vector<bool>{false, false, true}));
    clickRow(*f, 2);
    EXPECT_EQ(ticks(*f), (std::vector<bool>{false, false, false}));
    // No row stays highlighted.
    EXPECT_EQ(f->Lv->selectedIndex(), -1);
    EXPECT_TRUE(tree(*f)->selectedItems().isEmpty());
    EXPECT_TRUE(scope.errors.empty());
}

TEST_F(Form6Test, SpaceTicksTheCurrentRowAsAClickDoesAndArrowsMoveBetweenRows) {
    writeSettings(
        "[LsitGetN]\r\nLn0=5\r\nListSum0=ZJ01|ZJ02|ZJ03|ZJ04|ZJ05|ZJ06\r\n"
        "listStr0=一\r\nlistStr1=二\r\nlistStr2=三\r\nlistStr3=四\r\nlistStr4=五\r\nlistStr5=六\r\n");
    auto f = open();
    QTreeWidget* t = tree(*f);
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Home);
    QTest::keyClick(t, Qt::Key_Down);
    QTest::keyClick(t, Qt::Key_Down);
    QTest::keyClick(t, Qt::Key_Down);
    QTest::keyClick(t, Qt::Key_Down);
    QTest::keyClick(t, Qt::Key_Space);  // row 4, ticked first
    QTest::keyClick(t, Qt::Key_Up);
    QTest::keyClick(t, Qt::Key_Up);
    QTest::keyClick(t, Qt::Key_Up);
    QTest::keyClick(t, Qt::Key_Space);  // row 1
    QTest::keyClick(t, Qt::Key_End);
    QTest::keyClick(t, Qt::Key_Space);  // row 5, then untick it again
    QTest::keyClick(t, Qt::Key_Space);
    pump();
    EXPECT_EQ(ticks(*f), (std::vector<bool>{false, true, false, false, true, false}));
    // As after a click, no row stays highlighted.
    EXPECT_EQ(f->Lv->selectedIndex(), -1);
    EXPECT_TRUE(t->selectedItems().isEmpty());

    // The run loads what the keys ticked, in list order.
    closeScreenWhenShown();
    pressOk(*f);
    EXPECT_EQ(recorder->calls(), (std::vector<std::string>{"GetJZ|Vepan|vexun|PZJ|XZJ|ZJ02|rows=0",
                                                           "GetJZ|Vepan|vexun|PZJ|XZJ|ZJ05|rows=2"}));
    EXPECT_TRUE(scope.errors.empty());
}

TEST_F(Form6Test, TheChapterListShowsNoSidewaysScrollBarWhenItsRowsFit) {
    auto f = open();
    QTreeWidget* t = tree(*f);
    for (QSize screen : {QSize(800, 600), QSize(1366, 768)}) {
        f->window()->resize(screen);
        pump();
        f->Form_Activate();  // as on the return from a run: the column takes the list's width
        pump();
        EXPECT_FALSE(t->horizontalScrollBar()->isVisible()) << screen.width();
        EXPECT_LE(t->columnWidth(0), t->viewport()->width()) << screen.width();
    }
}

TEST_F(Form6Test, AClickWithNoCurrentRowDoesNothing) {
    auto f = open();
    // Below the last row, and the click event with no row current.
    QRect last = rowRect(*f, 2);
    QTest::mouseClick(tree(*f)->viewport(), Qt::LeftButton, {}, QPoint(last.left() + 40, last.bottom() + 40));
    pump();
    f->Lv_Click();
    EXPECT_EQ(ticks(*f), (std::vector<bool>{false, false, false}));
    writeSettings("[LsitGetN]\r\nLn0=-1\r\n");
    f->Unload();
    f = open();
    f->Lv_Click();
    QTest::mouseClick(tree(*f)->viewport(), Qt::LeftButton, {}, QPoint(30, 10));
    pump();
    EXPECT_EQ(f->Lv->data().itemCount(), 0u);
    EXPECT_TRUE(scope.errors.empty());
}

TEST_F(Form6Test, OkWithNothingTickedOrAnEmptyListOnlySaysSo) {
    auto f = open();
    pressOk(*f);
    writeSettings("[LsitGetN]\r\nLn0=-1\r\n");
    f->Unload();
    f = open();
    pressOk(*f);
    ASSERT_EQ(scope.messages.size(), 2u);
    for (const auto& m : scope.messages) {
        EXPECT_EQ(m.text, "最少选择一道题库,请在左边复选框中打勾");
        EXPECT_EQ(m.style, 48);
        EXPECT_EQ(m.title, "提示");
    }
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_EQ(app::loadedForm1(), nullptr);
}

TEST_F(Form6Test, OkLoadsTheTickedChaptersInListOrderThenTheReturnClearsTheTicks) {
    writeSettings(
        "[LsitGetN]\r\nLn0=5\r\nListSum0=ZJ01|ZJ02|ZJ03|ZJ04|ZJ05|ZJ06\r\n"
        "listStr0=一\r\nlistStr1=二\r\nlistStr2=三\r\nlistStr3=四\r\nlistStr4=五\r\nlistStr5=六\r\n");
    auto f = open();
    clickRow(*f, 4);  // ticked first, loaded second
    clickRow(*f, 1);
    QTest::mouseClick(f->Check1->widget(), Qt::LeftButton);
    pump();
    closeScreenWhenShown();
    pressOk(*f);
    EXPECT_EQ(recorder->calls(), (std::vector<std::string>{"GetJZ|Vepan|vexun|PZJ|XZJ|ZJ02|rows=0",
                                                           "GetJZ|Vepan|vexun|PZJ|XZJ|ZJ05|rows=2"}));
    EXPECT_EQ(vq::KeepOrder, vq::kTrue);
    // Back on the set-up window: the list is built anew, the order box keeps its state.
    pump();
    EXPECT_TRUE(f->isActive());
    EXPECT_EQ(ticks(*f), std::vector<bool>(6, false));
    EXPECT_EQ(f->Check1->value(), 1);

    // Unticked order box: the paper is mixed.
    clickRow(*f, 0);
    QTest::mouseClick(f->Check1->widget(), Qt::LeftButton);
    pump();
    closeScreenWhenShown();
    pressOk(*f);
    EXPECT_EQ(vq::KeepOrder, vq::kFalse);
    EXPECT_EQ(recorder->calls().back(), "GetJZ|Vepan|vexun|PZJ|XZJ|ZJ01|rows=0");
}

TEST_F(Form6Test, TheOrderChoiceIsSavedAtEveryClickWithoutOk) {
    auto f = open();
    EXPECT_EQ(f->Check1->value(), 0);
    QTest::mouseClick(f->Check1->widget(), Qt::LeftButton);
    pump();
    EXPECT_EQ(setting("CheckL", "Check"), "1");
    QTest::mouseClick(f->Check1->widget(), Qt::LeftButton);
    pump();
    EXPECT_EQ(setting("CheckL", "Check"), "0");
    QTest::mouseClick(f->Check1->widget(), Qt::LeftButton);
    pump();
    f->Unload();
    EXPECT_EQ(setting("CheckL", "Check"), "1");
    EXPECT_EQ(open()->Check1->value(), 1);
    EXPECT_TRUE(recorder->calls().empty());
}

TEST_F(Form6Test, TheSavedOrderValueIsReadAsANumberAndNotWrittenBack) {
    const std::pair<const char*, int> cases[] = {{"1", 1},  {"0", 0},   {"", 0},   {"abc", 0}, {"2", 0},
                                                 {"-1", 0}, {"0.6", 1}, {"1x", 1}, {"0.5", 0}};
    for (const auto& [value, state] : cases) {
        writeSettings(std::string("[CheckL]\r\nCheck=") + value + "\r\n");
        auto f = open();
        EXPECT_EQ(f->Check1->value(), state) << value;
        EXPECT_EQ(setting("CheckL", "Check"), value) << value;
        f->Unload();
    }
    EXPECT_TRUE(scope.errors.empty());
}

TEST_F(Form6Test, InstructionsAreTheFilesLinesEachEndedByALineBreak) {
    scope.folder.write("章节说明.txt", sys::utf8ToGbk("第一行\r\n第二行\r\n第三行\r\n"));
    auto f = open();
    EXPECT_EQ(f->Text1->text(), "第一行\n第二行\n第三行\n");
    f->Unload();

    // No file, no name, or a name that is a folder: the box stays empty, and nothing is said.
    std::filesystem::create_directory(scope.folder.file("sub"));
    for (const char* name : {"无此文件.txt", "", "sub"}) {
        writeSettings(std::string("[Vqtext]\r\ntxtPath=") + name + "\r\n");
        auto g = open();
        EXPECT_EQ(g->Text1->text(), "") << name;
        g->Unload();
    }
    EXPECT_TRUE(scope.messages.empty());
    EXPECT_TRUE(scope.errors.empty());
}

}  // namespace
