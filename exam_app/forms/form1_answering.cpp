// The exam screen's one key handler (every answer and navigation button passes it a key code),
// the moves between questions, the clicks on answer-sheet cells and the marking steps.
#include "form1_exam_screen.h"
#include "forms/keys.h"
#include "runtime/numeric.h"
#include "system/clock.h"
#include "vq_function.h"

namespace app {

using namespace forms;

namespace {
constexpr uint32_t kMarkedMoveMs = 500;
constexpr int kEnter = 13, kKeypadPlus = 107;

bool isOneOf(int k, int a, int b, int c) {
    return k == a || k == b || k == c;
}
bool isSubmitKey(int k) {
    return isOneOf(k, 56, 104, 38);
}
}  // namespace

void Form1::Form_KeyDown(int& keyCode, int) {
    const int k = keyCode;
    if (!Picture7->visible()) {
        const bool hasQuestions = paperLength() > 0;
        if (k == kEnter && hasQuestions) NextQuestion();
        if (k == kKeypadPlus && hasQuestions) PrevQuestion();
        if (vq::ReviewMode == vq::kTrue) {
            if (hasQuestions) ShowStandardAnswer(CurIndex);
        } else if (hasQuestions) {
            // The caption is read once: an answer that moves to a question of the other kind
            // must not be followed by a second answer from the same key.
            if (Label8->caption() == "判断题") {
                if (isOneOf(k, 53, 101, 12)) recordAnswer("√");
                if (isOneOf(k, 54, 102, 39)) recordAnswer("×");
            } else {
                if (isOneOf(k, 49, 97, 35)) recordAnswer("A");
                if (isOneOf(k, 50, 98, 40)) recordAnswer("B");
                if (isOneOf(k, 51, 99, 34)) recordAnswer("C");
                if (isOneOf(k, 52, 100, 37)) recordAnswer("D");
            }
        }
    } else if (k == kEnter) {
        SubmitPresses = 0;
        Picture7->setVisible(false);
    }
    if (isSubmitKey(k)) {
        SubmitPresses = rt::add16(SubmitPresses, 1);
        ConfirmSubmit(SubmitPresses);
    }
}

void Form1::recordAnswer(const char* answer) {
    Label10->setCaption(answer);
    vq::SetAnswer(CurIndex, Label10->caption());
    ShowQuestion(CurIndex);
}

void Form1::pressKey(int keyCode) {
    int code = keyCode;
    Form_KeyDown(code, 0);
    SetFocus();
}

void Form1::NextQuestion() {
    if (CurIndex == paperLength())
        CurIndex = 1;
    else
        CurIndex = rt::add16(CurIndex, 1);
    ShowQuestion(CurIndex);
}

void Form1::PrevQuestion() {
    if (CurIndex == 1) return;
    CurIndex = rt::add16(CurIndex, -1);
    ShowQuestion(CurIndex);
}

void Form1::CellClick(int16_t index) {
    int16_t number = index;
    ShowQuestion(number);
    if (vq::ReviewMode == vq::kTrue) ShowStandardAnswer(index);
}

void Form1::ShowStandardAnswer(int16_t number) {
    Picture2->setVisible(true);
    Label11->setCaption(row(number).subItem(5));
}

void Form1::CheckWithStandardAnswer(int16_t number) {
    const std::string& answer = vq::Answers.at(static_cast<size_t>(number));
    if (answer.empty()) {
        Picture2->setVisible(false);
        return;
    }
    const std::string correct = row(number).subItem(5);
    if (answer != correct) {
        Picture2->setVisible(true);
        Label11->setCaption(correct);
        return;
    }
    Picture2->setVisible(false);
    if (vq::AdvanceDone.at(static_cast<size_t>(number)) != 0) return;
    vq::AdvanceDone[static_cast<size_t>(number)] = 1;
    waitShowingTheScreen(kMarkedMoveMs);
    int16_t next = rt::add16(number, 1);
    ShowQuestion(next);
}

void Form1::MarkPracticeAnswer(int16_t& number) {
    const std::string& answer = vq::Answers.at(static_cast<size_t>(number));
    if (answer.empty()) {
        Picture2->setVisible(false);
        WrongLatch = 0;
        return;
    }
    const std::string correct = row(number).subItem(5);
    if (answer != correct) {
        Picture2->setVisible(true);
        cell(number)->setForeColor(kWrongColor);
        Label11->setCaption(correct);
        WrongLatch = 1;
        return;
    }
    Picture2->setVisible(false);
    if (vq::AdvanceDone.at(static_cast<size_t>(number)) != 0 || WrongLatch != 0) return;
    cell(number)->setForeColor(kFirstTryRightColor);
    vq::AdvanceDone[static_cast<size_t>(number)] = 1;
    waitShowingTheScreen(kMarkedMoveMs);
    int16_t next = rt::add16(number, 1);
    ShowQuestion(next);
}

void Form1::command10_Click() {
    ShowAnswers = command10->caption() == "查看答案(N)" ? vq::kTrue : vq::kFalse;
    if (ShowAnswers) {
        command10->setCaption("查看答案(Y)");
        if (paperLength() > 0) CheckWithStandardAnswer(CurIndex);
    } else {
        Picture2->setVisible(false);
        command10->setCaption("查看答案(N)");
    }
    SetFocus();
}

void Form1::Command3_Click() {
    if (Command3->caption() != "交卷") {
        Unload();
        return;
    }
    pressKey(104);
}

}  // namespace app
