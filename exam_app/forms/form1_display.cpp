// The exam screen's question display: kind, options, picture, numbered text, the chosen answer
// in the question's cell, the highlighted cell, and the step that follows every display.
#include <QWidget>

#include "automation/dispatch.h"
#include "form1_exam_screen.h"
#include "runtime/numeric.h"
#include "runtime/text.h"
#include "system/clock.h"
#include "vq_function.h"

namespace app {

using namespace forms;

namespace {
constexpr ole::DispId kPosY = 0x68030001;
constexpr uint32_t kAutomaticMoveMs = 600;
constexpr int16_t kLastPicture = 207;
}  // namespace

std::string numberedQuestionText(int number, const std::string& questionText) {
    std::string cleaned = rt::trimBlanks(questionText);
    std::erase(cleaned, ' ');
    return std::to_string(number) + "、" + cleaned;
}

int16_t pictureNumberOf(const std::string& field) {
    if (field.empty()) return 0;
    auto n = rt::parseNumber(field);
    // A field that names none of the control's pictures shows no picture rather than failing.
    if (!n || *n != static_cast<double>(static_cast<int64_t>(*n)) || *n < 1 || *n > kLastPicture) return 0;
    return static_cast<int16_t>(*n);
}

int16_t Form1::paperLength() const {
    return static_cast<int16_t>(Lv->data().itemCount());
}

const ListItem& Form1::row(int16_t number) const {
    return *lv1->data().item(static_cast<size_t>(number - 1));
}

void Form1::setPictureNumber(int16_t n) {
    // The picture control is bound late, by its dispatch id, as the window's design binds it.
    std::vector<ole::Variant> args{ole::Variant(n)};
    PNCox1->invoke(kPosY, ole::InvokeKind::PropertyPut, args);
}

void Form1::waitShowingTheScreen(uint32_t milliseconds) {
    // The learner sees the answer just given during the pause.
    window()->repaint();
    sys::clock().sleep(milliseconds);
}

void Form1::ShowQuestion(int16_t& number) {
    const int16_t n = paperLength();
    if (number == n + 1) number = 1;
    CurIndex = number;
    if (n == 0) {
        // A paper without questions: an empty question panel, no row read.
        Label1->setCaption("");
        Label10->setCaption("");
        Picture1->setVisible(false);
        setPictureNumber(0);
        return;
    }

    if (!row(number).subItem(2).empty()) {
        Label8->setCaption("选择题");
        ShowChoiceQuestion(number);
        Picture1->setVisible(true);
        Label12->setCaption(":(A、B、C、D)键盘(1、2、3、4)");
    } else {
        Label8->setCaption("判断题");
        ShowJudgeQuestion(number);
        Picture1->setVisible(false);
        Label12->setCaption(":(√、×)键盘(5、6)");
    }

    if (Frame1->visible()) {
        cell(number)->setCaption(std::to_string(number) + "\r" + vq::Answers.at(static_cast<size_t>(number)));
        HighlightExamCell();
    }
    if (Picture5->visible()) {
        cell(number)->setCaption(std::to_string(number) + "\r" + vq::Answers.at(static_cast<size_t>(number)));
        HighlightPracticeCell();
        MarkPracticeAnswer(number);
    }

    Label10->setCaption(vq::Answers.at(static_cast<size_t>(number)));
    Label1->setCaption(numberedQuestionText(number, row(number).text()));

    if (Picture5->visible() || ShowAnswers) {
        CheckWithStandardAnswer(number);
    } else if (!vq::Answers.at(static_cast<size_t>(number)).empty() &&
               vq::AdvanceDone.at(static_cast<size_t>(number)) == 0) {
        vq::AdvanceDone[static_cast<size_t>(number)] = 1;
        waitShowingTheScreen(kAutomaticMoveMs);
        int16_t next = rt::add16(CurIndex, 1);
        ShowQuestion(next);
    }
}

void Form1::ShowChoiceQuestion(int16_t& number) {
    const auto& r = row(number);
    setPictureNumber(pictureNumberOf(r.subItem(6)));
    if (vq::ReviewMode == 0) {
        Picture3->setVisible(true);
        Picture4->setVisible(false);
    }
    Label3->setCaption("A." + r.subItem(1));
    Label4->setCaption("B." + r.subItem(2));
    Label5->setCaption("C." + r.subItem(3));
    Label6->setCaption("D." + r.subItem(4));
}

void Form1::ShowJudgeQuestion(int16_t& number) {
    setPictureNumber(pictureNumberOf(row(number).subItem(6)));
    if (vq::ReviewMode == 0) {
        Picture3->setVisible(false);
        Picture4->setVisible(true);
    }
}

void Form1::HighlightExamCell() {
    for (int i = 1; i <= vq::QuestionCount; ++i)
        Label2[static_cast<size_t>(i)]->setBackColor(i == CurIndex ? kCurrentCellColor : rgb(255, 255, 255));
}

void Form1::HighlightPracticeCell() {
    for (int i = 1; i <= vq::QuestionCount; ++i)
        Label14[static_cast<size_t>(i)]->setBackColor(i == CurIndex ? kCurrentCellColor : rgb(255, 255, 255));
}

void Form1::Form_Activate() {
    ShowQuestion(CurIndex);
    ApplyResultChoice(vq::ResultChoice);
    SubmitPresses = 0;
}

}  // namespace app
