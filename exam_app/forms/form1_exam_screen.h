// Form1, the exam screen: the one window on which every mode runs. This header holds the
// window's controls and fields; its units are split by concern (window and answer sheet here,
// question display, answering and scoring beside it).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"

namespace app {

/// The answer sheet's column step: Int(reference width / 20) - width of cell 1 - Int(left of
/// cell 1 / 19), in single precision.
float sheetStep(double referenceWidth, double cell1Width, double cell1Left);

/// The order in which the loaded rows appear: 1..n kept, or a uniform random permutation.
std::vector<int> questionOrder(int lo, int hi, int k, bool keep, double seed);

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

private:
    void buildCells(forms::Label* templ, std::vector<forms::Label*>& cells, double referenceWidth, int16_t n);
    void scrollSheet();
};

}  // namespace app
