#include "form2_menu.h"

#include "automation/component.h"
#include "form5_exam_notice.h"
#include "form6_chapter_practice.h"
#include "form7_ratio_draw.h"
#include "form_size.h"
#include "forms/keys.h"
#include "qbankdb/mdbdll.h"
#include "vq_function.h"
#include "windows.h"

namespace app {

using namespace forms;

namespace {
const std::array<const char*, 5> kClassCaptions{"微型车类(C1、C2、C3、C4)", "载客车类(A1、A3、B1)", "载货车类(A2、B2)",
                                                "摩托车类(D、E、F)", "退出程序"};
const std::array<const char*, 5> kModeCaptions{"章节练习(顺序-题库不变)", "比率抽题(分类-按比率抽)",
                                               "随机练习(循环-全部题库)", "模拟考试(模拟-真实考试)", "返回车型"};
const std::array<const char*, 5> kModeCodes{"A", "B", "C", "D", "F"};
const std::array<const char*, 4> kClassCodes{"C1、C2、C3、C4", "A1、A3、B1", "A2、B2", "D、E、F"};
}  // namespace

Form2::Form2() : Form("Form2") {
    setDesignSize(9075, 6435);
    maxButton = false;
    keyPreview = true;

    Label1 = add<Label>(this, "Label1");
    Label1->move(105, 360, 8835, 525);
    Label1->setForeColor(0x00C0C0C0);
    Label1->setFont("宋体-方正超大字符集", 26.25, true);
    Label1->setAlignment(Align::Center);
    Label1->setWordWrap(true);
    Label1->setCaption("Corvel省机动车驾驶员理论模拟考试系统");

    // The highlight boxes lie behind the entries.
    for (int i = 0; i < 5; ++i) {
        Shape1[static_cast<size_t>(i)] = add<Shape>(this, "Shape1", i);
        auto* s = Shape1[static_cast<size_t>(i)];
        s->move(2880, 1680 + 480 * i, 3375, 375);
        s->setKind(ShapeKind::RoundedRectangle);
        s->setBackColor(0x00E0E0E0);
        s->setBorderColor(0x00C0C0C0);
        s->setBackStyle(0);
    }
    for (int i = 0; i < 5; ++i) {
        Label3[static_cast<size_t>(i)] = add<Label>(this, "Label3", i);
        auto* l = Label3[static_cast<size_t>(i)];
        l->move(3000, 1740 + 480 * i, 3135, 255);
        l->setFont("宋体", 14.25, true);
        l->setCaption(kClassCaptions[static_cast<size_t>(i)]);
        l->onClick = [this, i] { EntryClick(i); };
        l->onMouseMove = [this, i](int, int, double, double) {
            if (!HoverLatch) {
                HighlightItem(i);
                HoverLatch = vq::kTrue;
                CurrentEntry = static_cast<int16_t>(i);
            }
        };
    }

    Frame2 = add<Frame>(this, "Frame2");
    Frame2->move(1455, 5280, 6135, 495);
    Frame2->setBorderStyle(0);
    Frame2->setBackColor(rgb(255, 255, 255));
    Frame2->onMouseMove = [this](int, int, double, double) { HoverLatch = vq::kFalse; };
    Label2 = add<Label>(Frame2, "Label2");
    Label2->move(720, 120, 4620, 285);
    Label2->setForeColor(0x000000FF);
    Label2->setFont("宋体", 10.5);
    Label2->setAlignment(Align::Center);
    Label2->setCaption("请使用屏幕分辨率为（1024*768）最佳状态");
    Shape3 = add<Shape>(Frame2, "Shape3");
    Shape3->move(0, 0, 6135, 495);
    Shape3->setBorderColor(0x00E0E0E0);
    Label1->onMouseMove = [this](int, int, double, double) { HoverLatch = vq::kFalse; };
}

void Form2::Form_Load() {
    vq::SetupWindow(*this);
    vq::RecordLayout(*this);
    CurrentEntry = 0;
    HighlightItem(0);
    // While the learner reads the menu, the question bank's library is loaded and set up, so
    // that the first load of questions does not pay for it; the menu appears no later for it.
    // A library that cannot be loaded is reported when the questions are loaded.
    whenPainted([] { ole::prepareClass(qbankdb::kProgId); });
}

void Form2::Form_Resize() {
    vq::ScaleLayout(*this);
}

void Form2::Form_Unload(int&) {
    endProgram();
}

void Form2::Form_KeyDown(int& keyCode, int) {
    switch (keyCode) {
        case vbKeyUp:
            MoveHighlightUp();
            break;
        case vbKeyDown:
            MoveHighlightDown();
            break;
        case vbKeyReturn:
            EntryClick(CurrentEntry);
            break;
        default:
            break;
    }
}

void Form2::Form_MouseMove(int, int, double, double) {
    HoverLatch = vq::kFalse;
}

void Form2::EntryClick(int i) {
    auto cell = [i] { return vq::ChoiceTable[static_cast<size_t>(i)][0]; };
    if (!cell().empty()) {
        if (cell() == "A") {
            vq::ModeName = "章节练习";
            ShowForm(*form6(), 1);
        }
        if (cell() == "B") {
            vq::ModeName = "比率抽题";
            ShowForm(*form7(), 1);
        }
        if (cell() == "C") {
            vq::ModeName = "随机练习";
            ShowForm(*form5(), 1);
        }
        if (cell() == "D") {
            vq::ModeName = "模拟考试";
            ShowForm(*form5(), 1);
        }
        if (cell() == "F") ShowClassMenu();
        return;
    }
    if (i == 4) endProgram();
    vq::ClassIndex = static_cast<int16_t>(i);
    ShowModeMenu();
    for (size_t r = 0; r < kClassCodes.size(); ++r) vq::ChoiceTable[r][4] = kClassCodes[r];
}

void Form2::HighlightItem(int i) {
    for (auto* s : Shape1) s->setBackStyle(0);
    Shape1[static_cast<size_t>(i)]->setBackStyle(1);
}

void Form2::MoveHighlightUp() {
    if (CurrentEntry == 0) return;
    --CurrentEntry;
    HighlightItem(CurrentEntry);
}

void Form2::MoveHighlightDown() {
    if (CurrentEntry == 4) return;
    ++CurrentEntry;
    HighlightItem(CurrentEntry);
}

void Form2::ShowModeMenu() {
    for (size_t i = 0; i < 5; ++i) {
        Label3[i]->setCaption(kModeCaptions[i]);
        vq::ChoiceTable[i][0] = kModeCodes[i];
    }
}

void Form2::ShowClassMenu() {
    for (size_t i = 0; i < 5; ++i) Label3[i]->setCaption(kClassCaptions[i]);
    vq::ClearChoiceTable();
}

void Form2::ShowForm(forms::Form& window, int modality) {
    window.Show(modality);
}

}  // namespace app
