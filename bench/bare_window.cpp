// The start-up benchmark's twin: the barest Qt Widgets window with one label, shown the way
// the program shows its menu (maximised), measured by the same paint probe.
#include <QApplication>
#include <QLabel>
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
    window.showMaximized();
    return application.exec();
}
