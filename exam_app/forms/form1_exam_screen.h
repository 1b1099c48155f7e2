// Form1, the exam screen: the one window on which every mode runs. This header holds the
// window's controls and fields; its units are split by concern (window and answer sheet here,
// question display, answering and scoring beside it).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"

namespace app {

/// The answer sheet's column step: Int(reference width / 20) - width of cell 1 - Int(left of
/// cell 1 / 19), in single precision.
float sheetStep(double referenceWidth, double cell1Width, double cell1Left);

/// The order in which the loaded rows appear: 1..n kept, or a uniform random permutation.
std::vector<int> questionOrder(int lo, int hi, int k, bool keep, double seed);

/// The question panel's text: the number, "、", and the question with every space removed.
std::string numberedQuestionText(int number, const std::string& questionText);
/// The picture control's number for a row's picture field: 0 when there is no picture or the
/// text names none of the control's pictures.
int16_t pictureNumberOf(const std::string& pictureField);
/// The countdown label: "倒计时 mm:ss".
std::string countdownText(int secondsLeft);
/// The result texts of the score dialog.
std::string examResultText(int score);
std::string practiceResultText(const std::string& modeName, int answered, int right);

constexpr int64_t kCurrentCellColor = forms::rgb(132, 150, 120);
constexpr int64_t kFirstTryRightColor = forms::rgb(25, 150, 0);
constexpr int64_t kReviewRightColor = forms::rgb(25, 130, 12);
constexpr int64_t kWrongColor = forms::rgb(255, 0, 0);

class Form1 : public forms::Form {
public:
    Form1();
    ~Form1() override;

    // Fields of the window (16-bit, booleans -1/0).
    int16_t SheetBuilt = 0;
    int16_t ShowAnswers = 0;
    int16_t CurIndex = 1;
    int16_t WrongLatch = 0;
    int16_t SubmitPresses = 0;
    int16_t SecondsLeft = 2700;

    // Controls.
    forms::Timer* Timer1;
    forms::Frame* Frame1;
    forms::Label* Label2_0;             // template of the exam sheet's cells
    std::vector<forms::Label*> Label2;  // index i: cell i (0: the template)
    forms::PictureBox* Picture5;
    forms::PictureBox* Picture6;
    forms::VScrollBar* VScroll1;
    forms::Label* Label14_0;  // template of the practice sheet's cells
    std::vector<forms::Label*> Label14;
    forms::Frame* Frame3;
    forms::Label* Label1;
    forms::PictureBox* Picture1;
    forms::Label *Label3, *Label4, *Label5, *Label6;
    std::shared_ptr<forms::Control> PNCox1;
    forms::Label* Label9;
    forms::Label* Label10;
    forms::PictureBox* Picture2;
    forms::Label* Label7;
    forms::Label* Label11;
    forms::PictureBox* Picture3;
    forms::CommandButton *command4, *command5, *command6, *command7;
    forms::PictureBox* Picture4;
    forms::CommandButton *command8, *command9;
    forms::CommandButton* command10;
    forms::PictureBox* Picture7;
    forms::Label* Label15;
    forms::Frame* Frame6;
    forms::Label* Label8;
    forms::Label* Label12;
    forms::Frame* Frame5;
    forms::Label* Label13;
    forms::CommandButton* Command1;
    forms::CommandButton* Command2;
    forms::CommandButton* Command3;
    forms::Frame* Frame2;
    forms::Label* Label17;
    forms::Frame* Frame4;
    forms::Shape* Shape1;
    forms::Label *Label16, *Label18, *Label19, *Label20, *Label21, *Label22;
    forms::ListView* Lv;
    forms::ListView* lv1;

    /// The loaded list; the first use loads the window, as referring to a control of an
    /// unloaded window does.
    forms::ListView& loadedList();

    void Form_Load() override;
    void Form_Resize() override;
    void Form_Activate() override;

    /// The exam-like layout is on (the answer-sheet frame shows).
    bool examLike() const { return Frame1->visible(); }
    /// The cell of question i in whichever sheet is in use.
    forms::Label* cell(int i) const;

    // The build at the first resize.
    void BuildWorkingList(int16_t flag);
    void DrawQuestionOrder(int16_t lo, int16_t hi, int16_t k, int16_t flag);
    void CopyQuestionRow(int16_t dest, int16_t src, int16_t flag);
    void BuildExamSheet(int16_t n);
    void BuildPracticeSheet(int16_t n);
    void SetupSheetScroll();

    // Question display.
    void ShowQuestion(int16_t& number);
    void ShowChoiceQuestion(int16_t& number);
    void ShowJudgeQuestion(int16_t& number);
    void HighlightExamCell();
    void HighlightPracticeCell();

    // Answering, navigation and marking.
    void Form_KeyDown(int& keyCode, int shift) override;
    void PrevQuestion();
    void NextQuestion();
    void CheckWithStandardAnswer(int16_t number);
    void MarkPracticeAnswer(int16_t& number);
    void ShowStandardAnswer(int16_t number);
    void CellClick(int16_t index);
    void command10_Click();
    void Command3_Click();

    // Countdown, submission, scoring and the result actions.
    void Timer1_Timer();
    void ConfirmSubmit(int16_t presses);
    void ScorePaper();
    void ApplyResultChoice(int16_t choice);

private:
    /// Number of questions on the paper (the row count of the loaded list).
    int16_t paperLength() const;
    const forms::ListItem& row(int16_t number) const;
    void recordAnswer(const char* answer);
    void pressKey(int keyCode);
    void waitShowingTheScreen(uint32_t milliseconds);
    void setPictureNumber(int16_t n);
    void buildCells(forms::Label* templ, std::vector<forms::Label*>& cells, double referenceWidth, int16_t n);
    void scrollSheet();
};

}  // namespace app
