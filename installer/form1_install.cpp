#include "form1_install.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "install_rules.h"
#include "runtime/error.h"
#include "runtime/numeric.h"
#include "system/clock.h"
#include "system/command.h"
#include "system/files.h"
#include "system/process.h"
#include "system/shell.h"

namespace installer {

using namespace forms;

namespace {
constexpr const char* kDistributionName = "VQtrel_2010_4";
}

Form1::Form1() : Form("Form1") {
    setDesignSize(6015, 3630);
    setCaption("自动安装");
    setBorderStyle(3);
    maxButton = false;
    minButton = false;
    centred = true;

    Shape1 = add<Shape>(this, "Shape1");
    Shape1->move(0, 0, 6015, 1095);
    Shape1->setBackStyle(1);
    Shape1->setBackColor(rgb(224, 224, 224));
    Shape1->setBorderColor(rgb(192, 192, 192));

    Image1 = add<Image>(this, "Image1");
    Image1->move(4800, 120, 495, 495);
    Image1->setStretch(true);

    Label4 = add<Label>(this, "Label4");
    Label4->move(120, 120, 4620, 210);
    Label4->setForeColor(rgb(192, 0, 0));
    Label4->setFont("宋体", 10.5);
    Label4->setAutoSize(true);
    Label4->setCaption("Corvel机动车驾驶员理论模拟考试系统(最新版2010)");
    // The title's face here is wider than the one the window was drawn for: the logo moves to
    // the title's end and the window and its header band grow to hold it, so that neither
    // covers the other.
    const double logoLeft = std::max(Image1->left(), Label4->left() + Label4->width() + 120);
    const double windowWidth = std::max(6015.0, logoLeft + Image1->width() + 120);
    Image1->setLeft(logoLeft);
    Shape1->setWidth(windowWidth);
    setDesignSize(windowWidth, 3630);

    Label1 = add<Label>(this, "Label1");
    Label1->move(4320, 720, 1530, 180);
    Label1->setForeColor(rgb(192, 192, 192));
    Label1->setAutoSize(true);
    Label1->setCaption("享受正版!品质生活");

    Label5 = add<Label>(this, "Label5");
    Label5->move(1170, 435, 0, 0);
    Label5->setForeColor(rgb(0, 128, 0));
    Label5->setAutoSize(true);
    Label5->setCaption("机动车驾驶人科目一理论考试练习");
    Label6 = add<Label>(this, "Label6");
    Label6->move(1575, 720, 0, 0);
    Label6->setForeColor(rgb(0, 128, 0));
    Label6->setAutoSize(true);
    Label6->setCaption("自动安装,请稍候...");

    // The status line reaches down to the time line: the paths it names are longer here than on
    // the system it was drawn for, and take two full lines.
    Label2 = add<Label>(this, "Label2");
    Label2->move(120, 1320, 5730, 600);
    Label2->setWordWrap(true);
    Label2->setCaption("0");

    Label3 = add<Label>(this, "Label3");
    Label3->move(120, 1920, 90, 180);
    Label3->setForeColor(rgb(128, 128, 128));
    Label3->setAutoSize(true);
    Label3->setCaption("3");

    Picture1 = add<PictureBox>(this, "Picture1");
    Picture1->move(120, 2280, 5775, 235);
    Shape2 = add<Shape>(Picture1, "Shape2");
    Shape2->move(0, 0, 735, 185);
    Shape2->setKind(ShapeKind::RoundedRectangle);
    Shape2->setBackStyle(1);
    Shape2->setBackColor(rgb(0, 64, 0));
    Shape2->setBorderColor(rgb(0, 192, 0));
    Shape2->setFillColor(rgb(0, 192, 0));
    Shape2->setFillStyle(3);

    Command1 = add<CommandButton>(this, "Command1");
    Command1->move(4560, 2880, 1215, 495);
    Command1->setCaption("开  始");
    Command1->onClick = [this] { Command1_Click(); };

    // The logo and the window icon are the system's icon on the disc; without it both are plain.
    QImage logo(QString::fromStdString(sys::joinPath(sys::programFolder(), std::string(kDistributionName) + "/ico.ico")));
    if (!logo.isNull()) {
        Image1->setPicture(logo);
        window()->setWindowIcon(QIcon(QPixmap::fromImage(logo)));
    }
}

std::string Form1::DistributionFolder() const {
    return sys::programFolder() + "\\" + kDistributionName + "\\";
}

void Form1::Form_Load() {
    Shape2->setWidth(0);
    TargetDir = sys::envVar("programfiles") + "\\VQtrel\\";
}

void Form1::Form_Activate() {
    if (activated_) return;
    activated_ = true;
    try {
        ProgressTotal = CountSourceEntries(DistributionFolder());
        Command1_Click();
    } catch (const Ended&) {
    } catch (const Stopped&) {
        // The window stays open with the reason in its status line until the learner closes it.
    }
}

void Form1::Form_Unload(int&) {
    ended_ = true;
    if (onEnd) onEnd();
}

void Form1::Command1_Click() {
    if (!Command1->enabled()) return;
    Command1->setEnabled(false);
    CopySourceFolder(DistributionFolder());
}

void Form1::ProcessEvents() {
    DoEvents();
    if (ended_) throw Ended{};
}

void Form1::WaitMilliseconds(int32_t milliseconds) {
    if (milliseconds <= 0) return;
    sys::clock().waitProcessing(static_cast<uint32_t>(milliseconds), [this] { ProcessEvents(); });
}

void Form1::RunHiddenCommand(const std::vector<std::string>& interpreterArguments, const std::string& step) {
    int status = -1;
    try {
        // The window keeps answering while the command runs; closing it takes effect after.
        status = sys::runProcess(interpreterArguments, [] { DoEvents(); });
    } catch (const rt::Error&) {
        // The interpreter could not be started: the step failed.
    }
    if (ended_) throw Ended{};
    if (status != 0) StopWithFailure(step);
}

void Form1::StopWithFailure(const std::string& step) {
    Label2->setCaption("安装失败:" + step);
    Label3->setCaption("");
    throw Stopped{};
}

void Form1::EndInstaller() {
    Unload();
    throw Ended{};
}

int16_t Form1::CountSourceEntries(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    const int16_t count = rt::toInt16(static_cast<int64_t>(sys::listFolder(folder).size()));
    if (count == 0) {
        MsgBox("没有找到文件夹:" + sys::localPath(folder), vbExclamation, "安装错误");
        EndInstaller();
    }
    return count;
}

void Form1::CopySourceFolder(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    int16_t step = 0;
    const std::vector<sys::FolderEntry> entries = sys::listFolder(folder);
    const std::string systemFolder = sys::envVar("SystemRoot") + "\\System32\\";
    // A disc entry that would lead a copy out of its folders stops the installation before
    // anything is copied.
    if (const auto unsafe = FirstUnsafeEntry(folder, entries, TargetDir, systemFolder)) StopWithFailure(*unsafe);
    for (const sys::FolderEntry& entry : entries) {
        std::vector<std::string> command;
        if (entry.folder) {
            // Paths are shown the way this system writes them, with one kind of separator.
            Label2->setCaption("正在创建文件夹>>" + sys::localPath(TargetDir + entry.name));
            WaitMilliseconds(EstimateCopyTime(folder + entry.name));
            command = sys::interpreterCommand({"md", TargetDir + entry.name});
        } else {
            const std::string destination = DestinationFolder(entry.name, TargetDir, systemFolder);
            Label2->setCaption("正在复制文件到>>" + sys::localPath(destination + entry.name));
            WaitMilliseconds(EstimateCopyTime(folder + entry.name));
            command = sys::interpreterCommand({"copy", "/y", folder + entry.name, destination + entry.name});
        }
        RunHiddenCommand(command, Label2->caption());
        ProcessEvents();
        step = rt::add16(step, 1);
        UpdateProgress(step);
    }
    UpdateProgress(step);
}

int32_t Form1::EstimateCopyTime(const std::string& path) {
    // A path that is gone has nothing to wait for; its copy reports the failure.
    const int32_t ms = EstimateMilliseconds(sys::fileLength(path).value_or(0));
    Label3->setCaption(TimeLineText(ms));
    return ms;
}

void Form1::UpdateProgress(int16_t count) {
    ProcessEvents();
    const double width = BarWidth(Picture1->width(), ProgressTotal, count);
    if (Shape2->width() >= Picture1->width()) {
        Label2->setCaption("正在初始化桌面..");
        Label3->setCaption("");
        WaitMilliseconds(3000);
        if (ShortcutDone == 1) return;
        ShortcutDone = 1;
        Shape2->setWidth(1);
        CreateDesktopShortcut(TargetDir);
        return;
    }
    Shape2->setWidth(width);
}

void Form1::CreateDesktopShortcut(const std::string& programFolder) {
    sys::WshShell shell;
    const std::string desktop = shell.SpecialFolders("Desktop");
    sys::WshShortcut link = shell.CreateShortcut(desktop + "\\drillhall.lnk");
    ProcessEvents();
    Label2->setCaption("创建快捷桌面:" + sys::localPath(desktop + "\\drillhall.lnk"));
    ProcessEvents();
    link.IconLocation = sys::envVar("windir") + "\\System32\\ico.ico";
    link.TargetPath = programFolder + "drillhall.exe";
    link.Hotkey = "ALT+CTRL+C";
    // A shortcut that cannot be saved is told, and the registrations still follow.
    const bool saved = link.Save();
    ProcessEvents();
    WaitMilliseconds(1000);
    Label2->setCaption(saved ? std::string("创建快捷桌面完成..") : "创建快捷桌面失败:" + link.FullName());
    ProcessEvents();
    PrepareCommandList(ProgressTotal);
}

void Form1::PrepareCommandList(int16_t& total) {
    const auto chosen = ChooseCommandList(TargetDir, DistributionFolder());
    const auto lines = chosen ? sys::readGbkLines(*chosen) : std::nullopt;
    if (!lines) {
        Label2->setCaption("控件注册失败!!");
        throw Stopped{};
    }
    total = rt::toInt16(static_cast<int64_t>(lines->size()));
    RunCommandList(*chosen);
}

void Form1::RunCommandList(const std::string& path) {
    int16_t step = 0;
    for (const std::string& line : sys::readGbkLines(path).value_or(std::vector<std::string>{})) {
        ProcessEvents();
        WaitMilliseconds(1000);
        Label2->setCaption("注册控件:" + line);
        RunHiddenCommand(sys::interpreterLine(line), Label2->caption());
        WaitMilliseconds(1000);
        ProcessEvents();
        step = rt::add16(step, 1);
        UpdateProgress(step);
    }
    ProcessEvents();
    Label2->setCaption("完成安装");
    sys::startHidden(TargetDir + "drillhall.exe");
    WaitMilliseconds(3000);
    EndInstaller();
}

}  // namespace installer
