#include "form5_exam_notice.h"

#include <QImage>
#include <array>

#include "form3_loading.h"
#include "form_size.h"
#include "system/files.h"
#include "vq_function.h"
#include "windows.h"

namespace app {

using namespace forms;

namespace {

struct ClassFilter {
    const char* letter;
    const char* value;
    const char* mockChoiceColumn;
    const char* practiceChoiceColumn;
    const char* judgeColumn;
};
// Letter case matters to no database but is passed on exactly as the table has it.
constexpr std::array<ClassFilter, 4> kFilters{{{"A", "A", "xmnB", "xmnb", "pmnb"},
                                               {"B", "A", "xmnc", "xmnc", "pmnc"},
                                               {"C", "A", "xmna", "xmna", "pmna"},
                                               {"D", "B", "xmnA", "xmnA", "pmna"}}};

std::string joinWithBlankLines(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) {
        if (!out.empty()) out += "\r\r";
        out += l;
    }
    return out;
}

}  // namespace

std::string examRulesText() {
    return joinWithBlankLines({"一、遵守考场纪律，服从监考人员指挥。", "二、进入考场，手机关机、禁止吸烟、禁止吃零食。",
                               "三、未经工作人员允许，考生禁止随意进出考场。", "四、考场内禁止大声喧哗，禁止随意走动。",
                               "五、考场内认真答题，不准交头接耳。", "六、考试中不准冒名顶替，不准弄虚作假。",
                               "七、注意考场卫生、禁止随地吐痰、禁止乱扔纸屑。", "八、爱护公物及考试设备。"});
}

std::string candidateCardText() {
    return joinWithBlankLines({"理科考场：001考台", "身份证号：998877*************", "姓    名：模拟考试"});
}

Form5::Form5() : Form("Form5") {
    setDesignSize(10365, 8055);
    maxButton = false;
    centred = false;

    Image1 = add<Image>(this, "Image1");
    Image1->move(1080, 960, 11985, 2100);
    Image1->setStretch(true);
    QImage banner(QString::fromStdString(sys::joinPath(sys::programFolder(), "notice_banner.png")));
    if (!banner.isNull()) Image1->setPicture(banner);
    Shape1 = add<Shape>(this, "Shape1");
    Shape1->move(1080, 960, 8090, 6015);
    Shape1->setBorderColor(rgb(224, 224, 224));
    Shape2 = add<Shape>(this, "Shape2");
    Shape2->move(1200, 3240, 4335, 3495);
    Shape2->setBackStyle(1);
    Shape2->setBackColor(rgb(255, 255, 255));
    Shape2->setBorderColor(rgb(224, 224, 224));
    Shape3 = add<Shape>(this, "Shape3");
    Shape3->move(5760, 3240, 3255, 3495);
    Shape3->setBackStyle(1);
    Shape3->setBackColor(rgb(255, 255, 255));
    Shape3->setBorderColor(rgb(224, 224, 224));

    Label1 = add<Label>(this, "Label1");
    Label1->move(1320, 3360, 1725, 360);
    Label1->setFont("宋体-方正超大字符集", 15.75, true);
    Label1->setCaption("考试须知：");
    Label2 = add<Label>(this, "Label2");
    Label2->move(1440, 3840, 3855, 2655);
    Label2->setFont("宋体", 10.5);
    Label2->setWordWrap(true);
    Label3 = add<Label>(this, "Label3");
    Label3->move(6000, 4080, 2775, 1575);
    Label3->setFont("宋体", 10.5);
    Label3->setWordWrap(true);
    Label4 = add<Label>(this, "Label4");
    Label4->setForeColor(rgb(255, 0, 0));
    Label4->setAlignment(Align::Center);
    Label4->move(6240, 6360, 2250, 180);
    Label4->setAutoSize(true);
    Label4->setCaption("点击“确定”按钮-开始考试");

    Command1 = add<CommandButton>(this, "Command1");
    Command1->move(6720, 5760, 1335, 375);
    Command1->setFont("宋体", 9);
    Command1->setCaption("确  定");
    Command1->onClick = [this] { Command1_Click(); };
}

void Form5::Form_Load() {
    vq::SetupWindow(*this);
    vq::RecordLayout(*this);
    FillExamRules(*Label2);
    FillCandidateInfo(*Label3);
}

void Form5::Form_Resize() {
    vq::ScaleLayout(*this);
}

void Form5::FillExamRules(Label& label) {
    label.setCaption(examRulesText());
}
void Form5::FillCandidateInfo(Label& label) {
    label.setCaption(candidateCardText());
}

void Form5::Command1_Click() {
    const std::string letter = vq::ChoiceTable[static_cast<size_t>(vq::ClassIndex)][0];
    const size_t column = vq::ModeName == "模拟考试" ? 2 : 3;
    for (const auto& f : kFilters) {
        if (letter != f.letter) continue;
        vq::ChoiceTable[0][column] = f.value;
        vq::ChoiceTable[1][column] = column == 2 ? f.mockChoiceColumn : f.practiceChoiceColumn;
        vq::ChoiceTable[2][column] = f.judgeColumn;
    }
    form3()->Show(1);
}

}  // namespace app
