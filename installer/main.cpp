// cdinstall: the disc installer. Its one window does the whole installation and ends it.
#include <QApplication>

#include "form1_install.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    installer::Form1 form;
    form.onEnd = [] { QCoreApplication::quit(); };
    forms::Form::guard([&form] { form.Show(0); });
    return form.ended() ? 0 : application.exec();
}
