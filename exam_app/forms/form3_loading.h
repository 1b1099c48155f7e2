// Form3, the loading window: the only user of the question-bank component. It fills the exam
// screen's question list for the chosen mode while its bar shows the progress, then opens the
// exam screen.
#pragma once

#include <string>

#include "forms/controls.h"
#include "forms/form.h"

namespace app {

class Form3 : public forms::Form {
public:
    Form3();

    forms::Shape* Shape2;
    forms::Label* Label1;
    forms::PictureBox* Picture1;
    forms::Shape* Shape1;

    void Form_Load() override;
    void Form_Activate() override;

private:
    void LoadQuestions(const std::string& mode);
};

}  // namespace app
