// Form1, the disc installer's one window: as soon as it is shown it copies the distribution
// folder into the program and system folders, makes the desktop shortcut, runs the command
// list and starts the installed program, telling each step in its status and time lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"

namespace installer {

class Form1 : public forms::Form {
public:
    Form1();

    forms::Shape* Shape1;
    forms::Label* Label4;
    forms::Image* Image1;
    forms::Label* Label1;
    forms::Label* Label5;
    forms::Label* Label6;
    forms::Label* Label2;
    forms::Label* Label3;
    forms::PictureBox* Picture1;
    forms::Shape* Shape2;
    forms::CommandButton* Command1;

    int16_t ProgressTotal = 0;
    int16_t ShortcutDone = 0;
    std::string TargetDir;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();

    /// Runs once the installer has ended (the program leaves its event loop).
    std::function<void()> onEnd;
    bool ended() const { return ended_; }

private:
    // Leaves the installation: the installer ended, or it stopped with its window left open.
    struct Ended {};
    struct Stopped {};

    std::string DistributionFolder() const;
    void WaitMilliseconds(int32_t milliseconds);
    void ProcessEvents();
    void RunHiddenCommand(const std::vector<std::string>& interpreterArguments, const std::string& step);
    int16_t CountSourceEntries(std::string folder);
    void CopySourceFolder(std::string folder);
    int32_t EstimateCopyTime(const std::string& path);
    void UpdateProgress(int16_t count);
    void CreateDesktopShortcut(const std::string& programFolder);
    void PrepareCommandList(int16_t& total);
    void RunCommandList(const std::string& path);
    [[noreturn]] void EndInstaller();
    [[noreturn]] void StopWithFailure(const std::string& step);

    bool activated_ = false;
    bool ended_ = false;
};

}  // namespace installer
