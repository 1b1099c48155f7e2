// The start-up benchmark's twin: the barest Qt Widgets window with one label, shown the way
// the program shows its menu (maximised), measured by the same paint probe.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "forms/paint_probe.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    forms::PaintProbe::installIfAsked();
    QWidget window;
    window.setObjectName(QStringLiteral("BareWindow"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("drillhall")));
    // The program gives a maximised window the screen's work area before it shows it, since
    // without a window manager (the benchmark's Xvfb) a request to maximise changes nothing:
    // the twin does the same, so that both paint a window of the same size.
    if (QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return application.exec();
}
