// A small program on the real forms layer, ended the ways the exam program ends: the menu's
// close box, a chain of modal windows, a run-time error. It is built like drillhall's main
// (the windows owned by an object destroyed before the application) and must return 0; CTest
// runs it, also under the sanitizers, so a crash at exit shows as a failed test.
//   end_probe close|nested|error
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

#include "forms/controls.h"
#include "forms/form.h"
#include "runtime/error.h"

namespace {

bool ranAfterEnd = false;

class Window : public forms::Form {
public:
    explicit Window(std::string name) : Form(std::move(name)) {
        Timer1 = add<forms::Timer>(this, "Timer1");
        Timer1->setInterval(1000);
        Timer1->setTimerEnabled(true);
    }
    std::function<void()> onActivate;
    bool endOnUnload = false;
    void Form_Activate() override {
        if (onActivate) onActivate();
    }
    void Form_Unload(int&) override {
        if (endOnUnload) forms::endProgram();
    }
    forms::Timer* Timer1;
};

struct Windows {
    std::shared_ptr<Window> menu = std::make_shared<Window>("Menu");
    std::shared_ptr<Window> setup = std::make_shared<Window>("Setup");
    std::shared_ptr<Window> loading = std::make_shared<Window>("Loading");
};

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "close";
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    // The box of a run-time error is answered at once: nobody sits at this screen.
    forms::setMessageBoxHandler([](const std::string& text, int, const std::string&) {
        std::printf("message: %s\n", text.c_str());
        return 1;
    });
    Windows windows;
    windows.menu->endOnUnload = true;
    if (std::strcmp(mode, "close") == 0) {
        windows.menu->onActivate = [&] { QTimer::singleShot(0, [&] { windows.menu->window()->close(); }); };
    } else if (std::strcmp(mode, "nested") == 0) {
        windows.menu->onActivate = [&] {
            windows.setup->Show(1);
            ranAfterEnd = true;
        };
        windows.setup->onActivate = [&] {
            windows.loading->Show(1);
            ranAfterEnd = true;
        };
        windows.loading->onActivate = [] { forms::endProgram(); };
    } else {
        windows.menu->onActivate = [&] {
            windows.setup->Show(1);
            ranAfterEnd = true;
        };
        windows.setup->onActivate = [] { rt::raise(rt::kOverflow); };
    }
    forms::Form::guard([&] { windows.menu->Show(0); });
    if (forms::programEnded()) return 0;
    const int status = application.exec();
    if (ranAfterEnd) {
        std::printf("code ran after the end of the program\n");
        return 3;
    }
    std::printf("ended with %d\n", status);
    return status;
}
