// Form6, the chapter practice set-up: the chosen class's chapters from the settings file with a
// tick box each, the order choice saved at every click, the instructions, and OK, which starts
// a loading run over the ticked chapters. The loading window reads the list `Lv` directly.
#pragma once

#include <string>

#include "forms/controls.h"
#include "forms/form.h"

namespace app {

class Form6 : public forms::Form {
public:
    Form6();

    forms::Label* Label1;
    forms::Frame* Frame1;
    forms::Shape* Shape2;
    forms::Shape* Shape1;
    forms::Shape* Shape3;
    forms::Label* Label2;
    forms::ListView* Lv;
    forms::CheckBox* Check1;
    forms::TextBox* Text1;
    forms::CommandButton* Command1;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    /// Saves the order choice at once.
    void Check1_Click();
    /// The current row changes its tick; then no row stays highlighted.
    void Lv_Click();
    /// OK: at least one chapter ticked, then the loading run.
    void Command1_Click();

private:
    void FillChapterList(forms::ListView& list, int classIndex);
    void LoadInstructions(const std::string& fileName);
};

}  // namespace app
