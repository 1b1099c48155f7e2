// The set-up windows of the modes, at their design size, until their own units replace them.
#pragma once

#include "forms/form.h"

namespace app {

class SetupPlaceholder : public forms::Form {
public:
    SetupPlaceholder(const char* name, double width, double height);
    void Form_Load() override;
    void Form_Resize() override;
};

/// The exam notice.
class Form5 : public SetupPlaceholder {
public:
    Form5() : SetupPlaceholder("Form5", 10365, 8055) {}
};
/// The chapter practice set-up.
class Form6 : public SetupPlaceholder {
public:
    Form6() : SetupPlaceholder("Form6", 10530, 7710) {}
};
/// The ratio draw set-up.
class Form7 : public SetupPlaceholder {
public:
    Form7() : SetupPlaceholder("Form7", 10215, 7350) {}
};

}  // namespace app
