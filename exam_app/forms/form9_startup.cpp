#include "form9_startup.h"

#include <QImage>

#include "forms/pam_picture.h"

#include "form2_menu.h"
#include "form_size.h"
#include "sysini_main.h"
#include "system/files.h"
#include "system/process.h"
#include "vq_function.h"
#include "windows.h"

namespace app {

using namespace forms;

Form9::Form9() : Form("Form9") {
    setDesignSize(5775, 3555);
    setBorderStyle(0);
    centred = true;
    showInTaskbar = false;

    Image1 = add<Image>(this, "Image1");
    Image1->setStretch(true);
    Image1->move(0, 0, 5775, 3540);
    Image2 = add<Image>(this, "Image2");
    Image2->setStretch(true);
    Image2->move(4800, 2520, 375, 375);

    Label1 = add<Label>(this, "Label1");
    Label1->move(120, 120, 0, 0);
    Label1->setAutoSize(true);
    Label1->setCaption("Corvel省机动车驾驶员交规理论模拟考试系统最新版");
    Label2 = add<Label>(this, "Label2");
    Label2->setForeColor(0x00E0E0E0);
    Label2->move(4200, 3000, 0, 0);
    Label2->setAutoSize(true);
    Label2->setCaption("享受正版品质生活");
    Label3 = add<Label>(this, "Label3");
    Label3->setForeColor(0x00E0E0E0);
    Label3->move(240, 3240, 0, 0);
    Label3->setAutoSize(true);
    Label3->setCaption("正在加载模块...");

    // The two pictures are delivered with the program; without them the window is plain.
    QImage back = readPamPicture(QString::fromStdString(sys::joinPath(sys::programFolder(), "start_back.pam")));
    if (!back.isNull()) Image1->setPicture(back);
    QImage mark = readPamPicture(QString::fromStdString(sys::joinPath(sys::programFolder(), "start_mark.pam")));
    if (!mark.isNull()) Image2->setPicture(mark);
}

void Form9::Form_Load() {
    const std::string ini = vq::IniPath();
    if (vq::ReadIni("VQocx", ini, "ocx") == "0") {
        try {
            sys::startHidden(sys::joinPath(sys::programFolder(), "VQcopy.bat"));
            vq::WriteIni("VQocx", ini, "ocx", "1");
        } catch (const rt::Error&) {
            // Without its batch file the program still starts; the flag stays "0" so the next
            // start tries again.
        }
    }
    vq::HelpFile = sys::programFolder() + "\\Help\\help.chm::/欢迎.htm";
}

void Form9::Form_Activate() {
    if (sys::previousInstance()) {
        MsgBox("模拟考试已经运行", vbExclamation, "提示");
        endProgram();
    }
    Unload();
    form2()->Show(0);
}

}  // namespace app
