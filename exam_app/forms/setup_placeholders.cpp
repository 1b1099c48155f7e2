#include "setup_placeholders.h"

#include "form_size.h"

namespace app {

SetupPlaceholder::SetupPlaceholder(const char* name, double width, double height) : Form(name) {
    setDesignSize(width, height);
    maxButton = false;
}

void SetupPlaceholder::Form_Load() {
    vq::SetupWindow(*this);
    vq::RecordLayout(*this);
}

void SetupPlaceholder::Form_Resize() {
    vq::ScaleLayout(*this);
}

Form6::Form6() : SetupPlaceholder("Form6", 10530, 7710) {
    Lv = add<forms::ListView>(this, "Lv");
    Lv->move(1320, 2640, 4335, 2295);
    Lv->setVisible(false);
}

Form7::Form7() : SetupPlaceholder("Form7", 10215, 7350) {
    List1 = add<forms::ListBox>(this, "List1");
    List1->move(2640, 6120, 2895, 780);
    List1->setVisible(false);
    for (int i = 0; i < 6; ++i) {
        Text1[static_cast<size_t>(i)] = add<forms::TextBox>(this, "Text1", i);
        Text1[static_cast<size_t>(i)]->move(3600, 2130 + 360 * i, 360, 315);
        Text1[static_cast<size_t>(i)]->setText(i < 5 ? "20" : "0");
        Text1[static_cast<size_t>(i)]->setVisible(false);
    }
}

}  // namespace app
