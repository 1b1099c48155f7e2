// From the exam notice to the exam screen: the filter cells, the loading window's calls, the
// exam screen's load and first build, and a failed load that leaves the program usable.
#include <gtest/gtest.h>

#include <QTest>

#include "form1_exam_screen.h"
#include "form3_loading.h"
#include "form5_exam_notice.h"
#include "form6_chapter_practice.h"
#include "form7_ratio_draw.h"
#include "vq_function.h"
#include "window_test_support.h"
#include "windows.h"

namespace {

using namespace testing_helpers;

struct FirstCallState {
    std::shared_ptr<app::Form1> screen;
    bool screenLoaded = false;
    size_t rows = 99;
    int16_t count = -1;
};
FirstCallState firstCall;

void seeScreenAtFirstCall() {
    auto screen = app::loadedForm1();
    firstCall.screen = screen;
    firstCall.screenLoaded = screen && screen->loaded();
    firstCall.rows = screen ? screen->Lv->data().itemCount() : 99;
}

class ExamFlowTest : public ::testing::Test {
protected:
    WindowTestScope scope;
    ClockScope time;
    std::unique_ptr<Recorder> recorder;

    void SetUp() override {
        scope.registerComponents();
        recorder = std::make_unique<Recorder>();
        recorder->reset(&seeScreenAtFirstCall);
        firstCall = {};
    }
    void TearDown() override { firstCall = {}; }  // no window may outlive the test's scope
    void choose(int classIndex, const std::string& mode) { chooseFromMenu(classIndex, mode); }
    /// Closes the exam screen once it is up, after running `onScreen` on it.
    static void closeScreenWhenShown(std::function<void(app::Form1&)> onScreen = nullptr) {
        whenTrue(
            [] {
                auto s = app::loadedForm1();
                return s && s->isVisible();
            },
            [onScreen] {
                auto s = app::loadedForm1();
                if (onScreen) onScreen(*s);
                s->Unload();
            });
    }
    /// Presses OK on the notice; `onScreen` runs while the exam screen is up, then it is closed.
    void pressOk(std::shared_ptr<app::Form5> notice, std::function<void(app::Form1&)> onScreen = nullptr) {
        closeScreenWhenShown(std::move(onScreen));
        QTest::mouseClick(notice->Command1->widget(), Qt::LeftButton);
        pump();
    }
    std::shared_ptr<app::Form5> openNotice() {
        auto notice = app::form5();
        notice->Show(0);
        pump();
        return notice;
    }
};

TEST(ExamNotice, RulesAndCardAreJoinedWithCarriageReturnsOnly) {
    std::string rules = app::examRulesText(), card = app::candidateCardText();
    EXPECT_EQ(std::count(rules.begin(), rules.end(), '\r'), 14);
    EXPECT_EQ(std::count(card.begin(), card.end(), '\r'), 4);
    EXPECT_EQ(rules.find('\n'), std::string::npos);
    EXPECT_EQ(rules.substr(0, rules.find('\r')), "一、遵守考场纪律，服从监考人员指挥。");
    EXPECT_EQ(card.substr(card.rfind('\r') + 1), "姓    名：模拟考试");
    EXPECT_NE(card.find("998877*************"), std::string::npos);
}

TEST_F(ExamFlowTest, OkWritesTheClassFilterIntoTheModesColumnOnly) {
    struct Case {
        int cls;
        const char* mode;
        size_t column;
        const char* value;
        const char* choice;
        const char* judge;
    };
    const Case cases[] = {
        {0, "模拟考试", 2, "A", "xmnB", "pmnb"}, {0, "随机练习", 3, "A", "xmnb", "pmnb"},
        {1, "模拟考试", 2, "A", "xmnc", "pmnc"}, {1, "随机练习", 3, "A", "xmnc", "pmnc"},
        {2, "模拟考试", 2, "A", "xmna", "pmna"}, {2, "随机练习", 3, "A", "xmna", "pmna"},
        {3, "模拟考试", 2, "B", "xmnA", "pmna"}, {3, "随机练习", 3, "B", "xmnA", "pmna"},
    };
    for (const auto& c : cases) {
        vq::ClearChoiceTable();
        choose(c.cls, c.mode);
        const size_t other = c.column == 2 ? 3 : 2;
        vq::ChoiceTable[0][other] = "kept";
        auto notice = openNotice();
        pressOk(notice);
        EXPECT_EQ(vq::ChoiceTable[0][c.column], c.value) << c.cls << c.mode;
        EXPECT_EQ(vq::ChoiceTable[1][c.column], c.choice) << c.cls << c.mode;
        EXPECT_EQ(vq::ChoiceTable[2][c.column], c.judge) << c.cls << c.mode;
        EXPECT_EQ(vq::ChoiceTable[0][other], "kept");
        notice->Unload();
    }
}

TEST_F(ExamFlowTest, MockExamOfClassOneDrawsJudgeThenChoiceWithItsColumns) {
    choose(1, "模拟考试");
    auto notice = openNotice();
    bool checked = false;
    pressOk(notice, [&](app::Form1& s) {
        checked = true;
        EXPECT_TRUE(s.examLike());
        EXPECT_TRUE(s.Timer1->timerEnabled());
        EXPECT_TRUE(s.command10->visible());
        EXPECT_EQ(s.lv1->data().itemCount(), 100u);
        EXPECT_EQ(vq::QuestionCount, 100);
        EXPECT_EQ(s.Label20->caption(), "考试车型:A1、A3、B1");
        EXPECT_EQ(s.Label22->caption(), "练习模式:模拟考试");
        // The exam-like paper keeps the drawn order.
        for (size_t i = 0; i < 100; ++i) EXPECT_EQ(s.lv1->data().item(i)->subItem(7), s.Lv->data().item(i)->subItem(7));
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(recorder->calls(), (std::vector<std::string>{"GetConnRs|Vepan|pmnc|ID_P|A|100|0|rows=0",
                                                           "GetConnRs|vexun|xmnc|ID_X|A|100|-1|rows=40"}));
    EXPECT_TRUE(firstCall.screenLoaded);
    EXPECT_EQ(firstCall.rows, 0u);
    // The loading window waited 50 ms before its first call.
    ASSERT_FALSE(time.clock.sleeps.empty());
    EXPECT_EQ(time.clock.sleeps.front(), 50u);
    // Back on the notice, which is the active window again.
    pump();
    EXPECT_TRUE(notice->isActive());
}

TEST_F(ExamFlowTest, MockExamOfClassThreeUsesTheMotorcycleValue) {
    choose(3, "模拟考试");
    pressOk(openNotice());
    EXPECT_EQ(recorder->calls(), (std::vector<std::string>{"GetConnRs|Vepan|pmna|ID_P|B|100|0|rows=0",
                                                           "GetConnRs|vexun|xmnA|ID_X|B|100|-1|rows=40"}));
}

TEST_F(ExamFlowTest, RandomPracticeMakesOneFullLoadByTheClassFilter) {
    choose(0, "随机练习");
    bool practice = false;
    pressOk(openNotice(), [&](app::Form1& s) {
        practice = !s.examLike() && s.Picture5->visible() && !s.Timer1->timerEnabled();
        EXPECT_EQ(s.Label13->caption(), "未计时 00:00");
    });
    EXPECT_TRUE(practice);
    EXPECT_EQ(recorder->calls(), std::vector<std::string>{"GetJZ|Vepan|vexun|pmnb|xmnb|A|rows=0"});
}

TEST_F(ExamFlowTest, ChapterPracticeLoadsTickedChaptersInListOrder) {
    choose(0, "章节练习");
    auto chapters = app::form6();
    auto& list = chapters->Lv->data();
    list.addHeader("trel");
    list.addHeader("ko");
    for (int i = 0; i < 6; ++i) {
        auto item = list.addItem();
        item->setSubItem(1, "ZJ0" + std::to_string(i + 1));
        item->setChecked(i == 1 || i == 4);
    }
    closeScreenWhenShown();
    app::form3()->Show(1);
    pump();
    EXPECT_EQ(recorder->calls(), (std::vector<std::string>{"GetJZ|Vepan|vexun|PZJ|XZJ|ZJ02|rows=0",
                                                           "GetJZ|Vepan|vexun|PZJ|XZJ|ZJ05|rows=2"}));
}

TEST_F(ExamFlowTest, RatioDrawPassesEveryRowJudgeFirstThenChoice) {
    choose(1, "比率抽题");
    auto ratio = app::form7();
    for (const char* code : {"A", "B", "C", "D", "E", "F"}) ratio->List1->addItem(code);
    const char* counts[] = {"20", "20", "20", "20", "20", "0"};
    for (size_t i = 0; i < 6; ++i) ratio->Text1[i]->setText(counts[i]);
    closeScreenWhenShown();
    app::form3()->Show(1);
    pump();
    const auto& calls = recorder->calls();
    ASSERT_EQ(calls.size(), 12u);
    EXPECT_EQ(calls[0], "GetConnRs|Vepan|PBF|ID_P|A|20|0|rows=0");
    EXPECT_EQ(calls[5], "GetConnRs|Vepan|PBF|ID_P|F|0|0|rows=40");
    EXPECT_EQ(calls[6], "GetConnRs|Vexun|XBF|ID_X|A|20|-1|rows=40");
    EXPECT_EQ(calls[11], "GetConnRs|Vexun|XBF|ID_X|F|0|-1|rows=100");
}

TEST_F(ExamFlowTest, TheAnswerArraysAreResetBeforeTheScreenBuildsItsSheet) {
    choose(2, "模拟考试");
    vq::AddAnswerSlot(500);  // left over from an earlier paper
    vq::SetAnswer(7, "A");
    pressOk(openNotice(), [](app::Form1& s) {
        EXPECT_EQ(vq::QuestionCount, 100);
        EXPECT_EQ(vq::Answers.size(), 101u);
        EXPECT_EQ(vq::Answers[7], "");
        EXPECT_EQ(s.Label2.size(), 101u);
    });
}

TEST_F(ExamFlowTest, AFailedLoadSaysWhyAndLeavesTheProgramUsable) {
    recorder->reset(&seeScreenAtFirstCall, 1);
    choose(0, "模拟考试");
    auto notice = openNotice();
    QTest::mouseClick(notice->Command1->widget(), Qt::LeftButton);
    pump();
    ASSERT_EQ(scope.messages.size(), 1u);
    EXPECT_EQ(scope.messages[0].text, "找不到文件 '/bank/Vepan.Mdb'。");
    EXPECT_EQ(scope.messages[0].style, 48);
    EXPECT_EQ(scope.messages[0].title, "提示");
    EXPECT_EQ(scope.ends, 0);
    EXPECT_TRUE(scope.errors.empty());
    EXPECT_EQ(app::loadedForm1(), nullptr);
    EXPECT_TRUE(notice->isActive());
    // The dropped screen had started its countdown at its load; it must not go on counting.
    ASSERT_TRUE(firstCall.screen);
    EXPECT_TRUE(firstCall.screen->unloaded());
    EXPECT_FALSE(firstCall.screen->Timer1->timerEnabled());
    firstCall.screen.reset();
    // The next press works.
    recorder->reset();
    bool shown = false;
    pressOk(notice, [&](app::Form1& s) { shown = s.lv1->data().itemCount() == 100; });
    EXPECT_TRUE(shown);
}

}  // namespace
