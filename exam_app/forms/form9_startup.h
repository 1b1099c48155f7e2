// Form9, the start-up window: runs the first-start batch once, registers the help file,
// refuses a second running copy, and hands over to the menu.
#pragma once

#include "forms/controls.h"
#include "forms/form.h"

namespace app {

class Form9 : public forms::Form {
public:
    Form9();

    forms::Image* Image1;
    forms::Image* Image2;
    forms::Label* Label1;
    forms::Label* Label2;
    forms::Label* Label3;

    void Form_Load() override;
    void Form_Activate() override;
};

}  // namespace app
