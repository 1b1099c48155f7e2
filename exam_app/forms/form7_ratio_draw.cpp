#include "form7_ratio_draw.h"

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

constexpr int kRows = 6;
constexpr int kSixthRow = 5;
// The passenger and goods classes have at most 31 questions of their own category.
constexpr int kSixthRowLimit = 31;
constexpr int kPaper = 100;
constexpr size_t kCountLength = 3;

constexpr const char* kRowCaptions[5] = {"一.道路交通安全、地方法律、法规和规章", "二.处罚与扣分、罚款、扣留驾证日期",
                                         "三.交通道路标线、标志、警察指挥", "四.高速、山区、安全行驶",
                                         "五.交通事故救护与自救、汽车结构常识"};

struct ClassCategories {
    std::array<const char*, 6> codes;
    int rows;
    const char* sixthCaption;
};
constexpr std::array<ClassCategories, 4> kCategories{{
    {{"A", "B", "C", "D", "E", ""}, 5, ""},
    {{"A", "B", "C", "D", "E", "F"}, 6, "六.客车类总(60题)设置值要小于32"},
    {{"A", "B", "C", "D", "E", "H"}, 6, "六.货车类总(52题)设置值要小于32"},
    {{"I", "J", "K", "L", "M", ""}, 5, ""},
}};

constexpr const char* kNotHundred = "您没有按比率计算抽题,抽取题数总和为100%";

std::string rowKey(int row) {
    return "Bl" + std::to_string(row);
}

int countOf(const std::string& text) {
    return isWholeCount(text) ? std::stoi(text) : 0;
}

}  // namespace

std::string ratioSplitText(int count) {
    const double v = count;
    const auto judge = static_cast<long long>(rt::roundHalfEven(v * 0.4));
    const auto choice = static_cast<long long>(rt::roundHalfEven(v - v * 0.4));
    return "判断抽:" + std::to_string(judge) + "%题 选择抽" + std::to_string(choice) + "%题";
}

RatioStatus ratioStatusOf(int32_t total) {
    if (total > kPaper)
        return {"请计算好比率要等于100%才可以进入练习,[你多抽了:" + std::to_string(total - kPaper) + " 道]不能进入练习",
                rgb(255, 0, 0)};
    if (total == kPaper) return {"总共抽出:" + std::to_string(total) + "道题,正确可以进入练习了", rgb(17, 152, 22)};
    return {
        "现已抽出:" + std::to_string(total) + "道题,还差[ " + std::to_string(kPaper - total) + " ]道题!不能进入练习",
        rgb(152, 17, 22)};
}

bool isWholeCount(const std::string& text) {
    if (text.empty() || text.size() > kCountLength) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

Form7::Form7() : Form("Form7") {
    setDesignSize(10215, 7350);
    maxButton = false;
    centred = false;

    Label1 = add<Label>(this, "Label1");
    Label1->move(660, 360, 8895, 855);
    Label1->setAlignment(Align::Center);
    Label1->setForeColor(rgb(192, 192, 192));
    Label1->setFont("宋体-方正超大字符集", 26.25, true);
    Label1->setCaption("Corvel省机动车驾驶员理论模拟考试系统");

    Frame1 = add<Frame>(this, "Frame1");
    Frame1->move(840, 1560, 8535, 4095);
    Frame1->setCaption("比率抽题");
    Frame1->setBackColor(rgb(255, 255, 255));

    Shape1 = add<Shape>(Frame1, "Shape1");
    Shape1->move(120, 360, 5655, 3375);
    Shape1->setBorderColor(rgb(224, 224, 224));

    for (int row = 0; row < kRows; ++row) {
        const auto i = static_cast<size_t>(row);
        const bool sixth = row == kSixthRow;
        Label2[i] = add<Label>(Frame1, "Label2", row);
        Label2[i]->move(240, sixth ? 2460 : 630 + 360 * row, row < 2 ? 2370 : 2415, 180);
        if (!sixth) Label2[i]->setCaption(kRowCaptions[i]);

        Text1[i] = add<TextBox>(Frame1, "Text1", row);
        Text1[i]->move(2760, sixth ? 2400 : 570 + 360 * row, 360, 315);
        Text1[i]->setAlignment(Align::Center);
        Text1[i]->setBackColor(rgb(224, 224, 224));
        Text1[i]->setForeColor(rgb(0, 0, 255));
        Text1[i]->setFont("宋体", 10.5);
        Text1[i]->setText(sixth ? "0" : "20");
        Text1[i]->setVisible(!sixth);
        Text1[i]->onKeyPress = [this, row](int& keyAscii) { Text1_KeyPress(row, keyAscii); };
        Text1[i]->onChange = [this, row] { Text1_Change(row); };

        Label3[i] = add<Label>(Frame1, "Label3", row);
        Label3[i]->move(3240, sixth ? 2460 : 630 + 360 * row, sixth ? 2385 : 2265, 210);
        Label3[i]->setFont("宋体", 10.5);
        Label3[i]->setVisible(!sixth);
    }

    Check1 = add<CheckBox>(Frame1, "Check1");
    Check1->move(2760, 2760, 1335, 255);
    Check1->setCaption("打勾保存设置");
    Check1->setBackColor(kSystemWindowBackground);
    Check1->setForeColor(kSystemWindowText);
    Check1->onClick = [this] { Check1_Click(); };

    Label4 = add<Label>(Frame1, "Label4");
    Label4->move(240, 3120, 5535, 255);
    Label4->setAlignment(Align::Center);
    Label4->setFont("宋体", 10.5);

    Shape2 = add<Shape>(Frame1, "Shape2");
    Shape2->move(5880, 360, 2415, 3375);
    Shape2->setBorderColor(rgb(224, 224, 224));
    Shape3 = add<Shape>(Frame1, "Shape3");
    Shape3->move(6120, 240, 1575, 255);
    Shape3->setKind(ShapeKind::RoundedRectangle);
    Shape3->setBackStyle(1);
    Shape3->setBackColor(kSystemWindowBackground);
    Shape3->setBorderColor(rgb(224, 224, 224));
    Label5 = add<Label>(Frame1, "Label5");
    Label5->move(6367, 295, 1080, 180);
    Label5->setForeColor(rgb(128, 128, 128));
    Label5->setCaption("比率抽题操作");

    Text2 = add<TextBox>(Frame1, "Text2", -1, true);
    Text2->move(6000, 600, 2175, 2535);
    Text2->setLocked(true);
    Text2->setEnabled(false);
    Text2->setBorderStyle(0);
    Text2->setForeColor(rgb(128, 128, 128));

    command1 = add<CommandButton>(Frame1, "command1");
    command1->move(6480, 3240, 1215, 375);
    command1->setFont("宋体", 9);
    command1->setCaption("确  定");
    command1->onClick = [this] { command1_Click(); };

    List1 = add<ListBox>(this, "List1");
    List1->move(2640, 6120, 2895, 780);
    List1->setVisible(false);
}

void Form7::Form_Load() {
    vq::SetupWindow(*this);
    vq::RecordLayout(*this);
    SetupChaptersForVehicleClass(vq::ClassIndex);
    RatioTotal = CountedTotal();
    LoadRatioHelpText(vq::ReadIni("Vqtext", vq::IniPath(), "txtPath1"));
}

void Form7::Form_Resize() {
    vq::ScaleLayout(*this);
}

void Form7::SetupChaptersForVehicleClass(int16_t classIndex) {
    if (classIndex >= 0 && classIndex < static_cast<int16_t>(kCategories.size())) {
        const auto& cls = kCategories[static_cast<size_t>(classIndex)];
        for (int row = 0; row < cls.rows; ++row) List1->addItem(cls.codes[static_cast<size_t>(row)]);
        if (cls.rows == kRows) {
            Label2[kSixthRow]->setCaption(cls.sixthCaption);
            Text1[kSixthRow]->setVisible(true);
            Label3[kSixthRow]->setVisible(true);
        } else {
            Text1[kSixthRow]->setVisible(false);
            Label3[kSixthRow]->setVisible(false);
        }
    }
    LoadRatioSettings(kSixthRow);
}

void Form7::LoadRatioSettings(int16_t highestRow) {
    const std::string ini = vq::IniPath();
    if (!vq::FileExists(ini)) {
        for (int row = 0; row <= highestRow; ++row) RefreshSplitLabel(row);
        Label4->setCaption("系统默认100道题");
        return;
    }
    for (int row = 0; row <= highestRow; ++row) {
        auto* box = Text1[static_cast<size_t>(row)];
        const std::string saved = vq::ReadIni("NBL", ini, rowKey(row));
        // Putting in the text it already holds changes nothing; the count is taken all the same,
        // so that the status line always tells the loaded total.
        if (box->text() == saved)
            Text1_Change(row);
        else
            box->setText(saved);
        RefreshSplitLabel(row);
    }
    const auto tick = rt::parseNumber(vq::ReadIni("NBL", ini, "Bl"));
    if (tick && *tick == 1) Check1->setValue(1);
}

void Form7::SaveRatioSettings(int16_t highestRow) {
    const std::string ini = vq::IniPath();
    for (int row = 0; row <= highestRow; ++row)
        vq::WriteIni("NBL", ini, rowKey(row), Text1[static_cast<size_t>(row)]->text());
    vq::WriteIni("NBL", ini, "Bl", "1");
}

void Form7::LoadRatioHelpText(const std::string& fileName) {
    if (fileName.empty()) return;  // the name would point at the program folder itself
    const std::string path = sys::joinPath(sys::programFolder(), fileName);
    if (!vq::FileExists(path)) return;
    auto lines = sys::readGbkLines(path);
    if (!lines) return;
    std::string text = Text2->text();
    for (const auto& line : *lines) text += line + "\r\n";
    Text2->setText(text);
}

void Form7::RefreshSplitLabel(int row) {
    const std::string text = Text1[static_cast<size_t>(row)]->text();
    if (isWholeCount(text)) Label3[static_cast<size_t>(row)]->setCaption(ratioSplitText(countOf(text)));
}

int32_t Form7::CountedTotal() const {
    // The sixth box counts only where the class has a sixth category: a hidden box that a save
    // under another class filled must not stand between the learner and OK.
    int32_t total = 0;
    for (int row = 0; row < kRows; ++row) {
        const auto* box = Text1[static_cast<size_t>(row)];
        if (row == kSixthRow && !box->visible()) continue;
        total += countOf(box->text());
    }
    return total;
}

void Form7::Text1_KeyPress(int, int& keyAscii) {
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    if (!digit && keyAscii != 8) keyAscii = 0;
}

void Form7::Text1_Change(int index) {
    auto* box = Text1[static_cast<size_t>(index)];
    const std::string text = box->text();
    // Each correction puts a new text in, which runs this handling again for it.
    if (text.empty()) {
        box->setText("0");
        return;
    }
    if (rt::charCount(text) > kCountLength) {
        box->setText(rt::charMid(text, 0, kCountLength));
        return;
    }
    // The draw takes whole numbers only; anything else (a hand-edited file, a paste) is none.
    if (!isWholeCount(text)) {
        box->setText("0");
        return;
    }
    Check1->setValue(0);
    RefreshSplitLabel(index);
    auto* sixth = Text1[kSixthRow];
    if (sixth->visible() && countOf(sixth->text()) > kSixthRowLimit) sixth->setText(std::to_string(kSixthRowLimit));
    RatioTotal = CountedTotal();
    const auto status = ratioStatusOf(RatioTotal);
    Label4->setForeColor(status.color);
    Label4->setCaption(status.text);
}

void Form7::Check1_Click() {
    if (!loaded()) return;  // the load only restores the saved tick
    if (RatioTotal == kPaper && Check1->value() == 1) SaveRatioSettings(kSixthRow);
}

void Form7::command1_Click() {
    if (RatioTotal == kPaper) {
        form3()->Show(1);
        return;
    }
    MsgBox(kNotHundred, vbExclamation, "提示");
}

}  // namespace app
