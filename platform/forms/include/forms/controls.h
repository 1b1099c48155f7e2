// The controls the system's windows are made of.
#pragma once

#include <QImage>
#include <QTimer>

#include "forms/control.h"
#include "forms/list_view_data.h"

class QLineEdit;
class QPlainTextEdit;
class QListWidget;
class QScrollBar;
class QPushButton;
class QTreeWidget;

namespace forms {

enum class Align { Left = 0, Right = 1, Center = 2 };

/// Converts the system's line breaks for display: a carriage return alone or with its line
/// feed breaks the line.
std::string displayLines(const std::string& text);

class Label : public Control {
public:
    /// A windowless label is drawn by its container (see Control::windowless); its clones are
    /// windowless too.
    Label(Container* parent, std::string name, int index = -1, bool windowless = false);
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    Align alignment = Align::Left;
    void setAlignment(Align a);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool w);
    /// Sizes the label to its text (auto-size on).
    void setAutoSize(bool on);
    bool autoSize() const { return autoSize_; }
    /// 0 none, 1 fixed single line.
    void setBorderStyle(int style);
    int borderStyle() const { return borderStyle_; }
    std::unique_ptr<Control> cloneAs(int newIndex) const override;

    void paintWindowless(QPainter& painter) override;

protected:
    static const ole::MemberTable& memberTable();

protected:
    void applyLook() override;

private:
    void fit();
    void paint(QPainter& painter, QRect area) const;
    std::string caption_;
    bool wordWrap_ = false, autoSize_ = false;
    int borderStyle_ = 0;
};

/// A frame: a caption and an etched border, or a borderless panel.
class Frame : public Control, public Container {
public:
    Frame(Container* parent, std::string name, int index = -1);
    void setCaption(std::string caption);
    const std::string& caption() const { return caption_; }
    /// 0 none, 1 single.
    void setBorderStyle(int style);
    QWidget* containerWidget() const override { return widget(); }
    Form* owningForm() override { return form(); }
    std::unique_ptr<Control> cloneAs(int newIndex) const override;

protected:
    void applyLook() override;

private:
    std::string caption_;
    int borderStyle_ = 1;
};

/// A picture box: a container with a back colour, a border and a vertical scale origin.
class PictureBox : public Control, public Container {
public:
    PictureBox(Container* parent, std::string name, int index = -1);
    QWidget* containerWidget() const override { return widget(); }
    Form* owningForm() override { return form(); }
    void setBorderStyle(int style);
    /// The inner height in the box's scale units (twips) and the scale origin: children
    /// placed at y appear at y - ScaleTop.
    double scaleHeight() const;
    double scaleWidth() const;
    double scaleTop() const override { return scaleTop_; }
    void setScaleTop(double top);
    std::unique_ptr<Control> cloneAs(int newIndex) const override;

protected:
    void applyLook() override;

private:
    double scaleTop_ = 0;
    int borderStyle_ = 1;
};

enum class ShapeKind { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4 };

class Shape : public Control {
public:
    Shape(Container* parent, std::string name, int index = -1);
    ShapeKind kind() const { return kind_; }
    void setKind(ShapeKind k);
    int64_t borderColor() const { return borderColor_; }
    void setBorderColor(int64_t c);
    /// 0 no border, 1 solid.
    void setBorderStyle(int style);
    void setBorderWidth(int pixels);
    /// 0 solid, 1 transparent (the default), 2 horizontal lines, 3 vertical lines, 4 upward
    /// diagonals, 5 downward diagonals, 6 cross, 7 diagonal cross; drawn in the fill colour.
    void setFillStyle(int style);
    void setFillColor(int64_t c);
    std::unique_ptr<Control> cloneAs(int newIndex) const override;

protected:
    void applyLook() override;

private:
    ShapeKind kind_ = ShapeKind::Rectangle;
    int fillStyle_ = 1;
    int64_t fillColor_ = 0;
    int64_t borderColor_ = 0;
    int borderStyle_ = 1;
    int borderWidth_ = 1;
};

class TextBox : public Control {
public:
    TextBox(Container* parent, std::string name, int index = -1, bool multiLine = false);
    std::string text() const;
    void setText(const std::string& text);
    void setLocked(bool locked);
    void setAlignment(Align a);
    void setBorderStyle(int style);
    std::unique_ptr<Control> cloneAs(int newIndex) const override;

protected:
    static const ole::MemberTable& memberTable();

protected:
    void applyLook() override;

private:
    bool multiLine_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    Align align_ = Align::Left;
    bool locked_ = false;
    int borderStyle_ = 1;
};

class ListBox : public Control {
public:
    ListBox(Container* parent, std::string name, int index = -1);
    void addItem(const std::string& text);
    int listCount() const;
    std::string list(int index) const;
    void clear();
    std::unique_ptr<Control> cloneAs(int newIndex) const override;

private:
    QListWidget* list_;
};

class CheckBox : public Control {
public:
    CheckBox(Container* parent, std::string name, int index = -1);
    /// 0 cleared, 1 ticked, 2 grey. Setting a new value fires the click event, as clicking does.
    int value() const { return value_; }
    void setValue(int v);
    void setCaption(std::string caption);
    const std::string& caption() const { return caption_; }
    std::unique_ptr<Control> cloneAs(int newIndex) const override;

protected:
    static const ole::MemberTable& memberTable();

protected:
    void applyLook() override;

private:
    friend class CheckBoxWidget;
    std::string caption_;
    int value_ = 0;
};

/// Vertical scroll bar. The range is 32-bit, so a long answer sheet can scroll to its end.
class VScrollBar : public Control {
public:
    VScrollBar(Container* parent, std::string name, int index = -1);
    int32_t min() const;
    int32_t max() const;
    int32_t value() const;
    void setMin(int32_t v);
    void setMax(int32_t v);
    void setValue(int32_t v);
    void setSmallChange(int32_t v);
    void setLargeChange(int32_t v);
    std::function<void()> onScroll;
    std::unique_ptr<Control> cloneAs(int newIndex) const override;

private:
    QScrollBar* bar_;
};

class Timer : public Control {
public:
    Timer(Container* parent, std::string name, int index = -1);
    bool hasGeometry() const override { return false; }
    void setVisible(bool) override {}
    bool timerEnabled() const { return timerEnabled_; }
    void setTimerEnabled(bool on);
    int interval() const { return interval_; }
    void setInterval(int ms);
    std::function<void()> onTimer;
    /// Runs one tick as the timer would (tests drive the countdown through this).
    void tick();
    std::unique_ptr<Control> cloneAs(int newIndex) const override;
    QWidget* widget() const override { return nullptr; }

private:
    QTimer timer_;
    bool timerEnabled_ = false;
    int interval_ = 0;
};

/// An image box; with stretch on, the picture is scaled to the box (aspect not kept).
class Image : public Control {
public:
    Image(Container* parent, std::string name, int index = -1);
    void setPicture(const QImage& image);
    void clearPicture();
    bool hasPicture() const { return !image_.isNull(); }
    const QImage& picture() const { return image_; }
    void setStretch(bool s);
    std::unique_ptr<Control> cloneAs(int newIndex) const override;

private:
    friend class ImageWidget;
    QImage image_;
    bool stretch_ = false;
};

/// The push button.
class CommandButton : public Control {
public:
    CommandButton(Container* parent, std::string name, int index = -1);
    void setCaption(const std::string& caption);
    std::string caption() const;
    std::unique_ptr<Control> cloneAs(int newIndex) const override;

protected:
    static const ole::MemberTable& memberTable();

protected:
    void applyLook() override;

private:
    QPushButton* button_;
};

/// The list view: the data side of ListViewData shown as a report with optional tick boxes.
class ListView : public Control {
public:
    ListView(Container* parent, std::string name, int index = -1);
    ~ListView() override;
    ListViewData& data();
    std::shared_ptr<ListViewData> dataObject() const;
    void setCheckboxes(bool on);
    /// A click on a row's tick box is then only a click on the row: the tick changes when the
    /// window's click event changes it, so that one click changes it once.
    void setTicksByClickEvent(bool on);
    void setHideColumnHeaders(bool hide);
    /// The row the learner last clicked (0-based), or -1.
    int selectedIndex() const;
    void refresh();
    std::unique_ptr<Control> cloneAs(int newIndex) const override;
    /// The list's widget, made when the list is first shown or asked for: a list that stays
    /// hidden (the exam screen's two question lists) never costs one.
    QWidget* widget() const override;
    void setVisible(bool visible) override;

private:
    class Data;
    class ListKeys;
    QTreeWidget* tree() const;
    /// A click on a row (-1: none): that row becomes the selected one and the click event runs.
    void clickRow(int row);
    void fitFirstColumn();
    std::shared_ptr<Data> data_;
    mutable QTreeWidget* tree_ = nullptr;
    bool hideColumnHeaders_ = false;
    bool checkboxes_ = false;
    bool ticksByClickEvent_ = false;
    bool refreshing_ = false;
    bool dirty_ = true;
};

}  // namespace forms
