// The main menu with real keys and pointer events, and the shared table after each choice.
#include <gtest/gtest.h>

#include <QTest>

#include "automation/registry.h"
#include "form2_menu.h"
#include "form5_exam_notice.h"
#include "form6_chapter_practice.h"
#include "form7_ratio_draw.h"
#include "qbankdb/mdbdll.h"
#include "vq_function.h"
#include "window_test_support.h"
#include "windows.h"

namespace {

using namespace testing_helpers;

class Form2Test : public ::testing::Test {
protected:
    WindowTestScope scope;
    std::shared_ptr<app::Form2> menu = app::form2();

    void SetUp() override {
        menu->Show(0);
        pump();
    }
    void key(Qt::Key k) {
        QTest::keyClick(menu->window(), k);
        pump();
    }
    int highlighted() const {
        int found = -1;
        for (int i = 0; i < 5; ++i)
            if (menu->Shape1[static_cast<size_t>(i)]->backStyle() == 1) {
                EXPECT_EQ(found, -1) << "two entries highlighted";
                found = i;
            }
        return found;
    }
    std::vector<std::string> captions() const {
        std::vector<std::string> c;
        for (auto* l : menu->Label3) c.push_back(l->caption());
        return c;
    }
    QPoint centreOf(forms::Control* c) const { return c->widget()->geometry().center(); }
    void moveTo(QPoint p) {
        QTest::mouseMove(menu->window(), p);
        pump();
    }
};

TEST_F(Form2Test, OpensAtTheClassLevelWithTheFirstEntryHighlighted) {
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(captions(), (std::vector<std::string>{"微型车类(C1、C2、C3、C4)", "载客车类(A1、A3、B1)",
                                                    "载货车类(A2、B2)", "摩托车类(D、E、F)", "退出程序"}));
    EXPECT_EQ(menu->caption(), "Corvel省机动车驾驶员理论模拟考试系统[VQ工作室]");
    EXPECT_EQ(menu->windowState(), 2);
}

TEST_F(Form2Test, UpAndDownMoveTheHighlightWithoutWrapping) {
    key(Qt::Key_Up);
    EXPECT_EQ(highlighted(), 0);
    for (int i = 1; i <= 4; ++i) {
        key(Qt::Key_Down);
        EXPECT_EQ(highlighted(), i);
    }
    key(Qt::Key_Down);
    EXPECT_EQ(highlighted(), 4);
    EXPECT_EQ(menu->CurrentEntry, 4);
    // The keypad's arrows with Num Lock off are the same keys.
    QTest::keyClick(menu->window(), Qt::Key_Up, Qt::KeypadModifier);
    pump();
    EXPECT_EQ(highlighted(), 3);
}

TEST_F(Form2Test, EnterChoosesTheClassThenOpensTheChapterPracticeSetUp) {
    key(Qt::Key_Return);
    EXPECT_EQ(vq::ClassIndex, 0);
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(captions()[0], "章节练习(顺序-题库不变)");
    EXPECT_EQ(captions()[4], "返回车型");
    for (size_t r = 0; r < 5; ++r) EXPECT_EQ(vq::ChoiceTable[r][0], std::string(1, "ABCDF"[r]));
    EXPECT_EQ(vq::ChoiceTable[0][4], "C1、C2、C3、C4");
    EXPECT_EQ(vq::ChoiceTable[3][4], "D、E、F");

    bool opened = false;
    whenModal([&] {
        auto setup = app::form6();
        opened = setup->isVisible() && setup->isActive();
        setup->Unload();
    });
    QTest::keyClick(menu->window(), Qt::Key_Enter, Qt::KeypadModifier);  // the keypad's Enter
    pump();
    EXPECT_TRUE(opened);
    EXPECT_EQ(vq::ModeName, "章节练习");
    // Back on the menu: still the mode level, same entry, and the menu is active again.
    EXPECT_EQ(captions()[0], "章节练习(顺序-题库不变)");
    EXPECT_EQ(highlighted(), 0);
    EXPECT_TRUE(menu->isActive());
}

TEST_F(Form2Test, EachModeEntrySetsItsModeAndOpensItsWindow) {
    struct Case {
        int entry;
        const char* mode;
        std::function<std::shared_ptr<forms::Form>()> window;
    };
    const Case cases[] = {
        {1, "比率抽题", [] { return std::shared_ptr<forms::Form>(app::form7()); }},
        {2, "随机练习", [] { return std::shared_ptr<forms::Form>(app::form5()); }},
        {3, "模拟考试", [] { return std::shared_ptr<forms::Form>(app::form5()); }},
    };
    menu->EntryClick(3);  // motorcycles
    pump();
    for (const auto& c : cases) {
        bool opened = false;
        whenModal([&] {
            auto w = c.window();
            opened = w->isVisible();
            w->Unload();
        });
        QTest::mouseClick(menu->Label3[static_cast<size_t>(c.entry)]->widget(), Qt::LeftButton);
        pump();
        EXPECT_TRUE(opened) << c.mode;
        EXPECT_EQ(vq::ModeName, c.mode);
        EXPECT_EQ(vq::ClassIndex, 3);
    }
}

TEST_F(Form2Test, BackToTheClassesEmptiesTheWholeTable) {
    menu->EntryClick(1);
    vq::ChoiceTable[0][1] = "Ln1";
    vq::ChoiceTable[1][2] = "xmnc";
    QTest::mouseClick(menu->Label3[4]->widget(), Qt::LeftButton);
    pump();
    for (auto& row : vq::ChoiceTable)
        for (auto& cell : row) EXPECT_EQ(cell, "");
    EXPECT_EQ(captions()[1], "载客车类(A1、A3、B1)");
    // Choosing a class again writes columns 0 and 4 only.
    menu->EntryClick(2);
    EXPECT_EQ(vq::ChoiceTable[2][0], "C");
    EXPECT_EQ(vq::ChoiceTable[2][4], "A2、B2");
    EXPECT_EQ(vq::ChoiceTable[0][1], "");
    EXPECT_EQ(vq::ClassIndex, 2);
}

TEST_F(Form2Test, ExitEndsTheProgramByClickEnterOrClosing) {
    QTest::mouseClick(menu->Label3[4]->widget(), Qt::LeftButton);
    pump();
    EXPECT_EQ(scope.ends, 1);
    for (int i = 0; i < 4; ++i) key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(scope.ends, 2);
    menu->window()->close();
    pump();
    EXPECT_EQ(scope.ends, 3);
}

TEST_F(Form2Test, PointerHighlightsOnlyAfterCrossingTheBackground) {
    moveTo(centreOf(menu->Label3[2]));
    EXPECT_EQ(highlighted(), 2);
    EXPECT_EQ(menu->CurrentEntry, 2);
    // Straight onto another entry without touching the background: the latch holds.
    QTest::mouseMove(menu->Label3[3]->widget(), menu->Label3[3]->widget()->rect().center());
    pump();
    EXPECT_EQ(highlighted(), 2);
    // Across the background first.
    moveTo(QPoint(5, 5));
    moveTo(centreOf(menu->Label3[3]));
    EXPECT_EQ(highlighted(), 3);
    // Enter then chooses the highlighted entry.
    key(Qt::Key_Return);
    EXPECT_EQ(vq::ClassIndex, 3);
}

TEST_F(Form2Test, ClickingTheTitleOrTheHintDoesNothing) {
    QTest::mouseClick(menu->Label1->widget(), Qt::LeftButton);
    QTest::mouseClick(menu->Label2->widget(), Qt::LeftButton);
    pump();
    EXPECT_EQ(vq::ChoiceTable[0][0], "");
    EXPECT_EQ(scope.ends, 0);
}

// The question bank's library is loaded while the learner reads the menu, not before it shows.
TEST(MenuAhead, LoadsTheQuestionBankLibraryOnceTheMenuIsPaintedAndCreatesNoObject) {
    WindowTestScope scope;
    scope.registerComponents();
    Recorder recorder;
    auto menu = app::form2();
    menu->Show(0);
    EXPECT_EQ(recorder.prepared(), 0);  // not while the menu is still to be painted
    pump();
    EXPECT_EQ(recorder.prepared(), 1);
    EXPECT_EQ(recorder.made(), 0);
    EXPECT_TRUE(recorder.calls().empty());

    // Back on the menu from a set-up window: nothing is done again.
    menu->Hide();
    menu->Show(0);
    pump();
    EXPECT_EQ(recorder.prepared(), 1);
}

TEST(MenuAhead, AQuestionBankThatCannotBeLoadedIsNotReportedOnTheMenu) {
    // Registered, but its library is gone: the menu says nothing; the load reports it later.
    WindowTestScope scope;
    ole::registerClass(
        {qbankdb::kClassId, qbankdb::kProgId, qbankdb::kInterfaceId, qbankdb::kTypeLibId, qbankdb::kTypeLibVersion, ""},
        scope.folder.file("gone/qbankdb.dll"));
    app::form2()->Show(0);
    pump();
    EXPECT_TRUE(scope.messages.empty());
    EXPECT_TRUE(scope.errors.empty());
    EXPECT_TRUE(app::form2()->isVisible());
}

}  // namespace
