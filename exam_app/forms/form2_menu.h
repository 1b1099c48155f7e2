// Form2, the main menu: two levels on five entries, vehicle classes then modes, chosen with
// the pointer or with Up, Down and Enter.
#pragma once

#include <array>

#include "forms/controls.h"
#include "forms/form.h"

namespace app {

class Form2 : public forms::Form {
public:
    Form2();

    forms::Label* Label1;
    std::array<forms::Label*, 5> Label3{};
    std::array<forms::Shape*, 5> Shape1{};
    forms::Frame* Frame2;
    forms::Label* Label2;
    forms::Shape* Shape3;

    int16_t CurrentEntry = 0;
    int16_t HoverLatch = 0;

    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(int& cancel) override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_MouseMove(int button, int shift, double x, double y) override;

    /// The click of entry i (also Enter on the highlighted entry).
    void EntryClick(int i);

private:
    void HighlightItem(int i);
    void MoveHighlightUp();
    void MoveHighlightDown();
    void ShowModeMenu();
    void ShowClassMenu();
    void ShowForm(forms::Form& window, int modality);
};

}  // namespace app
