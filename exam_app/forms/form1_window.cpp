// The exam screen's window: its controls, the two layouts chosen at load, and the one-time
// build at the first resize of the working list and the numbered answer sheet.
#include <cmath>

#include "automation/component.h"
#include "form1_exam_screen.h"
#include "form_size.h"
#include "runtime/numeric.h"
#include "runtime/random.h"
#include "system/clock.h"
#include "vq_function.h"

namespace app {

using namespace forms;

namespace {

constexpr int64_t kFrameCaption = rgb(128, 0, 0);
constexpr int64_t kWhite = rgb(255, 255, 255);
constexpr int kCellsPerRow = 20;
constexpr double kRowGap = 60;

Frame* makeFrame(Form& f, Container* parent, const char* name, const char* caption, double l, double t, double w,
                 double h) {
    auto* fr = f.add<Frame>(parent, name);
    fr->move(l, t, w, h);
    fr->setCaption(caption);
    fr->setBackColor(kWhite);
    fr->setForeColor(kFrameCaption);
    return fr;
}

Label* makeLabel(Form& f, Container* parent, const char* name, const char* caption, double l, double t, double w,
                 double h, double points = 9, bool bold = false, int64_t color = kSystemWindowText) {
    auto* lb = f.add<Label>(parent, name);
    lb->move(l, t, w, h);
    lb->setFont("宋体", points, bold);
    lb->setForeColor(color);
    lb->setCaption(caption);
    return lb;
}

PictureBox* makeBox(Form& f, Container* parent, const char* name, double l, double t, double w, double h, bool border) {
    auto* pb = f.add<PictureBox>(parent, name);
    pb->move(l, t, w, h);
    pb->setBorderStyle(border ? 1 : 0);
    pb->setBackColor(kWhite);
    return pb;
}

CommandButton* makeButton(Form& f, Container* parent, const char* name, const char* caption, double l, double t,
                          double w, double h) {
    auto* b = f.add<CommandButton>(parent, name);
    b->move(l, t, w, h);
    b->setCaption(caption);
    return b;
}

// The cell template: single-line border, centred, the system's window colours, hidden.
// Windowless, as the system's labels are: the sheet draws its cells, a whole-bank paper's
// thousands of them included, without a widget each.
Label* makeCellTemplate(Form& f, Container* parent, const char* name, double l, double t, double w, double h,
                        const char* caption) {
    auto* c = f.add<Label>(parent, name, 0, true);
    c->move(l, t, w, h);
    c->setBorderStyle(1);
    c->setAlignment(Align::Center);
    c->setBackStyle(1);
    c->setBackColor(kSystemWindowBackground);
    c->setForeColor(kSystemWindowText);
    c->setCaption(caption);
    c->setVisible(false);
    return c;
}

}  // namespace

float sheetStep(double referenceWidth, double cell1Width, double cell1Left) {
    return static_cast<float>(std::floor(static_cast<float>(referenceWidth) / 20.0f)) - static_cast<float>(cell1Width) -
           static_cast<float>(std::floor(static_cast<float>(cell1Left) / 19.0f));
}

std::vector<int> questionOrder(int lo, int hi, int k, bool keep, double seed) {
    std::vector<int> order;
    if (k <= 0 || k > hi - lo + 1) return order;
    if (keep) {
        for (int i = 1; i <= k; ++i) order.push_back(i);
        return order;
    }
    rt::Randomizer generator(seed);
    // A draw with retries against one taken-mark per row, as the build has always drawn.
    std::vector<char> taken(static_cast<size_t>(hi - lo + 1), 0);
    const int span = hi - lo + 1;
    for (int i = 1; i <= k; ++i) {
        int a;
        do {
            a = static_cast<int>(std::floor(static_cast<double>(generator.next()) * span)) + lo;
        } while (taken[static_cast<size_t>(a - lo)]);
        taken[static_cast<size_t>(a - lo)] = 1;
        order.push_back(a);
    }
    return order;
}

Form1::Form1() : Form("Form1") {
    setDesignSize(9660, 7365);
    maxButton = false;
    keyPreview = true;

    Timer1 = add<Timer>(this, "Timer1");
    Timer1->setInterval(1000);

    Frame1 = makeFrame(*this, this, "Frame1", "答题信息", 30, 4920, 9615, 2175);
    Frame1->setVisible(false);
    Label2_0 = makeCellTemplate(*this, Frame1, "Label2", 60, 130, 400, 345, "0");
    Label2.push_back(Label2_0);

    Picture5 = makeBox(*this, this, "Picture5", 30, 4920, 9595, 2175, true);
    Picture5->setVisible(false);
    Picture6 = makeBox(*this, Picture5, "Picture6", 0, 0, 9330, 2175, false);
    Label14_0 = makeCellTemplate(*this, Picture6, "Label14", 80, 20, 365, 305, "");
    Label14.push_back(Label14_0);
    VScroll1 = add<VScrollBar>(Picture5, "VScroll1");
    VScroll1->move(9360, 0, 255, 2145);
    VScroll1->setMin(0);
    VScroll1->setMax(100);
    VScroll1->onChange = [this] { scrollSheet(); };
    VScroll1->onScroll = [this] { scrollSheet(); };

    Frame3 = makeFrame(*this, this, "Frame3", "考试题目", 1680, 120, 7935, 4215);
    Label1 = makeLabel(*this, Frame3, "Label1", "", 120, 240, 5655, 1335);
    Label1->setFont("宋体-方正超大字符集", 15.75, true);
    Label1->setWordWrap(true);
    Picture1 = makeBox(*this, Frame3, "Picture1", 120, 1560, 5775, 1935, false);
    Label3 = makeLabel(*this, Picture1, "Label3", "", 0, 0, 5655, 495, 14.25, true);
    Label4 = makeLabel(*this, Picture1, "Label4", "", 0, 480, 5655, 495, 14.25, true);
    Label5 = makeLabel(*this, Picture1, "Label5", "", 0, 960, 5655, 495, 14.25, true);
    Label6 = makeLabel(*this, Picture1, "Label6", "", 0, 1440, 5655, 495, 14.25, true);
    for (auto* l : {Label3, Label4, Label5, Label6}) l->setWordWrap(true);

    // The picture control is created by identity, as the window's design names it.
    auto control = ole::createObject("signpix.PNCox");
    PNCox1 = ole::queryInterface<Control>(control, kControlInterfaceId);
    place(PNCox1, Frame3, "PNCox1");
    PNCox1->move(6120, 240, 1695, 1455);

    Label9 = makeLabel(*this, Frame3, "Label9", "您选择的答案", 120, 3540, 1140, 270, 12, false, rgb(0, 0, 128));
    Label10 = makeLabel(*this, Frame3, "Label10", "", 1185, 3480, 165, 495, 21.75, true, rgb(0, 0, 192));
    Label10->setAlignment(Align::Center);
    Label10->setAutoSize(true);
    Picture2 = makeBox(*this, Frame3, "Picture2", 120, 3810, 1815, 375, false);
    Picture2->setVisible(false);
    Label7 = makeLabel(*this, Picture2, "Label7", "本题标准答案", 0, 90, 1140, 255, 9, false, rgb(0, 0, 128));
    Label11 = makeLabel(*this, Picture2, "Label11", "", 1185, 0, 600, 375, 21.75, true, rgb(255, 0, 0));
    Picture3 = makeBox(*this, Frame3, "Picture3", 2400, 3720, 3975, 415, false);
    Picture3->setVisible(false);
    command4 = makeButton(*this, Picture3, "command4", "A", 0, 20, 855, 375);
    command5 = makeButton(*this, Picture3, "command5", "B", 1000, 20, 855, 375);
    command6 = makeButton(*this, Picture3, "command6", "C", 2000, 20, 855, 375);
    command7 = makeButton(*this, Picture3, "command7", "D", 3000, 20, 855, 375);
    Picture4 = makeBox(*this, Frame3, "Picture4", 2400, 3720, 3255, 415, false);
    Picture4->setVisible(false);
    command8 = makeButton(*this, Picture4, "command8", "√", 0, 20, 855, 375);
    command9 = makeButton(*this, Picture4, "command9", "×", 1000, 20, 855, 375);
    command10 = makeButton(*this, Frame3, "command10", "查看答案(N)", 6360, 3720, 1095, 375);
    command10->setForeColor(rgb(192, 0, 0));
    command10->setVisible(false);
    Picture7 = makeBox(*this, Frame3, "Picture7", 0, 240, 7935, 3255, false);
    Picture7->setBackColor(rgb(128, 128, 128));
    Picture7->setVisible(false);
    Label15 = makeLabel(*this, Picture7, "Label15", "", 240, 600, 7455, 2055, 24, true, rgb(255, 255, 255));
    Label15->setAlignment(Align::Center);
    Label15->setWordWrap(true);

    Frame6 = makeFrame(*this, this, "Frame6", "提示信息", 1680, 4380, 3735, 495);
    Label8 = makeLabel(*this, Frame6, "Label8", "判断题", 120, 220, 780, 240, 10.5, true, rgb(0, 0, 192));
    Label12 = makeLabel(*this, Frame6, "Label12", "", 900, 220, 2760, 240, 10.5);
    Frame5 = makeFrame(*this, this, "Frame5", "剩余时间", 30, 4380, 1575, 495);
    Label13 = makeLabel(*this, Frame5, "Label13", "", 60, 200, 1455, 270, 12, false, rgb(0, 0, 192));
    Label13->setAlignment(Align::Center);

    Command1 = makeButton(*this, this, "Command1", "下一题", 5640, 4440, 975, 375);
    Command2 = makeButton(*this, this, "Command2", "上一题", 6840, 4440, 975, 375);
    Command3 = makeButton(*this, this, "Command3", "交卷", 8040, 4380, 1095, 495);
    Command3->setFont("宋体", 12);
    Command3->setForeColor(rgb(0, 0, 128));

    Frame2 = makeFrame(*this, this, "Frame2", "理科考试", 30, 120, 1575, 615);
    Label17 = makeLabel(*this, Frame2, "Label17", "考场座位:001考台", 120, 300, 1395, 255);
    Frame4 = makeFrame(*this, this, "Frame4", "考生信息", 30, 840, 1575, 3495);
    Shape1 = add<Shape>(Frame4, "Shape1");
    Shape1->move(360, 360, 855, 1095);
    Shape1->setBorderColor(rgb(192, 192, 192));
    Label16 = makeLabel(*this, Frame4, "Label16", "暂无图片", 360, 800, 855, 255, 9, false, rgb(128, 128, 128));
    Label16->setAlignment(Align::Center);
    Label18 = makeLabel(*this, Frame4, "Label18", "考生姓名:模 拟", 120, 1680, 1395, 255);
    Label19 = makeLabel(*this, Frame4, "Label19", "姓    别:男", 120, 2040, 1395, 255);
    Label20 = makeLabel(*this, Frame4, "Label20", "", 120, 2400, 1395, 255);
    Label21 = makeLabel(*this, Frame4, "Label21", "申请原因:初次申请", 120, 2760, 1395, 255);
    Label22 = makeLabel(*this, Frame4, "Label22", "", 120, 3120, 1395, 255);

    Timer1->onTimer = [this] { Timer1_Timer(); };
    Command1->onClick = [this] { pressKey(13); };
    Command2->onClick = [this] { pressKey(107); };
    Command3->onClick = [this] { Command3_Click(); };
    command4->onClick = [this] { pressKey(97); };
    command5->onClick = [this] { pressKey(98); };
    command6->onClick = [this] { pressKey(99); };
    command7->onClick = [this] { pressKey(100); };
    command8->onClick = [this] { pressKey(101); };
    command9->onClick = [this] { pressKey(102); };
    command10->onClick = [this] { command10_Click(); };

    Lv = add<ListView>(this, "Lv");
    Lv->setVisible(false);
    lv1 = add<ListView>(this, "lv1");
    lv1->setVisible(false);
}

Form1::~Form1() = default;

ListView& Form1::loadedList() {
    Load();
    return *Lv;
}

Label* Form1::cell(int i) const {
    const auto& cells = examLike() ? Label2 : Label14;
    if (i < 0 || static_cast<size_t>(i) >= cells.size()) rt::raise(rt::kSubscriptOutOfRange);
    return cells[static_cast<size_t>(i)];
}

void Form1::Form_Load() {
    SheetBuilt = vq::kFalse;
    ShowAnswers = vq::kFalse;
    vq::SetupWindow(*this);
    vq::RecordLayout(*this);
    if (vq::ModeName == "比率抽题" || vq::ModeName == "模拟考试") {
        Frame1->setVisible(true);
        Picture5->setVisible(false);
        command10->setVisible(true);
        Timer1->setTimerEnabled(true);
    } else {
        Frame1->setVisible(false);
        Picture5->setVisible(true);
        command10->setVisible(false);
        Timer1->setTimerEnabled(false);
        Label13->setCaption("未计时 00:00");
    }
    CurIndex = 1;
    vq::ResultChoice = 0;
    vq::ReviewMode = vq::kFalse;
    SecondsLeft = 2700;
    Label20->setCaption("考试车型:" + vq::ChoiceTable[static_cast<size_t>(vq::ClassIndex)][4]);
    Label22->setCaption("练习模式:" + vq::ModeName);
}

void Form1::Form_Resize() {
    if (SheetBuilt) {
        // The sheet is built once, but the client area can still change after the first
        // resize (a window manager adds its title bar): every control, the cells included,
        // follows it in proportion.
        vq::ScaleLayout(*this);
        if (VScroll1->enabled()) SetupSheetScroll();
        return;
    }
    vq::ScaleLayout(*this);
    const auto n = rt::toInt16(static_cast<int64_t>(Lv->data().itemCount()));
    if (Picture5->visible()) {
        BuildWorkingList(vq::KeepOrder);
        BuildPracticeSheet(n);
    } else {
        BuildWorkingList(vq::kTrue);
        BuildExamSheet(n);
    }
}

void Form1::BuildWorkingList(int16_t flag) {
    auto& to = lv1->data();
    const auto& from = Lv->data();
    for (size_t h = 0; h < from.headerCount(); ++h) to.addHeader(from.header(h).text);
    const auto n = rt::toInt16(static_cast<int64_t>(from.itemCount()));
    DrawQuestionOrder(1, n, n, flag);
}

void Form1::DrawQuestionOrder(int16_t lo, int16_t hi, int16_t k, int16_t flag) {
    if (vq::QuestionCount >= k) return;
    for (int src : questionOrder(lo, hi, k, flag == vq::kTrue, sys::clock().secondsSinceMidnight()))
        CopyQuestionRow(static_cast<int16_t>(lv1->data().itemCount() + 1), static_cast<int16_t>(src), vq::kFalse);
}

void Form1::CopyQuestionRow(int16_t dest, int16_t src, int16_t flag) {
    const auto& from = Lv->data();
    const auto& row = from.item(static_cast<size_t>((flag == vq::kTrue ? dest : src) - 1));
    // The text and sub-items 1 to 7; a whole-bank paper is not held twice for it.
    lv1->data().addItem()->copyRowFrom(*row, 7);
}

void Form1::buildCells(Label* templ, std::vector<Label*>& cells, double referenceWidth, int16_t n) {
    cells.reserve(static_cast<size_t>(n) + 1);
    float step = 0;
    for (int16_t i = 1; i <= n; ++i) {
        Label* c = loadElement(templ, i);
        cells.push_back(c);
        Label* first = cells[1];
        if (i == 1) step = sheetStep(referenceWidth, first->width(), first->left());
        if (i % kCellsPerRow == 0)
            templ->move(first->left(), c->top() + c->height() + kRowGap, templ->width(), templ->height());
        else
            templ->move(c->left() + c->width() + step, templ->top(), templ->width(), templ->height());
        c->setCaption(std::to_string(i));
        c->setVisible(true);
        c->onClick = [this, i] { CellClick(i); };
        vq::RecordScaled(*this, *c);
        vq::AddAnswerSlot(i);
    }
    SheetBuilt = vq::kTrue;
}

void Form1::BuildExamSheet(int16_t n) {
    buildCells(Label2_0, Label2, Frame1->width(), n);
}

void Form1::BuildPracticeSheet(int16_t n) {
    buildCells(Label14_0, Label14, Picture6->width(), n);
    const Label* last = n > 0 ? Label14[static_cast<size_t>(n)] : Label14_0;
    const double bottom = last->top() + last->height();
    if (bottom > Picture5->scaleHeight()) {
        Picture6->setHeight(bottom);
        vq::RecordScaled(*this, *Picture6);
        VScroll1->setEnabled(true);
        SetupSheetScroll();
    } else {
        VScroll1->setEnabled(false);
    }
}

void Form1::SetupSheetScroll() {
    if (!SheetBuilt) return;
    // The range is 32-bit here, so a whole class's bank scrolls to its last row.
    const int32_t max =
        rt::toInt32(static_cast<float>(Picture6->scaleHeight() + Picture6->scaleTop() - Picture5->scaleHeight()));
    VScroll1->setMax(max);
    VScroll1->setLargeChange(rt::toInt32(static_cast<float>(max) * static_cast<float>(Picture5->scaleHeight()) /
                                         static_cast<float>(Picture6->scaleHeight())));
    VScroll1->setSmallChange(300);
    VScroll1->setValue(0);
}

void Form1::scrollSheet() {
    Picture6->setTop(-VScroll1->value());
}

}  // namespace app
