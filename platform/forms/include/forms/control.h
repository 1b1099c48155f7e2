// The controls' common ground: geometry in twips relative to the container, visibility,
// colours as the platform's colour numbers, fonts by name, the Tag text and event callbacks.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/dispatch.h"

class QPainter;

namespace forms {

class Form;
class Control;

/// The interface id under which a control created by identity hands its `forms::Control` to the
/// window that places it (see Form::place).
inline constexpr const char* kControlInterfaceId = "{5F0C1A2B-3D4E-4F60-8172-93A4B5C6D7E8}";

/// Twips per pixel on this screen (15 at 96 dpi).
double twipsPerPixel();
int toPixels(double twips);
double toTwips(int pixels);

/// The platform's colour number (&H00BBGGRR&, or a system colour &H800000xx&) as a colour.
QColor colorFromNumber(int64_t number);
/// RGB(r, g, b) as a colour number.
constexpr int64_t rgb(int r, int g, int b) {
    return r + (g << 8) + (static_cast<int64_t>(b) << 16);
}
constexpr int64_t kSystemWindowBackground = 0x80000005;
constexpr int64_t kSystemWindowText = 0x80000008;
constexpr int64_t kSystemButtonFace = 0x8000000F;

/// A font by the system's name ("宋体", "宋体-方正超大字符集"), size in points and weight,
/// with a CJK Song-style font substituted so that no character is drawn as a box.
QFont systemFont(const std::string& name, double points, bool bold = false);

/// Something that holds controls: a form, a frame or a picture box.
class Container {
public:
    virtual ~Container() = default;
    virtual QWidget* containerWidget() const = 0;
    /// Vertical offset of the container's coordinates (a picture box's ScaleTop), in twips.
    virtual double scaleTop() const { return 0; }
    virtual Form* owningForm() = 0;
    std::vector<Control*> children;
};

class Control : public ole::DispatchObject {
public:
    Control(Container* parent, std::string name, int index);
    ~Control() override;

    const std::string& name() const { return name_; }
    /// Index within a control array, -1 for a single control.
    int index() const { return index_; }
    Container* parent() const { return parent_; }
    Form* form() const;

    /// False for controls without place or size (the timer): reading them fails (438).
    virtual bool hasGeometry() const { return true; }
    double left() const;
    double top() const;
    double width() const;
    double height() const;
    void setLeft(double v) { move(v, top_, width_, height_); }
    void setTop(double v) { move(left_, v, width_, height_); }
    void setWidth(double v) { move(left_, top_, v, height_); }
    void setHeight(double v) { move(left_, top_, width_, v); }
    /// Moves and sizes in one operation, all in twips.
    virtual void move(double left, double top, double width, double height);

    std::string tag;

    bool visible() const { return visible_; }
    virtual void setVisible(bool visible);
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);

    int64_t foreColor() const { return foreColor_; }
    virtual void setForeColor(int64_t color);
    int64_t backColor() const { return backColor_; }
    virtual void setBackColor(int64_t color);
    /// 0 transparent, 1 opaque.
    int backStyle() const { return backStyle_; }
    virtual void setBackStyle(int style);
    const QFont& font() const { return font_; }
    virtual void setFont(const QFont& font);
    void setFont(const std::string& name, double points, bool bold = false) { setFont(systemFont(name, points, bold)); }

    /// The control's own widget; null for a windowless control, which its container draws.
    virtual QWidget* widget() const { return widget_; }
    /// Drawn by its container instead of by a widget of its own (the system's labels are
    /// windowless: a sheet of thousands of them costs no widget each).
    bool windowless() const { return windowless_; }
    /// The control's place and size in its container's pixels.
    QRect pixelRect() const;
    /// Draws a windowless control at its place in the container's painter.
    virtual void paintWindowless(QPainter& painter) { (void)painter; }
    /// Re-applies geometry after the container's scale changed.
    void relayout();
    /// The window that held this control is being destroyed: forget its container.
    void setContainerGone() { parent_ = nullptr; }
    /// Places a control made without a container (a control created by identity) into one,
    /// under a name and index. Use Form::place, which also keeps it alive with the window.
    void setContainer(Container* parent, std::string name, int index);

    // Events; the owning window sets the ones it handles. They run under the program's error
    // convention (see Form::guard).
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(int button, int shift, double x, double y)> onMouseMove;
    std::function<void(int button, int shift, double x, double y)> onMouseDown;
    std::function<void()> onChange;
    std::function<void(int& keyAscii)> onKeyPress;

    /// Copies the design of this control into a new element of its array (hidden).
    virtual std::unique_ptr<Control> cloneAs(int newIndex) const = 0;

protected:
    /// The members every control answers to (Left, Top, Width, Height, Visible, Tag); a kind
    /// of control with members of its own extends it.
    static const ole::MemberTable& memberTable();
    void attach(QWidget* widget);
    /// Marks a control without a widget of its own (see windowless()).
    void makeWindowless() { windowless_ = true; }
    /// Repaints the control: its widget, or its place in the container when windowless.
    void repaintLook();
    void copyDesignTo(Control& other) const;
    /// Runs an event callback under the error convention.
    void fire(const std::function<void()>& f);
    virtual void applyLook() {}

    Container* parent_;
    std::string name_;
    int index_;
    QWidget* widget_ = nullptr;
    bool windowless_ = false;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true, enabled_ = true;
    int64_t foreColor_ = kSystemWindowText;
    int64_t backColor_ = kSystemButtonFace;
    int backStyle_ = 1;
    QFont font_;
};

/// Routes mouse and click events of a widget to a control's callbacks; when the control is a
/// container, the events over one of its windowless controls go to that control instead.
void installMouseEvents(QWidget* widget, Control* control);
/// Draws the container's visible windowless controls that meet the area (container pixels),
/// in creation order, so a later one lies over an earlier one.
void paintWindowlessControls(QPainter& painter, const Container& container, const QRect& area);

}  // namespace forms
