// The exam screen at work, with real keys and clicks: display, answering, marking, countdown,
// submission, scoring, review and retake.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "form1_exam_screen.h"
#include "form4_score.h"
#include "vq_function.h"
#include "window_test_support.h"
#include "windows.h"

namespace {

using namespace testing_helpers;

struct Q {
    bool choice;
    const char* correct;  // "A".."D", "√", "×"
    const char* picture = "";
    const char* text = "题目";
};

class ExamScreen : public ::testing::Test {
protected:
    WindowTestScope scope;
    ClockScope time;
    std::shared_ptr<app::Form1> s;

    void SetUp() override { scope.registerComponents(); }

    /// Opens the exam screen on a paper of these questions, as the loading window leaves it.
    app::Form1& open(const std::string& mode, const std::vector<Q>& paper) {
        vq::ModeName = mode;
        vq::KeepOrder = vq::kTrue;
        vq::ClassIndex = 0;
        vq::ChoiceTable[0][4] = "C1、C2、C3、C4";
        s = app::form1();
        auto& lv = s->loadedList().data();
        for (int h = 0; h <= 10; ++h) lv.addHeader(std::to_string(h));
        int n = 0;
        for (const auto& q : paper) {
            auto item = lv.addItem();
            item->setText(q.text);
            if (q.choice)
                for (int o = 1; o <= 4; ++o) item->setSubItem(o, "选项" + std::to_string(o));
            item->setSubItem(5, q.correct);
            item->setSubItem(6, q.picture);
            item->setSubItem(7, (q.choice ? "A" : "B") + std::to_string(++n));
        }
        vq::QuestionCount = 0;
        vq::Answers.clear();
        vq::AdvanceDone.clear();
        s->Show(0);
        pump();
        time.clock.sleeps.clear();
        return *s;
    }
    static std::vector<Q> choices(int n, const char* correct = "A") {
        return std::vector<Q>(static_cast<size_t>(n), Q{true, correct});
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(s->window(), k, m);
        pump();
    }
    /// Clicks the middle of a control; a windowless one (an answer-sheet cell) where its
    /// container draws it.
    void click(forms::Control* c) {
        if (c->widget())
            QTest::mouseClick(c->widget(), Qt::LeftButton);
        else
            QTest::mouseClick(c->parent()->containerWidget(), Qt::LeftButton, {}, c->pixelRect().center());
        pump();
    }
    std::string cellText(int i) { return s->cell(i)->caption(); }
    int highlighted() {
        int found = 0;
        for (int i = 1; i <= vq::QuestionCount; ++i)
            if (s->cell(i)->backColor() == app::kCurrentCellColor) found = found ? -1 : i;
        return found;
    }
    int16_t posY() { return s->PNCox1->invoke(0x68030001, ole::InvokeKind::PropertyGet, noArgs).toInt16(); }
    /// Presses submit twice and reads the score dialog, leaving it with `button`.
    std::string submitAndChoose(int button) {
        std::string text;
        whenTrue([] { return app::form4()->isVisible(); },
                 [&text, button] {
                     auto d = app::form4();
                     text = d->Label1->caption();
                     forms::CommandButton* b = button == 0 ? d->command2 : button == 1 ? d->command1 : d->command3;
                     QTest::mouseClick(b->widget(), Qt::LeftButton);
                 });
        key(Qt::Key_8);
        key(Qt::Key_8);
        pump();
        return text;
    }
    std::vector<ole::Variant> noArgs;
};

TEST_F(ExamScreen, ShowsTheFirstQuestionWithItsKindTextOptionsPictureAndCell) {
    open("模拟考试", {Q{true, "B", "12", " 驾驶 机动车　上路 "}, Q{false, "√", ""}});
    EXPECT_EQ(s->CurIndex, 1);
    EXPECT_EQ(s->Label8->caption(), "选择题");
    EXPECT_EQ(s->Label12->caption(), ":(A、B、C、D)键盘(1、2、3、4)");
    EXPECT_EQ(s->Label1->caption(), "1、驾驶机动车　上路");  // blanks gone, the ideographic space stays
    EXPECT_EQ(s->Label3->caption(), "A.选项1");
    EXPECT_EQ(s->Label6->caption(), "D.选项4");
    EXPECT_TRUE(s->Picture1->visible());
    EXPECT_TRUE(s->Picture3->visible());
    EXPECT_FALSE(s->Picture4->visible());
    EXPECT_EQ(posY(), 12);
    EXPECT_EQ(cellText(1), "1\r");
    EXPECT_EQ(highlighted(), 1);
    key(Qt::Key_Return);
    EXPECT_EQ(s->Label8->caption(), "判断题");
    EXPECT_EQ(s->Label12->caption(), ":(√、×)键盘(5、6)");
    EXPECT_FALSE(s->Picture1->visible());
    EXPECT_TRUE(s->Picture4->visible());
    EXPECT_EQ(highlighted(), 2);
}

TEST_F(ExamScreen, PictureNumbersThatNameNoPictureShowNone) {
    for (const char* field : {"abc", "208", "70000", "-3", "1.5"}) {
        app::resetWindows();
        open("模拟考试", {Q{true, "A", field}});
        EXPECT_EQ(posY(), 0) << field;
        EXPECT_TRUE(scope.errors.empty()) << field;
    }
}

TEST_F(ExamScreen, AFirstAnswerMovesOnAfter600msAndAChangedAnswerStays) {
    open("模拟考试", choices(10));
    key(Qt::Key_1);
    EXPECT_EQ(cellText(1), "1\rA");
    EXPECT_EQ(time.clock.sleeps, std::vector<uint32_t>{600});
    EXPECT_EQ(s->CurIndex, 2);
    EXPECT_EQ(highlighted(), 2);
    EXPECT_EQ(vq::AdvanceDone[1], 1);
    key(Qt::Key_Plus, Qt::KeypadModifier);  // back to question 1
    key(Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(cellText(1), "1\rB");
    EXPECT_EQ(s->Label10->caption(), "B");
    EXPECT_EQ(s->CurIndex, 1);
    EXPECT_EQ(time.clock.sleeps.size(), 1u);
}

TEST_F(ExamScreen, TheLastQuestionWrapsToTheFirst) {
    open("模拟考试", choices(3));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(s->CurIndex, 3);
    key(Qt::Key_4);
    EXPECT_EQ(s->CurIndex, 1);
    EXPECT_EQ(highlighted(), 1);
    key(Qt::Key_Plus, Qt::KeypadModifier);  // previous on question 1: nothing at all
    EXPECT_EQ(s->CurIndex, 1);
}

TEST_F(ExamScreen, KeysMapToAnswersByQuestionKindOnly) {
    struct Case {
        bool choice;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* recorded;
    };
    const Case cases[] = {
        {true, Qt::Key_End, Qt::NoModifier, "A"},        {true, Qt::Key_Down, Qt::NoModifier, "B"},
        {true, Qt::Key_PageDown, Qt::NoModifier, "C"},   {true, Qt::Key_Left, Qt::NoModifier, "D"},
        {true, Qt::Key_Clear, Qt::KeypadModifier, ""},   {true, Qt::Key_5, Qt::NoModifier, ""},
        {false, Qt::Key_Right, Qt::NoModifier, "×"},     {false, Qt::Key_5, Qt::KeypadModifier, "√"},
        {false, Qt::Key_Clear, Qt::KeypadModifier, "√"}, {false, Qt::Key_1, Qt::NoModifier, ""},
        {false, Qt::Key_A, Qt::NoModifier, ""},
        // Shift is ignored: a shifted digit arrives as its symbol and still answers.
        {true, Qt::Key_Exclam, Qt::ShiftModifier, "A"},  {true, Qt::Key_At, Qt::ShiftModifier, "B"},
        {true, Qt::Key_NumberSign, Qt::ShiftModifier, "C"}, {true, Qt::Key_Dollar, Qt::ShiftModifier, "D"},
        {false, Qt::Key_Percent, Qt::ShiftModifier, "√"}, {false, Qt::Key_AsciiCircum, Qt::ShiftModifier, "×"},
        {true, Qt::Key_End, Qt::ShiftModifier | Qt::KeypadModifier, "A"},
        {false, Qt::Key_Percent, Qt::NoModifier, ""},
    };
    for (const auto& c : cases) {
        app::resetWindows();
        open("模拟考试", {Q{c.choice, "A"}, Q{c.choice, "A"}});
        key(c.key, c.mods);
        EXPECT_EQ(vq::Answers[1], c.recorded) << c.choice << " key " << c.key;
    }
}

TEST_F(ExamScreen, ButtonsPassTheirKeysAndGiveTheFocusBack) {
    open("模拟考试", {Q{true, "A"}, Q{false, "√"}, Q{true, "C"}});
    click(s->command5);
    EXPECT_EQ(vq::Answers[1], "B");
    EXPECT_EQ(s->CurIndex, 2);
    click(s->command5);  // B on a true/false question: nothing
    EXPECT_EQ(vq::Answers[2], "");
    click(s->command9);
    EXPECT_EQ(vq::Answers[2], "×");
    click(s->Command2);
    EXPECT_EQ(s->CurIndex, 2);
    click(s->Command1);
    EXPECT_EQ(s->CurIndex, 3);
    EXPECT_TRUE(s->window()->hasFocus() || QApplication::focusWidget() == s->window());
}

TEST_F(ExamScreen, ShowAnswerModeChecksInsteadOfMovingOn) {
    open("模拟考试", {Q{true, "C"}, Q{true, "A"}, Q{true, "A"}});
    click(s->command10);
    EXPECT_EQ(s->command10->caption(), "查看答案(Y)");
    key(Qt::Key_1);  // wrong
    EXPECT_TRUE(s->Picture2->visible());
    EXPECT_EQ(s->Label11->caption(), "C");
    EXPECT_EQ(s->CurIndex, 1);
    EXPECT_TRUE(time.clock.sleeps.empty());
    key(Qt::Key_3);  // corrected: moves once, after 500 ms
    EXPECT_FALSE(s->Picture2->visible());
    EXPECT_EQ(time.clock.sleeps, std::vector<uint32_t>{500});
    EXPECT_EQ(s->CurIndex, 2);
    // Switching off hides the panel; a question answered wrong while it was on moves on later.
    key(Qt::Key_2);
    EXPECT_TRUE(s->Picture2->visible());
    click(s->command10);
    EXPECT_FALSE(s->Picture2->visible());
    EXPECT_EQ(s->command10->caption(), "查看答案(N)");
    click(s->cell(2));
    EXPECT_EQ(s->CurIndex, 3);
    EXPECT_EQ(time.clock.sleeps.back(), 600u);
}

TEST_F(ExamScreen, TheSheetDrawsTheCurrentCellAndTheMarksWhereTheLearnerSeesThem) {
    // The cells are drawn by their sheet, not by widgets of their own: what the learner sees
    // is the sheet's picture at each cell's place.
    for (const char* mode : {"模拟考试", "章节练习"}) {
        SCOPED_TRACE(mode);
        app::resetWindows();
        open(mode, choices(45, "A"));
        auto sheet = [&] { return s->cell(1)->parent()->containerWidget()->grab().toImage(); };
        const QColor current = forms::colorFromNumber(app::kCurrentCellColor);
        click(s->cell(23));
        ASSERT_EQ(s->CurIndex, 23);
        QImage image = sheet();
        EXPECT_GT(pixelsOf(image, s->cell(23), current), 50);
        for (int other : {1, 22, 24, 43}) EXPECT_EQ(pixelsOf(image, s->cell(other), current), 0) << other;
        if (std::string(mode) == "章节练习") {
            key(Qt::Key_2);  // wrong: the cell's text turns red and it stays current
            image = sheet();
            EXPECT_GT(pixelsOf(image, s->cell(23), QColor(255, 0, 0)), 0);
            EXPECT_EQ(pixelsOf(image, s->cell(22), QColor(255, 0, 0)), 0);
        }
    }
}

TEST_F(ExamScreen, PracticeMarksGreenForAFirstTryAndRedForAWrongAnswer) {
    open("章节练习", {Q{true, "A"}, Q{false, "×"}, Q{true, "D"}});
    key(Qt::Key_1);
    EXPECT_EQ(s->cell(1)->foreColor(), app::kFirstTryRightColor);
    EXPECT_EQ(time.clock.sleeps, std::vector<uint32_t>{500});
    EXPECT_EQ(s->CurIndex, 2);
    key(Qt::Key_5);  // wrong
    EXPECT_EQ(s->cell(2)->foreColor(), app::kWrongColor);
    EXPECT_TRUE(s->Picture2->visible());
    EXPECT_EQ(s->Label11->caption(), "×");
    EXPECT_EQ(s->WrongLatch, 1);
    EXPECT_EQ(s->CurIndex, 2);
    key(Qt::Key_6);  // corrected: moves on after 500 ms, stays red
    EXPECT_EQ(s->CurIndex, 3);
    EXPECT_EQ(s->cell(2)->foreColor(), app::kWrongColor);
    EXPECT_EQ(time.clock.sleeps.size(), 2u);
    EXPECT_EQ(s->Label1->caption(), "3、题目");
    EXPECT_EQ(s->Label8->caption(), "选择题");
}

TEST_F(ExamScreen, SubmitOverlayAndEnterCancellingIt) {
    open("模拟考试", choices(5));
    key(Qt::Key_8);
    EXPECT_TRUE(s->Picture7->visible());
    EXPECT_EQ(s->Label15->caption(), "您点击了交卷键[确定/8键]交卷\r\r返回点击[下一题/Enter键]返回");
    key(Qt::Key_1, Qt::KeypadModifier);  // ignored while the overlay shows
    EXPECT_EQ(vq::Answers[1], "");
    key(Qt::Key_Return);
    EXPECT_FALSE(s->Picture7->visible());
    EXPECT_EQ(s->SubmitPresses, 0);
    EXPECT_EQ(s->CurIndex, 1);
}

TEST_F(ExamScreen, ScoresOnePointARightAnswerWithAPassMarkOfNinety) {
    for (int right : {92, 90, 89}) {
        app::resetWindows();
        open("模拟考试", choices(100, "A"));
        for (int i = 1; i <= 100; ++i) {
            vq::Answers[static_cast<size_t>(i)] = i <= right ? "A" : "B";
            vq::AdvanceDone[static_cast<size_t>(i)] = 1;  // as answering leaves it
        }
        std::string text = submitAndChoose(0);
        EXPECT_EQ(text, std::string(right >= 90 ? "恭喜*ω*及格" : "对不起!!!继续努力") + "\r\r您的成绩" +
                            std::to_string(right) + "分");
    }
}

TEST_F(ExamScreen, PracticeRateCountsFirstTryRightAnswers) {
    EXPECT_EQ(app::practiceResultText("章节练习", 12, 10), "<章节练习>不记分\r总的作了12题\r及格率:83%");
    open("章节练习", choices(20, "A"));
    for (int i = 0; i < 10; ++i) key(Qt::Key_1);  // ten first-try right answers, moving on
    key(Qt::Key_2);                               // one wrong
    key(Qt::Key_Return);
    key(Qt::Key_3);  // another wrong
    EXPECT_EQ(submitAndChoose(0), "<章节练习>不记分\r总的作了12题\r及格率:83%");
}

TEST_F(ExamScreen, APracticePaperWithNothingAnsweredOpensNoDialog) {
    open("随机练习", choices(4));
    key(Qt::Key_8);
    EXPECT_TRUE(s->Picture7->visible());
    key(Qt::Key_8);
    EXPECT_FALSE(s->Picture7->visible());
    EXPECT_EQ(s->SubmitPresses, 0);
    EXPECT_FALSE(app::form4()->isVisible());
    key(Qt::Key_8);
    EXPECT_TRUE(s->Picture7->visible());
}

TEST_F(ExamScreen, CountdownTicksWarnsOnceAndStopsAtZero) {
    open("模拟考试", choices(2));
    EXPECT_TRUE(s->Timer1->timerEnabled());
    EXPECT_EQ(s->Label13->caption(), "");
    s->Timer1->tick();
    EXPECT_EQ(s->Label13->caption(), "倒计时 44:59");
    for (int t = 2; t <= 2521; ++t) s->Timer1->tick();
    ASSERT_EQ(scope.messages.size(), 1u);
    EXPECT_EQ(scope.messages[0].text, "时间还有3分钟请抓紧时间");
    EXPECT_EQ(scope.messages[0].title, "时间提示");
    EXPECT_EQ(scope.messages[0].style, 48);
    EXPECT_EQ(s->Label13->caption(), "倒计时 02:59");
    for (int t = 2522; t <= 2700; ++t) s->Timer1->tick();
    EXPECT_EQ(s->Label13->caption(), "倒计时 00:00");
    s->Timer1->tick();
    EXPECT_FALSE(s->Timer1->timerEnabled());
    EXPECT_EQ(s->Label13->caption(), "倒计时 00:00");
    EXPECT_EQ(scope.messages.size(), 1u);
    EXPECT_EQ(submitAndChoose(0), "对不起!!!继续努力\r\r您的成绩0分");
}

TEST_F(ExamScreen, TimeGoesOnWhileTheWarningIsOpen) {
    open("模拟考试", choices(2));
    s->SecondsLeft = 180;
    forms::setMessageBoxHandler([this](const std::string&, int, const std::string&) {
        for (int i = 0; i < 5; ++i) s->Timer1->tick();  // five seconds pass before it is closed
        return 1;
    });
    s->Timer1->tick();
    EXPECT_EQ(s->SecondsLeft, 174);
    EXPECT_EQ(s->Label13->caption(), "倒计时 02:54");
}

TEST_F(ExamScreen, ContinueResumesTheCountdownWhereItStopped) {
    open("模拟考试", choices(3));
    for (int t = 0; t < 100; ++t) s->Timer1->tick();
    submitAndChoose(0);
    EXPECT_EQ(s->SecondsLeft, 2600);
    EXPECT_TRUE(s->Timer1->timerEnabled());
    EXPECT_EQ(vq::ResultChoice, 0);
}

TEST_F(ExamScreen, ReviewShowsStandardAnswersAndTheSubmitButtonCloses) {
    open("模拟考试", {Q{true, "A"}, Q{true, "B"}, Q{true, "C"}, Q{true, "D"}, Q{true, "A"}, Q{true, "A"}, Q{false, "√"},
                      Q{true, "A"}});
    vq::Answers[1] = "A";                         // right
    vq::Answers[2] = "C";                         // wrong
    vq::AdvanceDone[1] = vq::AdvanceDone[2] = 1;  // as answering leaves it
    submitAndChoose(1);
    EXPECT_EQ(vq::ReviewMode, vq::kTrue);
    EXPECT_EQ(vq::ResultChoice, 0);  // applied once
    EXPECT_EQ(s->cell(1)->foreColor(), app::kReviewRightColor);
    EXPECT_EQ(s->cell(2)->foreColor(), app::kWrongColor);
    EXPECT_NE(s->cell(3)->foreColor(), app::kWrongColor);
    EXPECT_EQ(s->Command3->caption(), "关闭");
    EXPECT_FALSE(s->Picture3->visible());
    EXPECT_FALSE(s->Picture4->visible());
    EXPECT_FALSE(s->Timer1->timerEnabled());

    key(Qt::Key_Return);
    EXPECT_EQ(s->CurIndex, 2);
    EXPECT_TRUE(s->Picture2->visible());
    EXPECT_EQ(s->Label11->caption(), "B");
    click(s->cell(7));
    EXPECT_EQ(s->CurIndex, 7);
    EXPECT_EQ(s->Label11->caption(), "√");
    EXPECT_FALSE(s->Picture4->visible());  // panels stay as the review left them
    key(Qt::Key_1);
    EXPECT_EQ(vq::Answers[7], "");
    key(Qt::Key_8);  // the submit key still counts
    EXPECT_TRUE(s->Picture7->visible());
    key(Qt::Key_Return);
    click(s->Command3);
    EXPECT_TRUE(s->unloaded());
}

TEST_F(ExamScreen, RetakeRestoresThePaperAndEndsAReview) {
    open("模拟考试", {Q{true, "A"}, Q{false, "√"}, Q{true, "C"}});
    std::vector<std::string> order;
    for (size_t i = 0; i < 3; ++i) order.push_back(s->lv1->data().item(i)->subItem(7));
    key(Qt::Key_1);
    key(Qt::Key_6);
    for (int t = 0; t < 50; ++t) s->Timer1->tick();
    submitAndChoose(1);  // review first
    submitAndChoose(2);  // then, from the review, a retake
    EXPECT_EQ(vq::ReviewMode, vq::kFalse);
    EXPECT_EQ(vq::ResultChoice, 0);
    EXPECT_EQ(s->Command3->caption(), "交卷");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(vq::Answers[static_cast<size_t>(i)], "");
        EXPECT_EQ(vq::AdvanceDone[static_cast<size_t>(i)], 0);
        EXPECT_EQ(cellText(i), i == 1 ? "1\r" : std::to_string(i));
        EXPECT_EQ(s->cell(i)->foreColor(), forms::rgb(0, 0, 0));
    }
    EXPECT_EQ(s->CurIndex, 1);
    EXPECT_EQ(highlighted(), 1);
    EXPECT_TRUE(s->Picture3->visible());  // answer buttons by kind again
    EXPECT_EQ(s->SecondsLeft, 2700);
    EXPECT_TRUE(s->Timer1->timerEnabled());
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(s->lv1->data().item(i)->subItem(7), order[i]);
    // A further activation without a new choice changes nothing.
    key(Qt::Key_1);
    s->Form_Activate();
    EXPECT_EQ(vq::Answers[1], "A");
}

TEST_F(ExamScreen, ShiftedSubmitKeyPressesSubmitToo) {
    open("模拟考试", choices(3));
    key(Qt::Key_Asterisk, Qt::ShiftModifier);  // Shift+8
    EXPECT_TRUE(s->Picture7->visible());
}

TEST_F(ExamScreen, ARetakeChosenDuringReviewStartsWithTheStandardAnswerHidden) {
    open("模拟考试", {Q{true, "A"}, Q{false, "√"}, Q{true, "C"}});
    key(Qt::Key_1);  // right
    key(Qt::Key_6);  // wrong
    submitAndChoose(1);
    key(Qt::Key_Return);  // review moves on from question 3 to question 1: its standard answer is up
    ASSERT_TRUE(s->Picture2->visible());
    ASSERT_EQ(s->Label11->caption(), "A");
    submitAndChoose(2);
    EXPECT_EQ(s->CurIndex, 1);
    EXPECT_FALSE(s->Picture2->visible());
    key(Qt::Key_1);  // answering and moving on in the new paper shows none either
    time.clock.sleeps.clear();
    EXPECT_EQ(s->CurIndex, 2);
    EXPECT_FALSE(s->Picture2->visible());
}

TEST_F(ExamScreen, AClosedExamScreenStopsItsCountdownAndIsNeverReadAgain) {
    open("模拟考试", choices(3));
    ASSERT_TRUE(s->Timer1->timerEnabled());
    s->window()->close();  // the close box, in the middle of the paper
    pump();
    EXPECT_TRUE(s->unloaded());
    EXPECT_FALSE(s->Timer1->timerEnabled());
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(app::loadedForm1(), nullptr);
    EXPECT_TRUE(scope.messages.empty());
    auto next = app::form1();  // the next run loads a fresh screen
    EXPECT_NE(next, s);
    EXPECT_FALSE(next->loaded());
}

TEST_F(ExamScreen, ContinueDuringReviewKeepsTheReviewWithTheCountdownStopped) {
    open("模拟考试", choices(3));
    submitAndChoose(1);
    submitAndChoose(0);
    EXPECT_EQ(vq::ReviewMode, vq::kTrue);
    EXPECT_EQ(s->Command3->caption(), "关闭");
    EXPECT_FALSE(s->Timer1->timerEnabled());
}

TEST_F(ExamScreen, APaperWithoutQuestionsShowsAnEmptyPanelAndScoresZero) {
    open("模拟考试", {});
    EXPECT_TRUE(scope.errors.empty());
    EXPECT_EQ(s->Label1->caption(), "");
    key(Qt::Key_1);
    key(Qt::Key_Return);
    key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(scope.errors.empty());
    EXPECT_EQ(submitAndChoose(0), "对不起!!!继续努力\r\r您的成绩0分");

    app::resetWindows();
    open("随机练习", {});
    key(Qt::Key_8);
    key(Qt::Key_8);
    EXPECT_FALSE(app::form4()->isVisible());
    EXPECT_TRUE(scope.errors.empty());
}

}  // namespace
