// The controls over Qt widgets. Labels, frames, shapes and check boxes paint themselves so that
// texts sit as they did in the system's fonts and transparent backgrounds stay transparent.
#include "forms/controls.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include "forms/form.h"
#include "runtime/error.h"
#include "text_painter.h"

namespace forms {

using ole::Variant;

std::string displayLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

static QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// ---------------------------------------------------------------- Label

namespace {
// A widget drawn by its control; a container's windowless controls are drawn over it.
class PaintedWidget : public QWidget {
public:
    PaintedWidget(std::function<void(QPainter&, QWidget*)> painter, const Container* windowlessHost = nullptr)
        : painter_(std::move(painter)), host_(windowlessHost) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.save();
        painter_(p, this);
        p.restore();
        if (host_) paintWindowlessControls(p, *host_, e->rect());
    }

private:
    std::function<void(QPainter&, QWidget*)> painter_;
    const Container* host_;
};
}  // namespace

const ole::MemberTable& Label::memberTable() {
    static const ole::MemberTable table = ole::MemberTable(&Control::memberTable())
                                              .property<Label>(
                                                  "Caption", 10,
                                                  [](Label& c, std::vector<Variant>&) { return Variant(c.caption_); },
                                                  [](Label& c, std::vector<Variant>& a) { c.setCaption(a.back().toText()); });
    return table;
}

Label::Label(Container* parent, std::string name, int index, bool windowless)
    : Control(parent, std::move(name), index) {
    backStyle_ = 0;
    foreColor_ = kSystemWindowText;
    if (windowless) {
        makeWindowless();
    } else {
        auto* w = new PaintedWidget([this](QPainter& p, QWidget* self) { paint(p, self->rect()); });
        attach(w);
        installMouseEvents(w, this);
    }
    useMembers(memberTable());
}

void Label::paint(QPainter& p, QRect area) const {
    if (backStyle_ == 1) p.fillRect(area, colorFromNumber(backColor_));
    if (borderStyle_ == 1) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(0, 0, 0));
        p.drawRect(area.adjusted(0, 0, -1, -1));
        area = area.adjusted(1, 1, -1, -1);
    }
    paintText(p, area, qs(displayLines(caption_)), font_, colorFromNumber(foreColor_), alignment, wordWrap_);
}

void Label::paintWindowless(QPainter& painter) {
    paint(painter, QRect(QPoint(0, 0), pixelRect().size()));
}

void Label::setCaption(std::string c) {
    caption_ = std::move(c);
    fit();
    repaintLook();
}

void Label::setAlignment(Align a) {
    alignment = a;
    repaintLook();
}

void Label::setWordWrap(bool w) {
    wordWrap_ = w;
    fit();
    repaintLook();
}

void Label::setBorderStyle(int style) {
    borderStyle_ = style;
    repaintLook();
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    fit();
}

void Label::fit() {
    if (!autoSize_) return;
    QSize s = textSize(qs(displayLines(caption_)), font_);
    width_ = toTwips(s.width() + 1);
    height_ = toTwips(s.height());
    relayout();
}

void Label::applyLook() {
    fit();
    repaintLook();
}

std::unique_ptr<Control> Label::cloneAs(int newIndex) const {
    auto c = std::make_unique<Label>(parent_, name_, newIndex, windowless_);
    copyDesignTo(*c);
    c->alignment = alignment;
    c->wordWrap_ = wordWrap_;
    c->autoSize_ = autoSize_;
    c->borderStyle_ = borderStyle_;
    c->setCaption(caption_);
    return c;
}

// ---------------------------------------------------------------- Frame

Frame::Frame(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {
    backColor_ = kSystemButtonFace;
    foreColor_ = kSystemWindowText;
    auto* w = new PaintedWidget([this](QPainter& p, QWidget* self) {
        p.fillRect(self->rect(), colorFromNumber(backColor_));
        if (borderStyle_ == 0) return;
        const int lh = lineHeightOf(font_);
        QRect box = self->rect().adjusted(0, caption_.empty() ? 0 : lh / 2, -1, -1);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(208, 208, 191));
        p.drawRect(box);
        if (!caption_.empty()) {
            QSize s = textSize(qs(caption_), font_);
            QRect cap(8, 0, s.width() + 4, lh);
            p.fillRect(cap, colorFromNumber(backColor_));
            paintText(p, cap.adjusted(2, 0, 0, 0), qs(caption_), font_, colorFromNumber(foreColor_), Align::Left,
                      false);
        }
    }, this);
    attach(w);
    installMouseEvents(w, this);
}

void Frame::setCaption(std::string c) {
    caption_ = std::move(c);
    if (widget_) widget_->update();
}

void Frame::setBorderStyle(int s) {
    borderStyle_ = s;
    if (widget_) widget_->update();
}

void Frame::applyLook() {
    if (widget_) widget_->update();
}

std::unique_ptr<Control> Frame::cloneAs(int newIndex) const {
    auto c = std::make_unique<Frame>(parent_, name_, newIndex);
    copyDesignTo(*c);
    c->caption_ = caption_;
    c->borderStyle_ = borderStyle_;
    return c;
}

// ---------------------------------------------------------------- PictureBox

PictureBox::PictureBox(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {
    auto* w = new PaintedWidget([this](QPainter& p, QWidget* self) {
        p.fillRect(self->rect(), colorFromNumber(backColor_));
        if (borderStyle_ != 0) {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QColor(128, 128, 128));
            p.drawRect(self->rect().adjusted(0, 0, -1, -1));
        }
    }, this);
    attach(w);
    installMouseEvents(w, this);
}

void PictureBox::setBorderStyle(int s) {
    borderStyle_ = s;
    if (widget_) widget_->update();
}

// The inner size in twips: the box's own size less its border, one pixel each side.
double PictureBox::scaleHeight() const {
    return height() - (borderStyle_ ? 2 * twipsPerPixel() : 0);
}
double PictureBox::scaleWidth() const {
    return width() - (borderStyle_ ? 2 * twipsPerPixel() : 0);
}

void PictureBox::setScaleTop(double t) {
    scaleTop_ = t;
    for (Control* c : children) c->relayout();
}

void PictureBox::applyLook() {
    if (widget_) widget_->update();
}

std::unique_ptr<Control> PictureBox::cloneAs(int newIndex) const {
    auto c = std::make_unique<PictureBox>(parent_, name_, newIndex);
    copyDesignTo(*c);
    c->borderStyle_ = borderStyle_;
    return c;
}

// ---------------------------------------------------------------- Shape

Shape::Shape(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {
    backStyle_ = 0;
    backColor_ = rgb(255, 255, 255);
    auto* w = new PaintedWidget([this](QPainter& p, QWidget* self) {
        const double inset = borderStyle_ ? borderWidth_ / 2.0 : 0.0;
        // A shape drawn as large as its container can come out a pixel larger when both are
        // scaled and rounded apart; its border then follows the container's edge, so a framed
        // box keeps all four edges at every size.
        QRect box = self->rect();
        if (QWidget* host = self->parentWidget()) {
            const QRect inHost = QRect(QPoint(0, 0), host->size()).translated(-self->pos());
            const QRect kept = box.intersected(inHost);
            if (!kept.isEmpty() && box.width() - kept.width() <= 2 && box.height() - kept.height() <= 2) box = kept;
        }
        QRectF r = QRectF(box).adjusted(inset, inset, -inset, -inset);
        QPainterPath path;
        if (kind_ == ShapeKind::RoundedRectangle) {
            double radius = std::min(r.width(), r.height()) / 4.0;
            path.addRoundedRect(r, radius, radius);
        } else if (kind_ == ShapeKind::Oval || kind_ == ShapeKind::Circle) {
            path.addEllipse(r);
        } else {
            p.setRenderHint(QPainter::Antialiasing, false);
            path.addRect(r);
        }
        if (backStyle_ == 1) p.fillPath(path, colorFromNumber(backColor_));
        static constexpr Qt::BrushStyle kFills[] = {Qt::SolidPattern,  Qt::NoBrush,      Qt::HorPattern,
                                                    Qt::VerPattern,    Qt::BDiagPattern, Qt::FDiagPattern,
                                                    Qt::CrossPattern,  Qt::DiagCrossPattern};
        if (fillStyle_ >= 0 && fillStyle_ < 8 && fillStyle_ != 1)
            p.fillPath(path, QBrush(colorFromNumber(fillColor_), kFills[fillStyle_]));
        if (borderStyle_ == 0) return;
        p.setPen(QPen(colorFromNumber(borderColor_), borderWidth_));
        p.drawPath(path);
    });
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    attach(w);
}

void Shape::setKind(ShapeKind k) {
    kind_ = k;
    if (widget_) widget_->update();
}

void Shape::setBorderColor(int64_t c) {
    borderColor_ = c;
    if (widget_) widget_->update();
}

void Shape::setBorderStyle(int style) {
    borderStyle_ = style;
    if (widget_) widget_->update();
}

void Shape::setBorderWidth(int pixels) {
    borderWidth_ = pixels;
    if (widget_) widget_->update();
}

void Shape::setFillStyle(int style) {
    fillStyle_ = style;
    if (widget_) widget_->update();
}

void Shape::setFillColor(int64_t c) {
    fillColor_ = c;
    if (widget_) widget_->update();
}

void Shape::applyLook() {
    if (widget_) widget_->update();
}

std::unique_ptr<Control> Shape::cloneAs(int newIndex) const {
    auto c = std::make_unique<Shape>(parent_, name_, newIndex);
    copyDesignTo(*c);
    c->kind_ = kind_;
    c->borderColor_ = borderColor_;
    c->borderStyle_ = borderStyle_;
    c->borderWidth_ = borderWidth_;
    c->fillStyle_ = fillStyle_;
    c->fillColor_ = fillColor_;
    return c;
}

// ---------------------------------------------------------------- TextBox

namespace {
class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QObject* owner, Control* c) : QObject(owner), control_(c) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !control_->onKeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Keys that move the caret or the focus, or delete after the caret, type no character:
        // they never reach the key-press event, in any box.
        if (k->key() == Qt::Key_Delete || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return false;
        int ascii = 0;
        if (k->key() == Qt::Key_Backspace)
            ascii = 8;
        else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            ascii = 13;
        else if (k->key() == Qt::Key_Escape)
            ascii = 27;
        else if (!k->text().isEmpty())
            ascii = k->text().at(0).unicode();
        if (ascii == 0) return false;
        int original = ascii;
        auto f = control_->onKeyPress;
        Form::guard([&] { f(ascii); });
        if (ascii == 0) return true;  // the handler discarded the character
        return ascii != original;
    }

private:
    Control* control_;
};
}  // namespace

const ole::MemberTable& TextBox::memberTable() {
    static const ole::MemberTable table = ole::MemberTable(&Control::memberTable())
                                              .property<TextBox>(
                                                  "Text", 10,
                                                  [](TextBox& c, std::vector<Variant>&) { return Variant(c.text()); },
                                                  [](TextBox& c, std::vector<Variant>& a) { c.setText(a.back().toText()); });
    return table;
}

TextBox::TextBox(Container* parent, std::string name, int index, bool multiLine)
    : Control(parent, std::move(name), index), multiLine_(multiLine) {
    backColor_ = rgb(255, 255, 255);
    QWidget* w;
    if (multiLine_) {
        plain_ = new QPlainTextEdit;
        plain_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        QObject::connect(plain_, &QPlainTextEdit::textChanged, [this] { fire(onChange); });
        w = plain_;
    } else {
        line_ = new QLineEdit;
        QObject::connect(line_, &QLineEdit::textChanged, [this] { fire(onChange); });
        w = line_;
    }
    attach(w);
    // Typed text may need an input method; only text boxes accept one.
    w->setAttribute(Qt::WA_InputMethodEnabled, true);
    w->installEventFilter(new KeyPressFilter(w, this));
    applyLook();
    useMembers(memberTable());
}

std::string TextBox::text() const {
    return (multiLine_ ? plain_->toPlainText() : line_->text()).toStdString();
}

void TextBox::setText(const std::string& t) {
    if (multiLine_)
        plain_->setPlainText(qs(displayLines(t)));
    else
        line_->setText(qs(t));
}

void TextBox::setLocked(bool l) {
    locked_ = l;
    if (multiLine_)
        plain_->setReadOnly(l);
    else
        line_->setReadOnly(l);
}

void TextBox::setAlignment(Align a) {
    align_ = a;
    if (line_)
        line_->setAlignment(a == Align::Center ? Qt::AlignHCenter : a == Align::Right ? Qt::AlignRight : Qt::AlignLeft);
}

void TextBox::setBorderStyle(int s) {
    borderStyle_ = s;
    applyLook();
}

void TextBox::applyLook() {
    if (!widget_) return;
    QColor fg = colorFromNumber(foreColor_), bg = colorFromNumber(backColor_);
    QString css =
        QStringLiteral("color: %1; background: %2; %3")
            .arg(fg.name(), bg.name(),
                 borderStyle_ == 0 ? QStringLiteral("border: none;") : QStringLiteral("border: 1px solid #7f9db9;"));
    widget_->setStyleSheet(css);
    // Disabled text boxes keep their own colours, as the system's read-only boxes do.
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::Disabled, QPalette::Text, fg);
    pal.setColor(QPalette::Disabled, QPalette::Base, bg);
    widget_->setPalette(pal);
}

std::unique_ptr<Control> TextBox::cloneAs(int newIndex) const {
    auto c = std::make_unique<TextBox>(parent_, name_, newIndex, multiLine_);
    copyDesignTo(*c);
    c->setAlignment(align_);
    c->setLocked(locked_);
    c->setBorderStyle(borderStyle_);
    c->setText(text());
    return c;
}

// ---------------------------------------------------------------- ListBox

ListBox::ListBox(Container* parent, std::string name, int index)
    : Control(parent, std::move(name), index), list_(new QListWidget) {
    attach(list_);
    QObject::connect(list_, &QListWidget::itemClicked, [this] { fire(onClick); });
}

void ListBox::addItem(const std::string& text) {
    list_->addItem(qs(text));
}
int ListBox::listCount() const {
    return list_->count();
}
std::string ListBox::list(int index) const {
    if (index < 0 || index >= list_->count()) return {};
    return list_->item(index)->text().toStdString();
}
void ListBox::clear() {
    list_->clear();
}

std::unique_ptr<Control> ListBox::cloneAs(int newIndex) const {
    auto c = std::make_unique<ListBox>(parent_, name_, newIndex);
    copyDesignTo(*c);
    return c;
}

// ---------------------------------------------------------------- CheckBox

class CheckBoxWidget : public QWidget {
public:
    explicit CheckBoxWidget(CheckBox* owner) : owner_(owner) { setFocusPolicy(Qt::NoFocus); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), colorFromNumber(owner_->backColor()));
        const int lh = lineHeightOf(owner_->font());
        const int box = 13;
        int y = (height() - box) / 2;
        QRect r(0, y, box - 1, box - 1);
        p.fillRect(r, Qt::white);
        p.setPen(QColor(28, 81, 128));
        p.drawRect(r);
        if (owner_->value() != 0) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(owner_->value() == 2 ? QColor(128, 128, 128) : QColor(33, 161, 33), 2));
            p.drawLine(QPointF(r.left() + 3, r.top() + 6.5), QPointF(r.left() + 5.5, r.top() + 9));
            p.drawLine(QPointF(r.left() + 5.5, r.top() + 9), QPointF(r.left() + 10, r.top() + 3));
        }
        QRect text(box + 4, (height() - lh) / 2, width() - box - 4, lh);
        paintText(p, text, QString::fromUtf8(owner_->caption().c_str()), owner_->font(),
                  colorFromNumber(owner_->foreColor()), Align::Left, false);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && isEnabled())
            owner_->setValue(owner_->value() == 0 ? 1 : 0);
    }

private:
    CheckBox* owner_;
};

const ole::MemberTable& CheckBox::memberTable() {
    static const ole::MemberTable table = ole::MemberTable(&Control::memberTable())
                                              .property<CheckBox>(
                                                  "Value", 10,
                                                  [](CheckBox& c, std::vector<Variant>&) { return Variant(static_cast<int16_t>(c.value_)); },
                                                  [](CheckBox& c, std::vector<Variant>& a) { c.setValue(a.back().toInt16()); });
    return table;
}

CheckBox::CheckBox(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {
    attach(new CheckBoxWidget(this));
    useMembers(memberTable());
}

void CheckBox::setValue(int v) {
    if (v < 0 || v > 2) rt::raise(rt::kInvalidPropertyValue);
    if (v == value_) return;
    value_ = v;
    if (widget_) widget_->update();
    fire(onClick);
}

void CheckBox::setCaption(std::string c) {
    caption_ = std::move(c);
    if (widget_) widget_->update();
}

void CheckBox::applyLook() {
    if (widget_) widget_->update();
}

std::unique_ptr<Control> CheckBox::cloneAs(int newIndex) const {
    auto c = std::make_unique<CheckBox>(parent_, name_, newIndex);
    copyDesignTo(*c);
    c->caption_ = caption_;
    return c;
}

// ---------------------------------------------------------------- VScrollBar

VScrollBar::VScrollBar(Container* parent, std::string name, int index)
    : Control(parent, std::move(name), index), bar_(new QScrollBar(Qt::Vertical)) {
    attach(bar_);
    bar_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(bar_, &QScrollBar::valueChanged, [this] {
        if (bar_->isSliderDown())
            fire(onScroll);
        else
            fire(onChange);
    });
    QObject::connect(bar_, &QScrollBar::sliderReleased, [this] { fire(onChange); });
}

int32_t VScrollBar::min() const {
    return bar_->minimum();
}
int32_t VScrollBar::max() const {
    return bar_->maximum();
}
int32_t VScrollBar::value() const {
    return bar_->value();
}
void VScrollBar::setMin(int32_t v) {
    bar_->setMinimum(v);
}
void VScrollBar::setMax(int32_t v) {
    bar_->setMaximum(v);
}
void VScrollBar::setValue(int32_t v) {
    if (v < bar_->minimum() || v > bar_->maximum()) rt::raise(rt::kInvalidPropertyValue);
    bar_->setValue(v);
}
void VScrollBar::setSmallChange(int32_t v) {
    bar_->setSingleStep(v);
}
void VScrollBar::setLargeChange(int32_t v) {
    bar_->setPageStep(v);
}

std::unique_ptr<Control> VScrollBar::cloneAs(int newIndex) const {
    auto c = std::make_unique<VScrollBar>(parent_, name_, newIndex);
    copyDesignTo(*c);
    return c;
}

// ---------------------------------------------------------------- Timer

Timer::Timer(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void Timer::setTimerEnabled(bool on) {
    timerEnabled_ = on;
    if (on && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

void Timer::setInterval(int ms) {
    interval_ = ms;
    setTimerEnabled(timerEnabled_);
}

void Timer::tick() {
    fire(onTimer);
}

std::unique_ptr<Control> Timer::cloneAs(int newIndex) const {
    auto c = std::make_unique<Timer>(parent_, name_, newIndex);
    c->interval_ = interval_;
    return c;
}

// ---------------------------------------------------------------- Image

class ImageWidget : public QWidget {
public:
    explicit ImageWidget(Image* owner) : owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (owner_->image_.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (owner_->stretch_)
            p.drawImage(rect(), owner_->image_);
        else
            p.drawImage(0, 0, owner_->image_);
    }

private:
    Image* owner_;
};

Image::Image(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {
    auto* w = new ImageWidget(this);
    attach(w);
    installMouseEvents(w, this);
}

void Image::setPicture(const QImage& image) {
    image_ = image;
    if (!stretch_ && !image_.isNull()) {
        width_ = toTwips(image_.width());
        height_ = toTwips(image_.height());
        relayout();
    }
    if (widget_) widget_->update();
}

void Image::clearPicture() {
    image_ = QImage();
    if (widget_) widget_->update();
}

void Image::setStretch(bool s) {
    stretch_ = s;
    if (widget_) widget_->update();
}

std::unique_ptr<Control> Image::cloneAs(int newIndex) const {
    auto c = std::make_unique<Image>(parent_, name_, newIndex);
    copyDesignTo(*c);
    c->stretch_ = stretch_;
    c->image_ = image_;
    return c;
}

// ---------------------------------------------------------------- CommandButton

const ole::MemberTable& CommandButton::memberTable() {
    static const ole::MemberTable table = ole::MemberTable(&Control::memberTable())
                                              .property<CommandButton>(
                                                  "Caption", 10,
                                                  [](CommandButton& c, std::vector<Variant>&) { return Variant(c.caption()); },
                                                  [](CommandButton& c, std::vector<Variant>& a) { c.setCaption(a.back().toText()); });
    return table;
}

CommandButton::CommandButton(Container* parent, std::string name, int index)
    : Control(parent, std::move(name), index), button_(new QPushButton) {
    attach(button_);
    button_->setFocusPolicy(Qt::ClickFocus);
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, [this] { fire(onClick); });
    useMembers(memberTable());
}

void CommandButton::setCaption(const std::string& c) {
    button_->setText(qs(c));
}

void CommandButton::applyLook() {
    QPalette pal = button_->palette();
    pal.setColor(QPalette::ButtonText, colorFromNumber(foreColor_));
    button_->setPalette(pal);
}
std::string CommandButton::caption() const {
    return button_->text().toStdString();
}

std::unique_ptr<Control> CommandButton::cloneAs(int newIndex) const {
    auto c = std::make_unique<CommandButton>(parent_, name_, newIndex);
    copyDesignTo(*c);
    c->setCaption(caption());
    return c;
}

// ---------------------------------------------------------------- ListView

class ListView::Data : public ListViewData {
public:
    explicit Data(ListView* owner) : owner_(owner) {}
    void changed() override {
        owner_->dirty_ = true;
        if (owner_->tree_ && owner_->tree_->isVisible()) owner_->refresh();
    }

private:
    ListView* owner_;
};

ListView::ListView(Container* parent, std::string name, int index)
    : Control(parent, std::move(name), index), data_(std::make_shared<Data>(this)) {
    // The list's own members (ListItems, ColumnHeaders) answer for the control.
    addProperty("ListItems", 40, [this](std::vector<Variant>&) { return data_->get("ListItems"); });
    addProperty("ColumnHeaders", 41, [this](std::vector<Variant>&) { return data_->get("ColumnHeaders"); });
}

// Space on the current row of a list whose ticks follow the click event is a click on that row,
// as in any list with tick boxes; a resized view fits its first column again.
class ListView::ListKeys : public QObject {
public:
    ListKeys(QObject* owner, ListView* list) : QObject(owner), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize && watched != list_->tree_) {
            list_->fitFirstColumn();
            return false;
        }
        if (e->type() != QEvent::KeyPress || watched != list_->tree_) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Space || !list_->checkboxes_ || !list_->ticksByClickEvent_) return false;
        QTreeWidgetItem* current = list_->tree_->currentItem();
        list_->clickRow(current ? list_->tree_->indexOfTopLevelItem(current) : -1);
        return true;
    }

private:
    ListView* list_;
};

void ListView::clickRow(int row) {
    for (size_t i = 0; i < data_->itemCount(); ++i) {
        refreshing_ = true;
        data_->item(i)->setSelected(static_cast<int>(i) == row);
        refreshing_ = false;
    }
    fire(onClick);
}

void ListView::fitFirstColumn() {
    // A first column as wide as the whole list reaches under the list's frame and would show a
    // scroll bar that hides nothing: it is narrowed to the view unless its texts need the room.
    if (!tree_ || data_->headerCount() == 0) return;
    int others = 0;
    for (size_t i = 1; i < data_->headerCount(); ++i) others += toPixels(data_->header(i).width);
    const int wanted = toPixels(data_->header(0).width);
    const int room = tree_->viewport()->width() - others;
    const int width =
        wanted > room ? std::max(room, static_cast<QAbstractItemView*>(tree_)->sizeHintForColumn(0)) : wanted;
    if (tree_->columnWidth(0) != width) tree_->setColumnWidth(0, width);
}

QTreeWidget* ListView::tree() const {
    if (tree_) return tree_;
    auto* self = const_cast<ListView*>(this);
    tree_ = new QTreeWidget;
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setHeaderHidden(hideColumnHeaders_);
    tree_->setEnabled(enabled_);
    self->attach(tree_);
    QObject::connect(tree_, &QTreeWidget::itemChanged, [self](QTreeWidgetItem* item, int) {
        if (self->refreshing_ || !self->checkboxes_) return;
        int row = self->tree_->indexOfTopLevelItem(item);
        if (row >= 0 && static_cast<size_t>(row) < self->data_->itemCount()) {
            bool on = item->checkState(0) == Qt::Checked;
            auto& it = self->data_->item(static_cast<size_t>(row));
            if (it->checked() != on) {
                self->refreshing_ = true;
                it->setChecked(on);
                self->refreshing_ = false;
            }
        }
    });
    QObject::connect(tree_, &QTreeWidget::itemClicked,
                     [self](QTreeWidgetItem* item, int) { self->clickRow(self->tree_->indexOfTopLevelItem(item)); });
    tree_->installEventFilter(new ListKeys(tree_, self));
    tree_->viewport()->installEventFilter(new ListKeys(tree_, self));
    self->dirty_ = true;
    self->refresh();
    return tree_;
}

QWidget* ListView::widget() const {
    return tree();
}

void ListView::setVisible(bool visible) {
    if (visible) tree();
    Control::setVisible(visible);
}

ListView::~ListView() = default;

ListViewData& ListView::data() {
    return *data_;
}
std::shared_ptr<ListViewData> ListView::dataObject() const {
    return data_;
}

void ListView::setCheckboxes(bool on) {
    checkboxes_ = on;
    dirty_ = true;
    refresh();
}

void ListView::setTicksByClickEvent(bool on) {
    ticksByClickEvent_ = on;
    dirty_ = true;
    refresh();
}

void ListView::setHideColumnHeaders(bool hide) {
    hideColumnHeaders_ = hide;
    if (tree_) tree_->setHeaderHidden(hide);
}

int ListView::selectedIndex() const {
    for (size_t i = 0; i < data_->itemCount(); ++i)
        if (data_->item(i)->selected()) return static_cast<int>(i);
    return -1;
}

void ListView::refresh() {
    // Without its widget yet, the list stays marked: the widget is filled when it is made.
    if (refreshing_ || !dirty_ || !tree_) return;
    refreshing_ = true;
    const int columns = std::max<int>(1, static_cast<int>(data_->headerCount()));
    tree_->setColumnCount(columns);
    QStringList labels;
    for (size_t i = 0; i < data_->headerCount(); ++i) labels << qs(data_->header(i).text);
    tree_->setHeaderLabels(labels);
    for (size_t i = 0; i < data_->headerCount(); ++i)
        tree_->setColumnWidth(static_cast<int>(i), toPixels(data_->header(i).width));
    while (tree_->topLevelItemCount() > static_cast<int>(data_->itemCount()))
        delete tree_->takeTopLevelItem(tree_->topLevelItemCount() - 1);
    for (size_t i = 0; i < data_->itemCount(); ++i) {
        QTreeWidgetItem* row = tree_->topLevelItem(static_cast<int>(i));
        if (!row) {
            row = new QTreeWidgetItem;
            tree_->addTopLevelItem(row);
        }
        const auto& item = data_->item(i);
        row->setText(0, qs(item->text()));
        for (int c = 1; c < columns; ++c) row->setText(c, qs(item->subItem(c)));
        if (ticksByClickEvent_) row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
        if (checkboxes_)
            row->setCheckState(0, item->checked() ? Qt::Checked : Qt::Unchecked);
        else
            row->setData(0, Qt::CheckStateRole, QVariant());
        row->setSelected(item->selected());
    }
    fitFirstColumn();
    dirty_ = false;
    refreshing_ = false;
}

std::unique_ptr<Control> ListView::cloneAs(int newIndex) const {
    auto c = std::make_unique<ListView>(parent_, name_, newIndex);
    copyDesignTo(*c);
    return c;
}

}  // namespace forms
