#include "form3_loading.h"

#include "automation/component.h"
#include "form1_exam_screen.h"
#include "form6_chapter_practice.h"
#include "form7_ratio_draw.h"
#include "form_size.h"
#include "qbankdb/mdbdll.h"
#include "runtime/numeric.h"
#include "system/clock.h"
#include "vq_function.h"
#include "windows.h"

namespace app {

using namespace forms;

namespace {
constexpr uint32_t kDrawnBeforeLoadingMs = 50;

// The set-up window the learner filled in; without it the run has nothing to read.
template <class T>
std::shared_ptr<T> setupWindow(std::shared_ptr<T> window) {
    if (!window) rt::raise(rt::kObjectNotSet);
    return window;
}
}  // namespace

Form3::Form3() : Form("Form3") {
    setDesignSize(7005, 1095);
    setBorderStyle(0);
    showInTaskbar = false;
    maxButton = false;
    setBackColor(rgb(255, 255, 255));

    Shape2 = add<Shape>(this, "Shape2");
    Shape2->move(0, 0, 6975, 1095);
    Shape2->setKind(ShapeKind::RoundedRectangle);
    Shape2->setBorderWidth(2);
    Shape2->setBorderColor(0x00C0C0C0);
    Shape2->setBackStyle(1);
    Shape2->setBackColor(0x00E0E0E0);
    Label1 = add<Label>(this, "Label1");
    Label1->move(240, 240, 0, 0);
    Label1->setAutoSize(true);
    Label1->setCaption("正在加载数据..请稍后");
    Picture1 = add<PictureBox>(this, "Picture1");
    Picture1->move(240, 600, 6495, 255);
    Picture1->setBackColor(0x00E0E0E0);
    Shape1 = add<Shape>(Picture1, "Shape1");
    Shape1->move(0, 0, 0, 495);
    Shape1->setBackStyle(1);
    Shape1->setBackColor(0x00808080);
    Shape1->setBorderStyle(0);
}

void Form3::Form_Load() {
    Shape1->setWidth(1);
}

void Form3::Form_Activate() {
    sys::clock().sleep(kDrawnBeforeLoadingMs);
    DoEvents();
    try {
        LoadQuestions(vq::ModeName);
    } catch (const rt::Error& e) {
        // A bank that cannot be read must not end the program: say why, drop the half-loaded
        // exam screen and go back to the set-up window.
        if (auto screen = loadedForm1()) screen->Unload();
        Unload();
        MsgBox(e.text(), vbExclamation, "提示");
    }
}

void Form3::LoadQuestions(const std::string& mode) {
    auto component = ole::createObject(qbankdb::kProgId);
    auto bank = ole::queryInterface<qbankdb::_MDbDll>(component, qbankdb::kInterfaceId);
    auto self = std::static_pointer_cast<ole::Dispatch>(form3());
    auto list = form1()->loadedList().dataObject();
    const auto& table = vq::ChoiceTable;

    if (mode == "模拟考试") {
        int16_t requested = 100, judge = vq::kFalse, choice = vq::kTrue;
        bank->GetConnRs(self, list, "Vepan", table[2][2], "ID_P", table[0][2], requested, judge);
        bank->GetConnRs(self, list, "vexun", table[1][2], "ID_X", table[0][2], requested, choice);
    } else if (mode == "章节练习") {
        auto& chapters = setupWindow(loadedForm6())->Lv->data();
        const size_t n = chapters.itemCount();
        for (size_t i = 0; i < n; ++i) {
            const auto& item = chapters.item(i);
            if (item->checked()) bank->GetJZ(self, list, "Vepan", "vexun", "PZJ", "XZJ", item->subItem(1));
        }
    } else if (mode == "随机练习") {
        bank->GetJZ(self, list, "Vepan", "vexun", table[2][3], table[1][3], table[0][3]);
    } else if (mode == "比率抽题") {
        auto setup = setupWindow(loadedForm7());
        const int k = setup->List1->listCount() - 1;
        auto count = [&](int row) {
            // A box holds whole numbers only; anything else counts as an empty box.
            auto v = rt::parseNumber(setup->Text1[static_cast<size_t>(row)]->text());
            return v ? rt::toInt16(*v) : int16_t{0};
        };
        for (int i = 0; i <= k; ++i) {
            int16_t s = count(i), judge = vq::kFalse;
            bank->GetConnRs(self, list, "Vepan", "PBF", "ID_P", setup->List1->list(i), s, judge);
        }
        for (int i = 0; i <= k; ++i) {
            int16_t s = count(i), choice = vq::kTrue;
            bank->GetConnRs(self, list, "Vexun", "XBF", "ID_X", setup->List1->list(i), s, choice);
        }
    }

    vq::QuestionCount = 0;
    vq::Answers.clear();
    vq::AdvanceDone.clear();
    bank.reset();
    component.reset();
    vq::UnloadAndShow(*this, *form1(), 1);
}

}  // namespace app
