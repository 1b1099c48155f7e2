// Form4, the score dialog: the result of the paper and the three ways on: continue, review the
// wrong answers, or take the same paper again.
#pragma once

#include "forms/controls.h"
#include "forms/form.h"

namespace app {

class Form4 : public forms::Form {
public:
    Form4();

    forms::Frame* Frame1;
    forms::Label* Label1;
    forms::CommandButton* command1;
    forms::CommandButton* command2;
    forms::CommandButton* command3;
};

}  // namespace app
