// Windows: their widget, the program's notion of the active window, keys with preview, modal
// show over a nested event loop, and the program-wide message, error and end conventions.
#include "forms/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "forms/controls.h"
#include "forms/keys.h"
#include "runtime/text.h"

namespace forms {

using ole::Variant;

namespace {

// Windows in the order they became active; the last one is the active window of the program.
std::vector<Form*>& shownStack() {
    static std::vector<Form*> s;
    return s;
}

std::function<void(const rt::Error&)>& errorHandler() {
    static std::function<void(const rt::Error&)> h;
    return h;
}

std::function<int(const std::string&, int, const std::string&)>& messageHandler() {
    static std::function<int(const std::string&, int, const std::string&)> h;
    return h;
}

std::function<void()>& endHandler() {
    static std::function<void()> h;
    return h;
}

bool& endedFlag() {
    static bool ended = false;
    return ended;
}

// Modal loops in nesting order: the end of the program leaves every one of them.
std::vector<QEventLoop*>& modalLoops() {
    static std::vector<QEventLoop*> loops;
    return loops;
}

constexpr ole::DispId kControlIdBase = 0x10000;

// Keys reach the window before any control when it has key preview; one filter on the
// application sees every key once.
class KeyRouter : public QObject {
public:
    static void install() {
        // Owned by the application object, which the program keeps for its whole life.
        static KeyRouter* router = [] {
            auto* r = new KeyRouter;
            r->setParent(qApp);
            qApp->installEventFilter(r);
            return r;
        }();
        (void)router;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override;
};

}  // namespace

class FormWidget : public QWidget {
public:
    explicit FormWidget(Form* form) : form_(form) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setAutoFillBackground(false);
    }
    Form* form() const { return form_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), colorFromNumber(form_->backColor_));
        if (!form_->afterPaint_.empty()) {
            // Posted: the paint reaches the screen once every widget of the window has painted,
            // when this event and the others of the same pass are done.
            QTimer::singleShot(0, this, [form = form_, actions = std::exchange(form_->afterPaint_, {})] {
                for (const auto& action : actions)
                    if (!form->unloaded_) Form::guard(action);
            });
        }
    }
    void resizeEvent(QResizeEvent*) override {
        if (form_->loaded_ && !form_->loading_) Form::guard([this] { form_->Form_Resize(); });
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        Form::guard([this] { form_->Unload(); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        int b = buttonMask(e->buttons());
        double x = toTwips(e->position().toPoint().x()), y = toTwips(e->position().toPoint().y());
        Form::guard([&] { form_->Form_MouseMove(b, shiftMask(e->modifiers()), x, y); });
    }

private:
    Form* form_;
};

bool KeyRouter::eventFilter(QObject* receiver, QEvent* e) {
    // A key press that no widget takes travels up to the parents; the window sees it once.
    // The same event object comes back for each parent; a new press may reuse its address,
    // so the key and the time tell them apart.
    struct Seen {
        const QEvent* event = nullptr;
        quint64 time = 0;
        int key = 0;
    };
    static Seen lastSeen;
    if (e->type() == QEvent::KeyRelease) lastSeen = {};  // a press's journey ends with its release
    if (e->type() != QEvent::KeyPress || !receiver->isWidgetType()) return false;
    auto* press = static_cast<QKeyEvent*>(e);
    if (e == lastSeen.event && press->timestamp() == lastSeen.time && press->key() == lastSeen.key) return false;
    lastSeen = {e, press->timestamp(), press->key()};
    auto* w = static_cast<QWidget*>(receiver);
    FormWidget* fw = nullptr;
    for (QWidget* p = w; p; p = p->parentWidget())
        if ((fw = dynamic_cast<FormWidget*>(p))) break;
    if (!fw) return false;
    Form* form = fw->form();
    if (!form->keyPreview && w != fw) return false;
    bool consumed = false;
    form->keyEvent(press->key(), press->modifiers(), &consumed);
    return consumed;
}

void Form::keyEvent(int qtKey, Qt::KeyboardModifiers modifiers, bool* consumed) {
    int code = virtualKeyCode(qtKey, modifiers);
    if (code == 0) return;
    int shift = shiftMask(modifiers);
    guard([&] { Form_KeyDown(code, shift); });
    *consumed = code == 0;
}

Form::Form(std::string name) : name_(std::move(name)), widget_(new FormWidget(this)) {
    KeyRouter::install();
    widget_->setObjectName(QString::fromStdString(name_));
    widget_->resize(toPixels(designWidth_), toPixels(designHeight_));
    systemFont("宋体", 9);  // installs the font substitutions before any text is drawn
}

Form::~Form() {
    std::erase(shownStack(), this);
    if (modalLoop_) modalLoop_->quit();
    // The window's containers go with it: no control may reach back into one that is gone,
    // whatever order the controls end in (one may even be held elsewhere a little longer).
    for (const auto& c : owned_) c->setContainerGone();
    children.clear();
    owned_.clear();
    delete widget_;
}

void Form::setDesignSize(double w, double h) {
    designWidth_ = w;
    designHeight_ = h;
    widget_->resize(toPixels(w), toPixels(h));
}

void Form::setCaption(const std::string& c) {
    widget_->setWindowTitle(QString::fromUtf8(c.c_str()));
}
std::string Form::caption() const {
    return widget_->windowTitle().toStdString();
}

void Form::setWindowState(int s) {
    windowState_ = s;
    // A window that is on the screen changes at once; one not yet shown takes the state when shown.
    if (widget_->isVisible()) {
        if (s == 2) {
            if (auto* screen = widget_->screen()) widget_->setGeometry(screen->availableGeometry());
            widget_->setWindowState(Qt::WindowMaximized);
        } else {
            widget_->setWindowState(Qt::WindowNoState);
        }
    }
}

void Form::setBackColor(int64_t c) {
    backColor_ = c;
    widget_->update();
}

void Form::setBorderStyle(int s) {
    borderStyle_ = s;
    applyWindowFlags();
}

void Form::applyWindowFlags() {
    Qt::WindowFlags f = Qt::Window;
    if (borderStyle_ == 0) f |= Qt::FramelessWindowHint;
    if (!showInTaskbar) f = (f & ~Qt::Window) | Qt::Tool;
    if (borderStyle_ != 0) {
        f |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (minButton) f |= Qt::WindowMinimizeButtonHint;
        if (maxButton) f |= Qt::WindowMaximizeButtonHint;
    }
    widget_->setWindowFlags(f);
}

double Form::scaleWidth() const {
    return toTwips(widget_->width());
}
double Form::scaleHeight() const {
    return toTwips(widget_->height());
}

void Form::Load() {
    if (loaded_ || loading_) return;
    loading_ = true;
    struct Done {
        Form* f;
        ~Done() {
            f->loading_ = false;
            f->loaded_ = true;
        }
    } done{this};
    Form_Load();
}

void Form::Show(int modal) {
    Load();
    if (unloaded_) return;  // the load step closed the window again
    applyWindowFlags();
    // A control that makes its widget when first needed (a list view) makes it now if it shows.
    for (const auto& c : owned_)
        if (c->visible()) c->widget();
    if (modal) widget_->setWindowModality(Qt::ApplicationModal);
    if (windowState_ == 2) {
        if (auto* screen = QGuiApplication::primaryScreen()) widget_->setGeometry(screen->availableGeometry());
        widget_->showMaximized();
    } else {
        if (centred)
            if (auto* screen = QGuiApplication::primaryScreen()) {
                QRect a = screen->availableGeometry();
                widget_->move(a.center() - QPoint(widget_->width() / 2, widget_->height() / 2));
            }
        widget_->show();
    }
    widget_->raise();
    widget_->activateWindow();
    auto& stack = shownStack();
    if (stack.empty() || stack.back() != this) {
        std::erase(stack, this);
        stack.push_back(this);
        activateLater();
    }
    if (modal) {
        QEventLoop loop;
        modalLoop_ = &loop;
        modalLoops().push_back(&loop);
        loop.exec();
        std::erase(modalLoops(), &loop);
        modalLoop_ = nullptr;
        // The program ended while this window was up: the caller's code must not go on.
        if (endedFlag()) throw ProgramEnded{};
    }
}

void Form::activateLater() {
    // Activation comes once the window is on the screen and the caller's event is done, as
    // the platform posts it.
    QTimer::singleShot(0, widget_, [this] {
        auto& stack = shownStack();
        if (!unloaded_ && !stack.empty() && stack.back() == this) {
            widget_->setFocus();
            guard([this] { Form_Activate(); });
        }
    });
}

void Form::whenPainted(std::function<void()> action) {
    afterPaint_.push_back(std::move(action));
}

void Form::Hide() {
    widget_->hide();
    auto& stack = shownStack();
    bool wasTop = !stack.empty() && stack.back() == this;
    std::erase(stack, this);
    if (wasTop && !stack.empty()) stack.back()->activateLater();
}

void Form::Unload() {
    if (unloaded_) return;
    if (loaded_) {
        int cancel = 0;
        Form_Unload(cancel);
        if (cancel) return;
    }
    unloaded_ = true;
    // A closed window must not act later (a countdown of a closed exam screen would pop up
    // its warning over whatever the learner does next).
    // Nor keep what it showed: its pictures go with it (the start-up window's background
    // would otherwise stay in memory for the whole run behind the menu).
    for (const auto& c : owned_) {
        if (auto* t = dynamic_cast<Timer*>(c.get())) t->setTimerEnabled(false);
        if (auto* i = dynamic_cast<Image*>(c.get())) i->clearPicture();
    }
    widget_->hide();
    auto& stack = shownStack();
    bool wasTop = !stack.empty() && stack.back() == this;
    std::erase(stack, this);
    if (modalLoop_) modalLoop_->quit();
    if (wasTop && !stack.empty()) stack.back()->activateLater();
}

void Form::SetFocus() {
    widget_->setFocus();
}
bool Form::isActive() const {
    return activeForm() == this;
}
bool Form::isVisible() const {
    return widget_->isVisible();
}

Form* Form::activeForm() {
    auto& s = shownStack();
    return s.empty() ? nullptr : s.back();
}

std::vector<Control*> Form::controls() const {
    std::vector<Control*> out;
    std::function<void(const Container*)> walk = [&](const Container* c) {
        for (Control* child : c->children) {
            out.push_back(child);
            if (auto* inner = dynamic_cast<const Container*>(child)) walk(inner);
        }
    };
    walk(this);
    // Creation order, which is the design order of the window's controls.
    std::vector<Control*> ordered;
    for (const auto& o : owned_)
        if (std::find(out.begin(), out.end(), o.get()) != out.end()) ordered.push_back(o.get());
    return ordered;
}

std::shared_ptr<Control> Form::shared(Control* control) const {
    for (const auto& o : owned_)
        if (o.get() == control) return o;
    return nullptr;
}

QWidget* Form::containerWidget() const {
    return widget_;
}
QWidget* Form::window() const {
    return widget_;
}

ole::DispId Form::idOfName(std::string_view n) const {
    for (size_t i = 0; i < owned_.size(); ++i)
        if (owned_[i]->index() < 0 && rt::equalsNoCase(owned_[i]->name(), n))
            return kControlIdBase + static_cast<ole::DispId>(i);
    return DispatchObject::idOfName(n);
}

Variant Form::invoke(ole::DispId id, ole::InvokeKind kind, std::vector<Variant>& args) {
    if (id >= kControlIdBase && static_cast<size_t>(id - kControlIdBase) < owned_.size()) {
        if (kind == ole::InvokeKind::PropertyPut) ole::raiseNotSupported();
        return Variant(std::shared_ptr<ole::Dispatch>(owned_[static_cast<size_t>(id - kControlIdBase)]));
    }
    return DispatchObject::invoke(id, kind, args);
}

void Form::guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const ProgramEnded&) {
        // A test's end of program: nothing more of this handler runs.
    } catch (const rt::Error& e) {
        if (errorHandler()) {
            errorHandler()(e);
            return;
        }
        MsgBox("实时错误 '" + std::to_string(e.number()) + "':\r\r" + e.text(), vbCritical, "drillhall");
        try {
            endProgram();
        } catch (const ProgramEnded&) {
        }
    }
}

void Form::setErrorHandler(std::function<void(const rt::Error&)> h) {
    errorHandler() = std::move(h);
}

int MsgBox(const std::string& text, int style, const std::string& title) {
    if (messageHandler()) return messageHandler()(text, style, title);
    QMessageBox box;
    box.setWindowTitle(QString::fromUtf8(title.c_str()));
    std::string shown;
    for (char c : text) shown += c == '\r' ? '\n' : c;
    box.setText(QString::fromUtf8(shown.c_str()));
    box.setIcon((style & 0x70) == vbExclamation ? QMessageBox::Warning
                : (style & 0x70) == vbCritical  ? QMessageBox::Critical
                                                : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
    return 1;
}

void setMessageBoxHandler(std::function<int(const std::string&, int, const std::string&)> h) {
    messageHandler() = std::move(h);
}

void endProgram() {
    endedFlag() = true;
    for (QEventLoop* loop : modalLoops()) loop->quit();
    if (endHandler())
        endHandler()();
    else
        QCoreApplication::exit();  // leaves the event loop; main returns its status, 0
    throw ProgramEnded{};
}

bool programEnded() {
    return endedFlag();
}

void setEndHandler(std::function<void()> h) {
    endHandler() = std::move(h);
}

void resetProgramEnd() {
    endedFlag() = false;
}

void DoEvents() {
    if (endedFlag()) throw ProgramEnded{};
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (endedFlag()) throw ProgramEnded{};
}

}  // namespace forms
