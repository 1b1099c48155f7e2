// Window tests: a QApplication on the offscreen platform, a program folder of the test's own,
// and the program's message boxes, run-time errors and end recorded instead of shown.
#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/form.h"
#include "test_helpers.h"
#include "windows.h"

namespace testing_helpers {

struct ShownMessage {
    std::string text;
    int style;
    std::string title;
};

class WindowTestScope {
public:
    WindowTestScope();
    ~WindowTestScope();
    /// Registers the picture control and a question-bank component (the real qbankdb.dll or
    /// the recording stand-in) in the registry of the test's own (empty until then).
    void registerComponents(const std::string& bankLibrary = "recording_qbankdb.dll");
    TempFolder folder;
    TempFolder registryFolder;
    std::unique_ptr<EnvScope> registry;
    std::vector<ShownMessage> messages;
    std::vector<rt::Error> errors;
    int ends = 0;
    /// The program's windows, as main holds them.
    std::unique_ptr<app::Windows> windows = std::make_unique<app::Windows>();
};

/// Leaves the shared state as the menu does when the learner picks this class and mode: the
/// class index, the menu codes and class texts of the choice table, the mode's name.
void chooseFromMenu(int classIndex, const std::string& mode);

/// Runs pending events (and timers due now) a few times.
void pump(int rounds = 5);

/// Pixels of one colour inside a control's place in a picture of its container (windowless
/// controls are drawn by their container, so this is what the learner sees of them).
int pixelsOf(const QImage& image, const forms::Control* c, QColor colour);

/// Runs `action` once the next modal loop is running (to close a window shown modally).
void whenModal(std::function<void()> action);
/// Runs `action` once `condition` holds, checking as events are processed (up to ~10 s).
void whenTrue(std::function<bool()> condition, std::function<void()> action);

/// The recording stand-in of the question-bank component (loaded by the registry).
struct Recorder {
    Recorder();
    const std::vector<std::string>& calls() const;
    /// Clears the record; `onFirstCall` runs inside the first call; `failAt` (1-based) makes
    /// that call fail as a missing bank file would.
    void reset(void (*onFirstCall)() = nullptr, int failAt = 0);
    /// Times the library's one-time set-up ran, and objects it created, in this process.
    int prepared() const;
    int made() const;

private:
    const std::vector<std::string>* (*calls_)();
    void (*counts_)(int*, int*);
    void (*reset_)(void (*)(), int);
};

}  // namespace testing_helpers
