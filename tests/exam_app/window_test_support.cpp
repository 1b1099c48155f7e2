#include "window_test_support.h"

#include <QTimer>

#include "system/files.h"
#include "vq_function.h"
#include "windows.h"

namespace testing_helpers {

WindowTestScope::WindowTestScope() {
    sys::setProgramFolder(folder.path());
    vq::resetSharedState();
    app::resetWindows();
    forms::setMessageBoxHandler([this](const std::string& text, int style, const std::string& title) {
        messages.push_back({text, style, title});
        return 1;
    });
    forms::Form::setErrorHandler([this](const rt::Error& e) { errors.push_back(e); });
    forms::setEndHandler([this] {
        ++ends;
        throw forms::ProgramEnded{};
    });
}

WindowTestScope::~WindowTestScope() {
    app::resetWindows();
    forms::setMessageBoxHandler(nullptr);
    forms::Form::setErrorHandler(nullptr);
    forms::setEndHandler(nullptr);
    sys::setProgramFolder("");
    pump();
}

void pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

void whenModal(std::function<void()> action) {
    QTimer::singleShot(0, std::move(action));
}

}  // namespace testing_helpers
