#include "form6_chapter_practice.h"

#include <array>
#include <cmath>

#include "form3_loading.h"
#include "form_size.h"
#include "runtime/numeric.h"
#include "runtime/text.h"
#include "sysini_main.h"
#include "system/files.h"
#include "vq_function.h"
#include "windows.h"

namespace app {

using namespace forms;

namespace {

// The settings-file keys of one class's chapter list.
struct ChapterListKeys {
    const char* count;
    const char* codes;
    const char* namePrefix;
};

constexpr std::array<std::pair<const char*, ChapterListKeys>, 4> kChapterKeys{{
    {"A", {"Ln0", "ListSum0", "listStr"}},
    {"B", {"Ln1", "ListSum1", "listStr"}},
    {"C", {"Ln2", "ListSum2", "litStr"}},
    {"D", {"Lm", "LMsum0", "listLM"}},
}};

constexpr const char* kNoChapterTicked = "最少选择一道题库,请在左边复选框中打勾";

// The highest chapter index a count key gives; a value that is no number in the range of the
// system's 16-bit integers gives an empty list rather than a failure.
int highestChapterIndex(const std::string& value) {
    auto v = rt::parseNumber(value);
    if (!v || !std::isfinite(*v)) return -1;
    const double n = rt::roundHalfEven(*v);
    return n < -32768 || n > 32767 ? -1 : static_cast<int>(n);
}

const ChapterListKeys* chapterListKeysOf(const std::string& classLetter) {
    for (const auto& [letter, keys] : kChapterKeys)
        if (classLetter == letter) return &keys;
    return nullptr;
}

}  // namespace

Form6::Form6() : Form("Form6") {
    setDesignSize(10530, 7710);
    maxButton = false;
    centred = false;

    Label1 = add<Label>(this, "Label1");
    Label1->move(720, 480, 9135, 1095);
    Label1->setAlignment(Align::Center);
    Label1->setForeColor(rgb(192, 192, 192));
    Label1->setFont("宋体-方正超大字符集", 26.25, true);
    Label1->setCaption("Corvel省机动车驾驶员理论模拟考试系统");

    Frame1 = add<Frame>(this, "Frame1");
    Frame1->move(960, 1800, 8535, 4695);
    Frame1->setCaption("章节练习");
    Frame1->setForeColor(rgb(0, 0, 192));
    Frame1->setBackColor(kSystemWindowBackground);

    Shape2 = add<Shape>(Frame1, "Shape2");
    Shape2->move(240, 720, 4575, 3375);
    Shape2->setBorderColor(rgb(224, 224, 224));
    Shape1 = add<Shape>(Frame1, "Shape1");
    Shape1->move(5160, 720, 2895, 3375);
    Shape1->setBorderColor(rgb(224, 224, 224));
    // The tab sits over the panel's top border, the caption over the tab.
    Shape3 = add<Shape>(Frame1, "Shape3");
    Shape3->move(5520, 540, 1815, 255);
    Shape3->setKind(ShapeKind::RoundedRectangle);
    Shape3->setBackStyle(1);
    Shape3->setBackColor(kSystemWindowBackground);
    Shape3->setBorderColor(rgb(224, 224, 224));
    Label2 = add<Label>(Frame1, "Label2");
    Label2->move(5707, 600, 1440, 180);
    Label2->setForeColor(rgb(128, 128, 128));
    Label2->setCaption("章节练习操作说明");

    Lv = add<ListView>(Frame1, "Lv");
    Lv->move(360, 840, 4335, 2295);
    Lv->setCheckboxes(true);
    Lv->setTicksByClickEvent(true);
    // The only headers are the internal "trel" and "ko"; the learner sees the chapters alone.
    Lv->setHideColumnHeaders(true);
    Lv->onClick = [this] { Lv_Click(); };

    Check1 = add<CheckBox>(Frame1, "Check1");
    Check1->move(410, 3120, 3615, 180);
    Check1->setCaption("选择模式（打勾顺序）否则（混序）");
    Check1->setForeColor(rgb(128, 0, 0));
    Check1->setBackColor(kSystemWindowBackground);
    Check1->onClick = [this] { Check1_Click(); };

    Text1 = add<TextBox>(Frame1, "Text1", -1, true);
    Text1->move(5280, 840, 2655, 2535);
    Text1->setLocked(true);
    Text1->setEnabled(false);
    Text1->setBorderStyle(0);
    Text1->setForeColor(rgb(128, 128, 128));
    Text1->setFont("宋体", 10.5);

    Command1 = add<CommandButton>(Frame1, "Command1");
    Command1->move(6000, 3600, 1215, 375);
    Command1->setFont("宋体", 9);
    Command1->setCaption("确  定");
    Command1->onClick = [this] { Command1_Click(); };
}

void Form6::Form_Load() {
    vq::SetupWindow(*this);
    vq::RecordLayout(*this);
    // Any number but 1 leaves the box cleared: the box has no third state to show here.
    const double order = rt::roundHalfEven(rt::leadingNumber(vq::ReadIni("CheckL", vq::IniPath(), "Check")));
    Check1->setValue(order == 1 ? 1 : 0);
    LoadInstructions(vq::ReadIni("Vqtext", vq::IniPath(), "txtPath"));
}

void Form6::Form_Activate() {
    auto& list = Lv->data();
    list.clearHeaders();
    list.clearItems();
    list.addHeader("trel", Lv->width());
    list.addHeader("ko", 0);
    FillChapterList(*Lv, vq::ClassIndex);
}

void Form6::Form_Resize() {
    vq::ScaleLayout(*this);
}

void Form6::FillChapterList(ListView& list, int classIndex) {
    auto& keysCells = vq::ChoiceTable;
    const std::string letter = classIndex >= 0 && classIndex < static_cast<int>(keysCells.size())
                                   ? keysCells[static_cast<size_t>(classIndex)][0]
                                   : std::string();
    if (const auto* keys = chapterListKeysOf(letter)) {
        keysCells[0][1] = keys->count;
        keysCells[1][1] = keys->codes;
        keysCells[2][1] = keys->namePrefix;
    }
    const std::string ini = vq::IniPath();
    const int n = highestChapterIndex(vq::ReadIni("LsitGetN", ini, keysCells[0][1]));
    const auto codes = rt::split(vq::ReadIni("LsitGetN", ini, keysCells[1][1]), "|");
    for (int k = 0; k <= n; ++k) {
        auto item = list.data().addItem();
        item->setText(vq::ReadIni("LsitGetN", ini, keysCells[2][1] + std::to_string(k)));
        // A chapter without its code gets an empty one: ticked, it loads nothing.
        item->setSubItem(1, static_cast<size_t>(k) < codes.size() ? codes[static_cast<size_t>(k)] : std::string());
    }
}

void Form6::LoadInstructions(const std::string& fileName) {
    if (fileName.empty()) return;  // the name would point at the program folder itself
    const std::string path = sys::joinPath(sys::programFolder(), fileName);
    if (!vq::FileExists(path)) return;
    auto lines = sys::readGbkLines(path);
    if (!lines) return;
    std::string text = Text1->text();
    for (const auto& line : *lines) text += line + "\r\n";
    Text1->setText(text);
}

void Form6::Check1_Click() {
    if (!loaded()) return;  // the load only restores the saved choice
    vq::WriteIni("CheckL", vq::IniPath(), "Check", Check1->value() == 1 ? "1" : "0");
}

void Form6::Lv_Click() {
    const int row = Lv->selectedIndex();
    if (row < 0) return;
    const auto& item = Lv->data().item(static_cast<size_t>(row));
    item->setChecked(!item->checked());
    item->setSelected(false);
}

void Form6::Command1_Click() {
    auto& list = Lv->data();
    size_t unticked = 0;
    for (size_t i = 0; i < list.itemCount(); ++i)
        if (!list.item(i)->checked()) ++unticked;
    if (unticked + 1 > list.itemCount()) {
        MsgBox(kNoChapterTicked, vbExclamation, "提示");
        return;
    }
    vq::KeepOrder = Check1->value() != 0 ? vq::kTrue : vq::kFalse;
    form3()->Show(1);
}

}  // namespace app
