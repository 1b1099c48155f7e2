// Form7, the ratio draw set-up: one count box per chapter category, the split of each count
// into true/false and choice questions, the running total in the status line, the save tick,
// and OK, which starts the draw at a total of exactly 100. The loading window reads `List1`
// and the count boxes `Text1` directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "forms/controls.h"
#include "forms/form.h"

namespace app {

/// "判断抽:8%题 选择抽12%题" for a count of 20: 40 % and the rest, each rounded.
std::string ratioSplitText(int count);

/// The status line for a total: its text and its colour number.
struct RatioStatus {
    std::string text;
    int64_t color;
};
RatioStatus ratioStatusOf(int32_t total);

/// True for a count box's text the draw can take: digits only.
bool isWholeCount(const std::string& text);

class Form7 : public forms::Form {
public:
    Form7();

    /// The sum of the count boxes that belong to the class.
    int32_t RatioTotal = 0;

    forms::Label* Label1;
    forms::Frame* Frame1;
    forms::Shape* Shape1;
    std::array<forms::Label*, 6> Label2{};
    std::array<forms::TextBox*, 6> Text1{};
    std::array<forms::Label*, 6> Label3{};
    forms::CheckBox* Check1;
    forms::Label* Label4;
    forms::Shape* Shape2;
    forms::Shape* Shape3;
    forms::Label* Label5;
    forms::TextBox* Text2;
    forms::CommandButton* command1;
    forms::ListBox* List1;

    void Form_Load() override;
    void Form_Resize() override;
    void Text1_KeyPress(int index, int& keyAscii);
    void Text1_Change(int index);
    /// The save tick: saves the counts when ticked at a total of 100.
    void Check1_Click();
    /// OK: the loading run at a total of 100, else the message.
    void command1_Click();

private:
    void SetupChaptersForVehicleClass(int16_t classIndex);
    void LoadRatioSettings(int16_t highestRow);
    void SaveRatioSettings(int16_t highestRow);
    void LoadRatioHelpText(const std::string& fileName);
    void RefreshSplitLabel(int row);
    int32_t CountedTotal() const;
};

}  // namespace app
