// The end of a paper: the 45-minute countdown, the two-press submission, the score and the
// choice the score dialog brings back.
#include <cstdio>

#include "form1_exam_screen.h"
#include "form4_score.h"
#include "runtime/numeric.h"
#include "vq_function.h"
#include "windows.h"

namespace app {

using namespace forms;

namespace {
constexpr int kPassMark = 90;
constexpr int16_t kWarningAt = 179;
constexpr int16_t kPaperSeconds = 2700;
}  // namespace

std::string countdownText(int secondsLeft) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", secondsLeft / 60, secondsLeft % 60);
    return std::string("倒计时 ") + buf;
}

std::string examResultText(int score) {
    return std::string(score >= kPassMark ? "恭喜*ω*及格" : "对不起!!!继续努力") + "\r\r您的成绩" +
           std::to_string(score) + "分";
}

std::string practiceResultText(const std::string& modeName, int answered, int right) {
    const int rate = answered > 0 ? 100 * right / answered : 0;
    return "<" + modeName + ">不记分\r总的作了" + std::to_string(answered) + "题\r及格率:" + std::to_string(rate) + "%";
}

void Form1::Timer1_Timer() {
    if (SecondsLeft == 0) {
        Timer1->setTimerEnabled(false);
        return;
    }
    SecondsLeft = rt::add16(SecondsLeft, -1);
    // Time goes on while the warning is open; the label is written from the value as it stands
    // once the box has closed.
    if (SecondsLeft == kWarningAt) MsgBox("时间还有3分钟请抓紧时间", vbExclamation, "时间提示");
    Label13->setCaption(countdownText(SecondsLeft));
}

void Form1::ConfirmSubmit(int16_t presses) {
    if (presses == 1) {
        Label15->setCaption("您点击了交卷键[确定/8键]交卷\r\r返回点击[下一题/Enter键]返回");
        Picture7->setVisible(true);
    } else if (presses == 2) {
        Picture7->setVisible(false);
        ScorePaper();
    }
}

void Form1::ScorePaper() {
    std::string text;
    if (Picture5->visible()) {
        int answered = 0, right = 0;
        for (int i = 1; i <= vq::QuestionCount; ++i) {
            if (!vq::Answers.at(static_cast<size_t>(i)).empty()) ++answered;
            if (Label14[static_cast<size_t>(i)]->foreColor() == kFirstTryRightColor) ++right;
        }
        if (answered == 0) {
            SubmitPresses = 0;
            return;
        }
        text = practiceResultText(vq::ModeName, answered, right);
    } else {
        int score = 0;
        for (int i = 1; i <= vq::QuestionCount; ++i)
            if (vq::Answers.at(static_cast<size_t>(i)) == row(static_cast<int16_t>(i)).subItem(5)) ++score;
        text = examResultText(score);
    }
    Timer1->setTimerEnabled(false);
    auto dialog = form4();
    dialog->Label1->setCaption(text);
    dialog->Show(1);
}

void Form1::ApplyResultChoice(int16_t choice) {
    if (choice == 1) {
        for (int i = 1; i <= vq::QuestionCount; ++i) {
            const std::string& answer = vq::Answers.at(static_cast<size_t>(i));
            if (!answer.empty() && Frame1->visible())
                Label2[static_cast<size_t>(i)]->setForeColor(
                    answer == row(static_cast<int16_t>(i)).subItem(5) ? kReviewRightColor : kWrongColor);
        }
        Command3->setCaption("关闭");
        Picture3->setVisible(false);
        Picture4->setVisible(false);
        Timer1->setTimerEnabled(false);
        // Applied once: a later activation without a new choice must not apply it again.
        vq::ResultChoice = 0;
    } else if (choice == 2) {
        // A retake ends any review and starts the same paper again.
        if (vq::ReviewMode) {
            vq::ReviewMode = vq::kFalse;
            Command3->setCaption("交卷");
        }
        for (int i = 1; i <= vq::QuestionCount; ++i) {
            vq::Answers[static_cast<size_t>(i)].clear();
            vq::AdvanceDone[static_cast<size_t>(i)] = 0;
            auto* c = cell(i);
            c->setCaption(std::to_string(i));
            c->setForeColor(rgb(0, 0, 0));
        }
        if (Frame1->visible()) Timer1->setTimerEnabled(true);
        vq::ResultChoice = 0;
        // A fresh paper: the standard answer of the question last reviewed must not stay up.
        Picture2->setVisible(false);
        CurIndex = 1;
        ShowQuestion(CurIndex);
        SecondsLeft = kPaperSeconds;
    } else if (!Picture5->visible() && !vq::ReviewMode) {
        // Continue: the countdown goes on from where it stopped; in review it stays stopped.
        Timer1->setTimerEnabled(true);
    }
}

}  // namespace app
