// The set-up windows of chapter practice and the ratio draw, at their design size, until their
// own units replace them. They already hold what the loading window reads from them.
#pragma once

#include <array>

#include "forms/controls.h"
#include "forms/form.h"

namespace app {

class SetupPlaceholder : public forms::Form {
public:
    SetupPlaceholder(const char* name, double width, double height);
    void Form_Load() override;
    void Form_Resize() override;
};

/// The chapter practice set-up: its chapter list with ticks and codes.
class Form6 : public SetupPlaceholder {
public:
    Form6();
    forms::ListView* Lv;
};

/// The ratio draw set-up: its hidden list of category codes and the count boxes.
class Form7 : public SetupPlaceholder {
public:
    Form7();
    forms::ListBox* List1;
    std::array<forms::TextBox*, 6> Text1{};
};

}  // namespace app
