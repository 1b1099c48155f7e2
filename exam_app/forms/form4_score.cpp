#include "form4_score.h"

#include "vq_function.h"

namespace app {

using namespace forms;

Form4::Form4() : Form("Form4") {
    setDesignSize(5295, 4290);
    setCaption("成绩");
    setBorderStyle(3);
    maxButton = false;
    showInTaskbar = false;
    setBackColor(rgb(255, 255, 255));

    Frame1 = add<Frame>(this, "Frame1");
    Frame1->move(0, 0, 5295, 3495);
    Frame1->setBackColor(rgb(255, 255, 255));
    Frame1->setBorderStyle(0);
    Label1 = add<Label>(Frame1, "Label1");
    Label1->move(120, 720, 5055, 2055);
    Label1->setFont("宋体", 24, true);
    Label1->setAlignment(Align::Center);
    Label1->setWordWrap(true);

    command2 = add<CommandButton>(this, "command2");
    command2->move(120, 3600, 1455, 495);
    command2->setFont("宋体", 9);
    command2->setCaption("继续练习");
    command2->onClick = [this] {
        vq::ResultChoice = 0;
        Unload();
    };
    command1 = add<CommandButton>(this, "command1");
    command1->move(1860, 3600, 1455, 495);
    command1->setCaption("查看错题");
    command1->onClick = [this] {
        vq::ResultChoice = 1;
        vq::ReviewMode = vq::kTrue;
        Unload();
    };
    command3 = add<CommandButton>(this, "command3");
    command3->move(3600, 3600, 1455, 495);
    command3->setCaption("重新考试");
    command3->onClick = [this] {
        vq::ResultChoice = 2;
        Unload();
    };
}

}  // namespace app
