// Window tests: a QApplication on the offscreen platform, a program folder of the test's own,
// and the program's message boxes, run-time errors and end recorded instead of shown.
#pragma once

#include <QApplication>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "forms/form.h"
#include "test_helpers.h"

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
    TempFolder folder;
    std::vector<ShownMessage> messages;
    std::vector<rt::Error> errors;
    int ends = 0;
};

/// Runs pending events (and timers due now) a few times.
void pump(int rounds = 5);

/// Runs `action` once the next modal loop is running (to close a window shown modally).
void whenModal(std::function<void()> action);

}  // namespace testing_helpers
