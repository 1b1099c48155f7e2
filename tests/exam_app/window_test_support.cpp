#include "window_test_support.h"

#include <dlfcn.h>
#include <QImage>
#include <QTimer>
#include <cstdlib>
#include <stdexcept>

#include "system/files.h"
#include "vq_function.h"
#include "windows.h"

namespace testing_helpers {

WindowTestScope::WindowTestScope() {
    // A registry of the test's own from the start, empty until registerComponents: the
    // start-up window loads what the registry names, and the machine's own must not count.
    registry = std::make_unique<EnvScope>("DRILLHALL_REGISTRY", registryFolder.file("registry.ini"));
    sys::setProgramFolder(folder.path());
    vq::resetSharedState();
    forms::resetProgramEnd();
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
    windows.reset();
    forms::resetProgramEnd();
    forms::setMessageBoxHandler(nullptr);
    forms::Form::setErrorHandler(nullptr);
    forms::setEndHandler(nullptr);
    sys::setProgramFolder("");
    pump();
}

void chooseFromMenu(int classIndex, const std::string& mode) {
    vq::ClassIndex = static_cast<int16_t>(classIndex);
    const char* codes[] = {"A", "B", "C", "D", "F"};
    for (size_t r = 0; r < 5; ++r) vq::ChoiceTable[r][0] = codes[r];
    const char* texts[] = {"C1、C2、C3、C4", "A1、A3、B1", "A2、B2", "D、E、F"};
    for (size_t r = 0; r < 4; ++r) vq::ChoiceTable[r][4] = texts[r];
    vq::ModeName = mode;
}

void pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

int pixelsOf(const QImage& image, const forms::Control* c, QColor colour) {
    int n = 0;
    const QRect r = c->pixelRect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y) == colour) ++n;
    return n;
}

void whenModal(std::function<void()> action) {
    QTimer::singleShot(0, std::move(action));
}

void whenTrue(std::function<bool()> condition, std::function<void()> action) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, condition, action] {
        if (condition()) {
            timer->stop();
            timer->deleteLater();
            action();
        } else if (++*tries > 10000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(1);
}

void WindowTestScope::registerComponents(const std::string& bankLibrary) {
    for (const std::string& lib : {std::string("signpix.ocx"), bankLibrary})
        if (regcomp(binFile(lib)) != 0) throw std::runtime_error("cannot register " + lib);
}

Recorder::Recorder() {
    void* lib = ::dlopen(DRILLHALL_BIN_DIR "/recording_qbankdb.dll", RTLD_NOW | RTLD_LOCAL);
    if (!lib) throw std::runtime_error("the recording component is not built");
    calls_ = reinterpret_cast<const std::vector<std::string>* (*)()>(::dlsym(lib, "recordedCalls"));
    reset_ = reinterpret_cast<void (*)(void (*)(), int)>(::dlsym(lib, "resetRecorder"));
    counts_ = reinterpret_cast<void (*)(int*, int*)>(::dlsym(lib, "recorderCounts"));
}

int Recorder::prepared() const {
    int p = 0, m = 0;
    counts_(&p, &m);
    return p;
}

int Recorder::made() const {
    int p = 0, m = 0;
    counts_(&p, &m);
    return m;
}

const std::vector<std::string>& Recorder::calls() const {
    return *calls_();
}
void Recorder::reset(void (*onFirstCall)(), int failAt) {
    reset_(onFirstCall, failAt);
}

}  // namespace testing_helpers
