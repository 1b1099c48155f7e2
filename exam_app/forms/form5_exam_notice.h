// Form5, the exam notice of random practice and the mock exam: the exam-room rules, a sample
// candidate card, and OK, which passes the class's question-bank filter on and starts loading.
#pragma once

#include <string>

#include "forms/controls.h"
#include "forms/form.h"

namespace app {

/// The eight rules, two carriage returns between them.
std::string examRulesText();
/// The candidate card's three lines, joined the same way.
std::string candidateCardText();

class Form5 : public forms::Form {
public:
    Form5();

    forms::Image* Image1;
    forms::Shape* Shape1;
    forms::Shape* Shape2;
    forms::Shape* Shape3;
    forms::Label* Label1;
    forms::Label* Label2;
    forms::Label* Label3;
    forms::Label* Label4;
    forms::CommandButton* Command1;

    void Form_Load() override;
    void Form_Resize() override;
    /// OK: writes the filter cells and shows the loading window modally.
    void Command1_Click();

private:
    void FillExamRules(forms::Label& label);
    void FillCandidateInfo(forms::Label& label);
};

}  // namespace app
