// A window of the system: design size in twips, caption, state, key preview, the load,
// activate, resize, unload and key events, modal and modeless show, and the program-wide
// conventions (message boxes, the run-time error box, ending the program).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/control.h"
#include "runtime/error.h"

class QEventLoop;

namespace forms {

class FormWidget;

class Form : public Container, public ole::DispatchObject {
public:
    explicit Form(std::string name);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return name_; }

    // Design properties.
    void setDesignSize(double widthTwips, double heightTwips);
    void setCaption(const std::string& caption);
    std::string caption() const;
    /// 0 normal, 2 maximised. A maximised window fills the screen's work area when shown.
    void setWindowState(int state);
    int windowState() const { return windowState_; }
    void setBackColor(int64_t color);
    int64_t backColor() const { return backColor_; }
    bool keyPreview = false;
    /// 0 none (no title bar), 2 sizable, 3 fixed dialog.
    void setBorderStyle(int style);
    bool centred = true;
    bool showInTaskbar = true;
    bool maxButton = true;
    bool minButton = true;

    /// Inner size in twips.
    double scaleWidth() const;
    double scaleHeight() const;
    /// The inner size, in twips, the window's control geometry was recorded against (0 until
    /// recorded): each window scales against its own base.
    struct LayoutBase {
        int32_t width = 0;
        int32_t height = 0;
    } layoutBase;

    // Life.
    /// Runs the load event once; showing or touching the window loads it.
    void Load();
    bool loaded() const { return loaded_; }
    /// True once the window was unloaded; a fresh object stands for the next use.
    bool unloaded() const { return unloaded_; }
    /// 1 modal (returns when the window has closed), 0 modeless.
    void Show(int modal = 0);
    void Hide();
    /// Runs the unload event; unless it cancels, closes the window and stops its timers: an
    /// unloaded window does nothing more, and the next use of it loads a fresh one.
    void Unload();
    void SetFocus();
    bool isActive() const;
    bool isVisible() const;
    /// Runs `action` once, when the program is next free after the window has been painted on
    /// the screen: work done ahead while the learner looks at the window, which so costs the
    /// window's appearance nothing. Dropped if the window is unloaded before.
    void whenPainted(std::function<void()> action);

    /// Every control of the window, nested ones included, in creation order.
    std::vector<Control*> controls() const;

    /// Creates a control owned by the window (parent: the window or one of its containers).
    template <class T, class... Args>
    T* add(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        owned_.push_back(c);
        return c.get();
    }
    /// Loads a new element of a control array from its template (element 0).
    template <class T>
    T* loadElement(const T* templ, int index) {
        std::shared_ptr<Control> c(templ->cloneAs(index).release());
        owned_.push_back(c);
        return static_cast<T*>(c.get());
    }
    /// Places a control made elsewhere (created by identity) into a container of this window;
    /// the window keeps it alive from then on.
    void place(std::shared_ptr<Control> control, Container* parent, const std::string& name, int index = -1) {
        control->setContainer(parent, name, index);
        owned_.push_back(std::move(control));
    }
    /// The shared reference of a control of this window (to pass it late-bound).
    std::shared_ptr<Control> shared(Control* control) const;

    QWidget* containerWidget() const override;
    Form* owningForm() override { return this; }
    QWidget* window() const;

    // Late binding: the window's controls answer by name (a window is a progress host).
    ole::DispId idOfName(std::string_view name) const override;
    ole::Variant invoke(ole::DispId id, ole::InvokeKind kind, std::vector<ole::Variant>& args) override;

    // Events, for the window units to override.
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}
    virtual void Form_Unload(int& cancel) { (void)cancel; }
    virtual void Form_KeyDown(int& keyCode, int shift) { (void)keyCode, (void)shift; }
    virtual void Form_MouseMove(int button, int shift, double x, double y) {
        (void)button, (void)shift, (void)x, (void)y;
    }

    /// Runs an event handler under the program's error convention: an error that reaches the
    /// top shows the run-time error box and ends the program. Every entry from the window
    /// system into the program's code goes through here.
    static void guard(const std::function<void()>& handler);
    /// Replaces what happens to an error at the top (tests record it instead).
    static void setErrorHandler(std::function<void(const rt::Error&)> handler);

    /// The window that is active in the program, or null.
    static Form* activeForm();

    /// Delivers a key to the key-down event; `consumed` tells whether the handler took it.
    void keyEvent(int qtKey, Qt::KeyboardModifiers modifiers, bool* consumed);

private:
    friend class FormWidget;
    void activateLater();
    void applyWindowFlags();

    std::string name_;
    FormWidget* widget_;
    std::vector<std::shared_ptr<Control>> owned_;
    double designWidth_ = 4800, designHeight_ = 3600;
    int windowState_ = 0;
    int64_t backColor_ = kSystemButtonFace;
    int borderStyle_ = 2;
    bool loaded_ = false, unloaded_ = false, loading_ = false;
    QEventLoop* modalLoop_ = nullptr;
    std::vector<std::function<void()>> afterPaint_;
};

/// Holds the one instance of a window: a fresh one is made on first use and after an unload,
/// as a window is loaded anew each time it is used after being closed. The unloaded one is
/// released then (its timers stopped at the unload), or when the holder goes.
template <class T>
class FormInstance {
public:
    T& operator*() { return *get(); }
    T* operator->() { return get().get(); }
    std::shared_ptr<T> get() {
        if (!p_ || p_->unloaded()) p_ = std::make_shared<T>();
        return p_;
    }
    /// The window if it is loaded and not yet unloaded, else null; never makes one.
    std::shared_ptr<T> loaded() const { return exists() ? p_ : nullptr; }
    bool exists() const { return p_ && !p_->unloaded(); }
    void reset() { p_.reset(); }

private:
    std::shared_ptr<T> p_;
};

/// Message box styles.
enum MsgBoxStyle { vbOKOnly = 0, vbCritical = 16, vbExclamation = 48 };

/// Shows a message box and returns the button pressed (1 OK).
int MsgBox(const std::string& text, int style = vbOKOnly, const std::string& title = "drillhall");
/// Replaces the message box (tests record the messages instead of showing them).
void setMessageBoxHandler(std::function<int(const std::string& text, int style, const std::string& title)> handler);

/// Ends the program at once: nothing more of the program's own code runs. The handler that
/// called it stops (ProgramEnded unwinds it to its event guard), every modal loop and the
/// application's event loop are left, and `main` then destroys the windows and returns 0.
[[noreturn]] void endProgram();
/// Thrown by endProgram (and by every modal show or DoEvents after it) to unwind the
/// program's code; Form::guard catches it.
struct ProgramEnded {};
/// True once endProgram was called (main then skips or leaves its event loop).
bool programEnded();
/// Observes the end of the program (tests count it). The event loops are then left alone, so
/// a test can go on with new windows; resetProgramEnd() clears the state.
void setEndHandler(std::function<void()> handler);
void resetProgramEnd();

/// Processes the window system's pending events.
void DoEvents();

}  // namespace forms
