// For the start-up benchmark only: when DRILLHALL_PAINT_PROBE names windows (object names,
// separated by commas), prints "painted <name> <monotonic ns> <peak RSS kB> <CPU us>" on
// standard error once each window's first paint has reached the screen. Without the variable nothing
// is installed.
// Header-only, so that the bare twin the benchmark compares with measures the same way.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace forms {

class PaintProbe : public QObject {
public:
    /// Installs the probe on the application if the variable is set.
    static void installIfAsked() {
        const QByteArray target = qgetenv("DRILLHALL_PAINT_PROBE");
        if (target.isEmpty()) return;
        qApp->installEventFilter(new PaintProbe(QString::fromUtf8(target).split(QLatin1Char(','))));
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (!receiver->isWindowType() || (e->type() != QEvent::Expose && e->type() != QEvent::UpdateRequest))
            return false;
        auto* window = static_cast<QWindow*>(receiver);
        const QString name = targetName(window);
        if (name.isEmpty()) return false;
        // The window paints its widgets and flushes them to the screen while it handles the
        // event; the report comes after that.
        const bool handled = receiver->event(e);
        if (!window->isExposed()) return handled;
        pending_.removeOne(name);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
                              usage.ru_stime.tv_usec;
        std::fprintf(stderr, "painted %s %lld %ld %lld\n", qPrintable(name),
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss, cpu);
        std::fflush(stderr);
        return handled;
    }

private:
    explicit PaintProbe(QStringList targets) : QObject(qApp), pending_(std::move(targets)) {}
    // The object name of the widget that owns the window, if it is still awaited.
    QString targetName(QWindow* window) const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) return pending_.contains(w->objectName()) ? w->objectName() : QString();
        return {};
    }
    QStringList pending_;
};

}  // namespace forms
