// Geometry, looks and the late-bound members shared by every control.
#include "forms/control.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "forms/form.h"
#include "forms/keys.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace forms {

using ole::Variant;

double twipsPerPixel() {
    static double tpp = [] {
        if (auto* s = QGuiApplication::primaryScreen()) {
            double dpi = s->logicalDotsPerInchX();
            if (dpi >= 48 && dpi <= 480) return 1440.0 / dpi;
        }
        return 15.0;
    }();
    return tpp;
}

int toPixels(double twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixel()));
}
double toTwips(int pixels) {
    return pixels * twipsPerPixel();
}

QColor colorFromNumber(int64_t number) {
    if (number & 0x80000000LL) {
        switch (number & 0xFF) {
            case 0x05:
                return QColor(255, 255, 255);  // window background
            case 0x08:
                return QColor(0, 0, 0);  // window text
            case 0x0F:
                return QColor(236, 233, 216);  // button face
            case 0x12:
                return QColor(0, 0, 0);  // button text
            case 0x10:
                return QColor(172, 168, 153);  // button shadow
            default:
                return QColor(128, 128, 128);
        }
    }
    return QColor(static_cast<int>(number & 0xFF), static_cast<int>((number >> 8) & 0xFF),
                  static_cast<int>((number >> 16) & 0xFF));
}

QFont systemFont(const std::string& name, double points, bool bold) {
    static bool substituted = [] {
        // The system's Song-style faces are not on this platform; a CJK serif face with sans
        // and any other CJK face behind it keeps every character drawable.
        const QStringList chain{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("Noto Serif CJK"),    QStringLiteral("Noto Sans CJK"),
                                QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")};
        for (const char* n : {"宋体", "宋体-方正超大字符集", "SimSun", "MS Sans Serif", "Tahoma"})
            QFont::insertSubstitutions(QString::fromUtf8(n), chain);
        return true;
    }();
    (void)substituted;
    // The face the substitution would find, named directly: a name the font database does not
    // know sends every new font through the platform's slow search for a fallback.
    static const QString resolved = [] {
        const QStringList known = QFontDatabase::families();
        for (const char* n : {"Noto Serif CJK SC", "Noto Sans CJK SC", "Noto Serif CJK", "Noto Sans CJK",
                              "WenQuanYi Zen Hei", "AR PL UMing CN"})
            if (known.contains(QString::fromUtf8(n))) return QString::fromUtf8(n);
        return QString();
    }();
    QFont f(resolved.isEmpty() ? QString::fromUtf8(name.c_str()) : resolved);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    // Unhinted advances are the same on every screen, so a label sized to its text before it
    // is shown still holds the whole text once it is drawn on the display.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

Control::Control(Container* parent, std::string name, int index)
    : parent_(parent), name_(std::move(name)), index_(index), font_(systemFont("宋体", 9)) {
    if (parent_) parent_->children.push_back(this);
    useMembers(memberTable());
}

const ole::MemberTable& Control::memberTable() {
    using Args = std::vector<Variant>;
    static const ole::MemberTable table =
        ole::MemberTable()
            .property<Control>(
                "Left", 1, [](Control& c, Args&) { return Variant(c.left()); },
                [](Control& c, Args& a) { c.setLeft(a.back().toDouble()); })
            .property<Control>(
                "Top", 2, [](Control& c, Args&) { return Variant(c.top()); },
                [](Control& c, Args& a) { c.setTop(a.back().toDouble()); })
            .property<Control>(
                "Width", 3, [](Control& c, Args&) { return Variant(c.width()); },
                [](Control& c, Args& a) { c.setWidth(a.back().toDouble()); })
            .property<Control>(
                "Height", 4, [](Control& c, Args&) { return Variant(c.height()); },
                [](Control& c, Args& a) { c.setHeight(a.back().toDouble()); })
            .property<Control>(
                "Visible", 5, [](Control& c, Args&) { return Variant(c.visible()); },
                [](Control& c, Args& a) { c.setVisible(a.back().toBool()); })
            .property<Control>(
                "Tag", 6, [](Control& c, Args&) { return Variant(c.tag); },
                [](Control& c, Args& a) { c.tag = a.back().toText(); });
    return table;
}

Control::~Control() {
    if (parent_) std::erase(parent_->children, this);
}

Form* Control::form() const {
    return parent_ ? parent_->owningForm() : nullptr;
}

double Control::left() const {
    if (!hasGeometry()) ole::raiseNotSupported();
    return left_;
}
double Control::top() const {
    if (!hasGeometry()) ole::raiseNotSupported();
    return top_;
}
double Control::width() const {
    if (!hasGeometry()) ole::raiseNotSupported();
    return width_;
}
double Control::height() const {
    if (!hasGeometry()) ole::raiseNotSupported();
    return height_;
}

void Control::move(double l, double t, double w, double h) {
    if (!hasGeometry()) ole::raiseNotSupported();
    if (w < 0 || h < 0) rt::raise(rt::kInvalidPropertyValue);
    left_ = l;
    top_ = t;
    width_ = w;
    height_ = h;
    relayout();
}

QRect Control::pixelRect() const {
    const double offset = parent_ ? parent_->scaleTop() : 0;
    const int x = toPixels(left_), y = toPixels(top_ - offset);
    const int w = toPixels(left_ + width_) - x, h = toPixels(top_ - offset + height_) - y;
    return {x, y, std::max(0, w), std::max(0, h)};
}

void Control::relayout() {
    if (!hasGeometry()) return;
    if (widget_) {
        widget_->setGeometry(pixelRect());
    } else if (windowless_ && parent_) {
        // Where it was and where it is now: the container draws both again.
        if (QWidget* host = parent_->containerWidget()) host->update();
    }
}

void Control::repaintLook() {
    if (widget_) {
        widget_->update();
    } else if (windowless_ && parent_) {
        if (QWidget* host = parent_->containerWidget()) host->update(pixelRect());
    }
}

void Control::setContainer(Container* parent, std::string name, int index) {
    if (parent_) std::erase(parent_->children, this);
    parent_ = parent;
    name_ = std::move(name);
    index_ = index;
    if (parent_) parent_->children.push_back(this);
    if (widget_) {
        widget_->setParent(parent_ ? parent_->containerWidget() : nullptr);
        relayout();
        widget_->setVisible(visible_);
    } else {
        relayout();
    }
}

void Control::setVisible(bool v) {
    const bool changed = visible_ != v;
    visible_ = v;
    if (widget_)
        widget_->setVisible(v);
    else if (changed)
        repaintLook();
}

void Control::setEnabled(bool e) {
    enabled_ = e;
    if (widget_) widget_->setEnabled(e);
}

// Colours are written on every display of a question; only a real change repaints.
void Control::setForeColor(int64_t c) {
    if (c == foreColor_) return;
    foreColor_ = c;
    applyLook();
}

void Control::setBackColor(int64_t c) {
    if (c == backColor_) return;
    backColor_ = c;
    applyLook();
}

void Control::setBackStyle(int s) {
    backStyle_ = s;
    applyLook();
}

void Control::setFont(const QFont& f) {
    font_ = f;
    if (widget_) widget_->setFont(f);
    applyLook();
}

void Control::attach(QWidget* w) {
    widget_ = w;
    if (parent_) w->setParent(parent_->containerWidget());
    w->setFont(font_);
    w->setAttribute(Qt::WA_InputMethodEnabled, false);
    relayout();
    w->setVisible(visible_);
}

void Control::copyDesignTo(Control& other) const {
    other.tag = tag;
    other.foreColor_ = foreColor_;
    other.backColor_ = backColor_;
    other.backStyle_ = backStyle_;
    other.enabled_ = enabled_;
    other.setFont(font_);
    if (hasGeometry()) other.move(left_, top_, width_, height_);
    other.setVisible(false);  // a new array element is hidden until the window shows it
    other.applyLook();
}

void Control::fire(const std::function<void()>& f) {
    if (f) Form::guard(f);
}

namespace {

// The windowless control of the container under the point (container pixels), the one made
// last first, as it is drawn over the others.
Control* windowlessControlAt(const Container* container, QPoint at) {
    if (!container) return nullptr;
    for (auto it = container->children.rbegin(); it != container->children.rend(); ++it) {
        Control* c = *it;
        if (c->windowless() && c->visible() && c->pixelRect().contains(at)) return c;
    }
    return nullptr;
}

class MouseRouter : public QObject {
public:
    MouseRouter(QWidget* w, Control* c) : QObject(w), control_(c), container_(dynamic_cast<Container*>(c)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseMove: {
                auto* m = static_cast<QMouseEvent*>(e);
                const Target t = targetAt(m->position().toPoint());
                if (t.control->onMouseMove) {
                    auto f = t.control->onMouseMove;
                    int b = buttonMask(m->buttons()), s = shiftMask(m->modifiers());
                    double x = toTwips(t.at.x()), y = toTwips(t.at.y());
                    Form::guard([&] { f(b, s, x, y); });
                }
                break;
            }
            case QEvent::MouseButtonPress: {
                auto* m = static_cast<QMouseEvent*>(e);
                const Target t = targetAt(m->position().toPoint());
                if (t.control->onMouseDown) {
                    auto f = t.control->onMouseDown;
                    int b = buttonMask(m->buttons()), s = shiftMask(m->modifiers());
                    double x = toTwips(t.at.x()), y = toTwips(t.at.y());
                    Form::guard([&] { f(b, s, x, y); });
                }
                pressed_ = m->button() == Qt::LeftButton ? t.control : nullptr;
                break;
            }
            case QEvent::MouseButtonRelease: {
                auto* m = static_cast<QMouseEvent*>(e);
                const QPoint at = m->position().toPoint();
                bool inside = static_cast<QWidget*>(parent())->rect().contains(at);
                // A click is a press and a release over the same control.
                Control* target = inside ? targetAt(at).control : nullptr;
                if (pressed_ && target == pressed_ && m->button() == Qt::LeftButton && target->onClick) {
                    auto f = target->onClick;
                    Form::guard(f);
                }
                pressed_ = nullptr;
                break;
            }
            case QEvent::MouseButtonDblClick: {
                auto* m = static_cast<QMouseEvent*>(e);
                Control* target = targetAt(m->position().toPoint()).control;
                if (target->onDblClick) {
                    auto f = target->onDblClick;
                    Form::guard(f);
                }
                break;
            }
            default:
                return false;
        }
        // The pointer's events belong to the control under it; they never reach the window
        // behind (the menu tells "over an entry" from "over the background" by this).
        return true;
    }

private:
    struct Target {
        Control* control;
        QPoint at;  // in the target's own pixels
    };
    Target targetAt(QPoint at) const {
        if (Control* c = windowlessControlAt(container_, at)) return {c, at - c->pixelRect().topLeft()};
        return {control_, at};
    }

    Control* control_;
    const Container* container_;
    // The control the left button went down on: only compared with the one under the release.
    const Control* pressed_ = nullptr;
};

}  // namespace

void installMouseEvents(QWidget* widget, Control* control) {
    widget->setMouseTracking(true);
    widget->installEventFilter(new MouseRouter(widget, control));
}

void paintWindowlessControls(QPainter& painter, const Container& container, const QRect& area) {
    for (Control* c : container.children) {
        if (!c->windowless() || !c->visible()) continue;
        const QRect r = c->pixelRect();
        if (!r.intersects(area)) continue;
        painter.save();
        painter.translate(r.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), r.size()));
        c->paintWindowless(painter);
        painter.restore();
    }
}

}  // namespace forms
