// drillhall: the exam program. The start-up window is the program's first object.
#include <QApplication>

#include "form9_startup.h"
#include "forms/form.h"
#include "forms/paint_probe.h"
#include "windows.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Windows come and go (the start-up window closes before the menu opens); the program
    // ends when the menu says so.
    application.setQuitOnLastWindowClosed(false);
    // Declared after the application: the windows go first, while the window system still stands.
    app::Windows windows;
    forms::PaintProbe::installIfAsked();
    forms::Form::guard([] { app::form9()->Show(0); });
    // The start-up window may end the program before the event loop runs (a second copy).
    if (forms::programEnded()) return 0;
    return application.exec();
}
