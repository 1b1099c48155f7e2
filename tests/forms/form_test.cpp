// Windows of the forms layer: the end of the program inside nested modal windows, an unloaded
// window's timers, the way labels break and space their lines, list views that make their
// widget only once they show, and windowless labels, which their container draws and passes
// the pointer's clicks to.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>

#include "forms/controls.h"
#include "forms/form.h"
#include "text_painter.h"
#include "window_test_support.h"

namespace {

using namespace testing_helpers;

// A window that runs `onActivate` when it becomes active.
class ProbeForm : public forms::Form {
public:
    explicit ProbeForm(std::string name) : Form(std::move(name)) {}
    std::function<void()> onActivate;
    void Form_Activate() override {
        if (onActivate) onActivate();
    }
};

TEST(ProgramEnd, InsideNestedModalWindowsNothingOfTheCallersRunsAfterIt) {
    WindowTestScope scope;
    ProbeForm menu("Menu"), setup("Setup"), loading("Loading");
    bool afterSetup = false, afterLoading = false;
    menu.onActivate = [&] {
        setup.Show(1);
        afterSetup = true;
    };
    setup.onActivate = [&] {
        loading.Show(1);
        afterLoading = true;
    };
    loading.onActivate = [&] { forms::endProgram(); };
    menu.Show(0);
    // Every modal loop is left: the pump returns, and nothing after either modal show ran.
    pump(20);
    EXPECT_TRUE(forms::programEnded());
    EXPECT_EQ(scope.ends, 1);
    EXPECT_FALSE(afterLoading);
    EXPECT_FALSE(afterSetup);
    // Code that would wait for window events after the end does not go on either.
    EXPECT_THROW(forms::DoEvents(), forms::ProgramEnded);
}

TEST(ProgramEnd, ARunTimeErrorShowsItsBoxAndEndsWithoutThrowingPastTheGuard) {
    WindowTestScope scope;
    forms::Form::setErrorHandler(nullptr);  // the program's own convention: box, then end
    EXPECT_NO_THROW(forms::Form::guard([] { rt::raise(rt::kOverflow); }));
    ASSERT_EQ(scope.messages.size(), 1u);
    EXPECT_EQ(scope.messages[0].text.rfind("实时错误 '6':", 0), 0u);
    EXPECT_EQ(scope.messages[0].style, forms::vbCritical);
    EXPECT_EQ(scope.ends, 1);
    EXPECT_TRUE(forms::programEnded());
}

TEST(WhenPainted, RunsOnceAfterTheWindowIsPaintedAndNeverForOneUnloadedFirst) {
    WindowTestScope scope;
    ProbeForm shown("Shown"), unloaded("Unloaded"), hidden("Hidden");
    int shownRuns = 0, unloadedRuns = 0, hiddenRuns = 0;
    shown.whenPainted([&] { ++shownRuns; });
    unloaded.whenPainted([&] { ++unloadedRuns; });
    hidden.whenPainted([&] { ++hiddenRuns; });
    shown.Show(0);
    unloaded.Show(0);
    EXPECT_EQ(shownRuns, 0);  // not inside Show: the window is yet to be painted
    unloaded.Unload();
    pump();
    EXPECT_EQ(shownRuns, 1);
    shown.window()->repaint();
    pump();
    EXPECT_EQ(shownRuns, 1);
    EXPECT_EQ(unloadedRuns, 0);
    EXPECT_EQ(hiddenRuns, 0);  // never shown, never painted
}

TEST(UnloadedWindow, StopsItsTimersAndAHolderMakesAFreshOneNextTime) {
    WindowTestScope scope;
    struct Counting : ProbeForm {
        Counting() : ProbeForm("Counting") {
            Timer1 = add<forms::Timer>(this, "Timer1");
            Timer1->setInterval(1000);
            Timer1->setTimerEnabled(true);
        }
        forms::Timer* Timer1;
    };
    forms::FormInstance<Counting> counting;
    auto first = counting.get();
    first->Show(0);
    pump();
    ASSERT_TRUE(first->Timer1->timerEnabled());
    first->window()->close();  // the close box
    pump();
    EXPECT_TRUE(first->unloaded());
    EXPECT_FALSE(first->Timer1->timerEnabled());
    EXPECT_EQ(counting.loaded(), nullptr);  // reading it makes nothing
    auto second = counting.get();
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->loaded());
}

TEST(UnloadedWindow, LetsGoOfItsPicturesAndAFreshOneShowsThemAgain) {
    WindowTestScope scope;
    struct Pictured : ProbeForm {
        Pictured() : ProbeForm("Pictured") {
            Image1 = add<forms::Image>(this, "Image1");
            Image1->setStretch(true);
            Image1->move(0, 0, 1500, 1500);
            QImage picture(64, 64, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            Image1->setPicture(picture);
        }
        forms::Image* Image1;
    };
    forms::FormInstance<Pictured> pictured;
    auto first = pictured.get();
    first->Show(0);
    pump();
    ASSERT_TRUE(first->Image1->hasPicture());
    first->Unload();
    EXPECT_FALSE(first->Image1->hasPicture());
    EXPECT_TRUE(pictured.get()->Image1->hasPicture());
}

TEST(LabelText, ClosingPunctuationNeverStartsALineAndOpeningNeverEndsOne) {
    WindowTestScope scope;
    QFont font = forms::systemFont("宋体", 12);
    const QString text = QString::fromUtf8(
        "在道路上发生交通事故，驾驶人应当立即停车，保护现场；造成人身伤亡的，"
        "应当立即抢救受伤人员（并迅速报告执勤的交通警察）。");
    const QString closing = QString::fromUtf8("。，、；：？！）》」”");
    const QString opening = QString::fromUtf8("（《「“");
    const int em = forms::lineHeightOf(font);
    for (int chars = 3; chars <= 30; ++chars) {
        auto lines = forms::layoutLines(text, font, chars * em + em / 3, true);
        QString joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            ASSERT_FALSE(lines[i].isEmpty()) << chars;
            if (i > 0) {
                EXPECT_FALSE(closing.contains(lines[i].front())) << chars << ": " << lines[i].toStdString();
            }
            if (i + 1 < lines.size()) {
                EXPECT_FALSE(opening.contains(lines[i].back())) << chars;
            }
            joined += lines[i];
        }
        EXPECT_EQ(joined, text) << chars;  // nothing lost or doubled at a break
    }
}

TEST(LabelText, LinesFollowEachOtherAtAboutTheEmWithAGapBetweenThem) {
    WindowTestScope scope;
    for (double points : {9.0, 10.5, 14.25, 26.25}) {
        QFont font = forms::systemFont("宋体", points);
        const int em = forms::lineHeightOf(font);
        const int spacing = forms::lineSpacingOf(font);
        EXPECT_GT(spacing, em) << points;           // the lines never touch
        EXPECT_LE(spacing, em + em / 6) << points;  // and keep the design's proportions
        EXPECT_EQ(forms::textSize(QString::fromUtf8("一行"), font).height(), em);
        EXPECT_EQ(forms::textSize(QString::fromUtf8("一行\n二行\n三行"), font).height(), em + 2 * spacing);

        // Painted: the ink of two lines of full-height characters leaves blank rows between them.
        QImage image(4 * em, 3 * em, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        forms::paintText(p, image.rect(), QString::fromUtf8("圖國\n圖國"), font, Qt::black, forms::Align::Left, false);
        p.end();
        std::vector<bool> inked(static_cast<size_t>(image.height()));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) inked[static_cast<size_t>(y)] = true;
        int runs = 0;
        for (size_t y = 0; y < inked.size(); ++y)
            if (inked[y] && (y == 0 || !inked[y - 1])) ++runs;
        EXPECT_EQ(runs, 2) << points;
    }
}

TEST(HiddenListView, MakesNoWidgetUntilShownAndThenShowsTheRowsItWasGiven) {
    WindowTestScope scope;
    forms::Form window("Lists");
    auto* shown = window.add<forms::ListView>(&window, "Shown");
    shown->setHideColumnHeaders(true);
    auto* hidden = window.add<forms::ListView>(&window, "Hidden");
    hidden->setVisible(false);
    for (auto* list : {shown, hidden}) {
        list->data().addHeader("0");
        list->data().addHeader("1");
        for (const char* text : {"一", "二", "三"}) list->data().addItem()->setText(text);
    }
    auto trees = [&] { return window.window()->findChildren<QTreeWidget*>(); };
    EXPECT_TRUE(trees().empty());
    window.Show(0);
    pump();
    ASSERT_EQ(trees().size(), 1);
    EXPECT_EQ(trees()[0]->topLevelItemCount(), 3);
    EXPECT_TRUE(trees()[0]->isHeaderHidden());
    EXPECT_TRUE(trees()[0]->isVisible());

    hidden->data().addItem()->setText("四");  // rows that arrive while hidden show later
    hidden->setVisible(true);
    pump();
    ASSERT_EQ(trees().size(), 2);
    auto* tree = static_cast<QTreeWidget*>(hidden->widget());
    EXPECT_TRUE(tree->isVisible());
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(3)->text(0).toStdString(), "四");
}

// A picture box on a window with windowless labels in it, the way an answer sheet holds its cells.
class WindowlessLabels : public ::testing::Test {
protected:
    WindowTestScope scope;
    forms::Form window{"Sheet"};
    forms::PictureBox* box = nullptr;
    std::vector<int> clicks;  // -1: the box itself

    forms::Label* cell(int index, double left, double top, int64_t back) {
        auto* c = window.add<forms::Label>(box, "Cell", index, true);
        c->move(left, top, 600, 450);
        c->setBorderStyle(1);
        c->setBackStyle(1);
        c->setBackColor(back);
        c->setCaption(std::to_string(index));
        c->onClick = [this, index] { clicks.push_back(index); };
        return c;
    }
    void SetUp() override {
        window.setDesignSize(6000, 4500);
        box = window.add<forms::PictureBox>(&window, "Box");
        box->move(0, 0, 6000, 3000);
        box->setBorderStyle(0);
        box->setBackColor(forms::rgb(255, 255, 255));
        box->onClick = [this] { clicks.push_back(-1); };
        window.Show(0);
        pump();
    }
    QImage drawn() { return box->widget()->grab().toImage(); }
    void clickAt(QPoint at) {
        QTest::mouseClick(box->widget(), Qt::LeftButton, {}, at);
        pump();
    }
};

TEST_F(WindowlessLabels, HaveNoWidgetAndAreDrawnByTheirContainerWithTheirLatestLook) {
    const QColor green(132, 150, 120), red(255, 0, 0);
    auto* a = cell(1, 300, 300, forms::rgb(132, 150, 120));
    auto* b = cell(2, 1200, 300, forms::rgb(255, 255, 255));
    EXPECT_EQ(a->widget(), nullptr);
    pump();
    QImage image = drawn();
    const int area = a->pixelRect().width() * a->pixelRect().height();
    EXPECT_GT(pixelsOf(image, a, green), area / 2);
    EXPECT_EQ(pixelsOf(image, b, green), 0);
    EXPECT_GT(pixelsOf(image, b, Qt::black), 0);  // its border and number

    // A new look, place and visibility show at the next paint.
    a->setBackColor(forms::rgb(255, 255, 255));
    b->setBackColor(forms::rgb(255, 0, 0));
    b->move(2400, 1200, 600, 450);
    pump();
    image = drawn();
    EXPECT_EQ(pixelsOf(image, a, green), 0);
    EXPECT_GT(pixelsOf(image, b, red), area / 2);
    EXPECT_EQ(image.pixelColor(forms::toPixels(1500), forms::toPixels(500)), QColor(Qt::white));  // old place
    b->setVisible(false);
    pump();
    EXPECT_EQ(pixelsOf(drawn(), b, red), 0);
}

TEST_F(WindowlessLabels, AClickOnOneReachesItAndNotItsContainer) {
    auto* a = cell(1, 300, 300, forms::rgb(255, 255, 255));
    auto* b = cell(2, 1200, 300, forms::rgb(255, 255, 255));
    auto* hidden = cell(3, 2100, 300, forms::rgb(255, 255, 255));
    hidden->setVisible(false);
    auto* over = cell(4, 1500, 300, forms::rgb(255, 255, 255));  // lies over the right half of b
    pump();
    clickAt(a->pixelRect().center());
    clickAt(b->pixelRect().topLeft() + QPoint(2, 2));
    clickAt(QPoint(b->pixelRect().right() - 2, b->pixelRect().center().y()));            // where `over` lies on b
    clickAt(hidden->pixelRect().center() + QPoint(hidden->pixelRect().width() / 3, 0));  // only the box there
    clickAt(QPoint(5, 5));
    EXPECT_EQ(clicks, (std::vector<int>{1, 2, 4, -1, -1}));
    (void)over;
}

TEST_F(WindowlessLabels, APressOnOneAndAReleaseOnAnotherIsNoClick) {
    auto* a = cell(1, 300, 300, forms::rgb(255, 255, 255));
    auto* b = cell(2, 1200, 300, forms::rgb(255, 255, 255));
    pump();
    QTest::mousePress(box->widget(), Qt::LeftButton, {}, a->pixelRect().center());
    QTest::mouseRelease(box->widget(), Qt::LeftButton, {}, b->pixelRect().center());
    pump();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(WindowlessLabels, ClonesOfAWindowlessTemplateAreWindowlessToo) {
    auto* templ = cell(0, 300, 300, forms::rgb(255, 255, 255));
    auto* element = window.loadElement(templ, 1);
    EXPECT_TRUE(element->windowless());
    EXPECT_EQ(element->widget(), nullptr);
    EXPECT_FALSE(element->visible());
    EXPECT_EQ(element->caption(), "0");
}

}  // namespace

TEST(FramedBox, AShapeAsLargeAsItsFrameKeepsAllFourEdgesAtEveryScale) {
    WindowTestScope scope;
    forms::Form window("Boxes");
    window.setDesignSize(15000, 15000);
    auto* frame = window.add<forms::Frame>(&window, "Frame2");
    frame->setBorderStyle(0);
    frame->setBackColor(forms::rgb(255, 255, 255));
    auto* shape = window.add<forms::Shape>(frame, "Shape3");
    shape->setBorderColor(forms::rgb(224, 224, 224));
    window.Show(0);
    pump();
    const QColor edge(224, 224, 224);
    for (double ratio = 1.0; ratio < 1.7; ratio += 0.013) {
        frame->move(1455 * ratio, 5280 * ratio, 6135 * ratio, 495 * ratio);
        shape->move(0, 0, 6135 * ratio, 495 * ratio);
        const QImage image = frame->widget()->grab().toImage();
        const int w = image.width(), h = image.height();
        // Each edge lies on the frame's outermost pixels or, rounded the other way, one inside.
        auto row = [&](int y) {
            int n = 0;
            for (int x = 0; x < w; ++x) n += image.pixelColor(x, y) == edge;
            return n;
        };
        auto column = [&](int x) {
            int n = 0;
            for (int y = 0; y < h; ++y) n += image.pixelColor(x, y) == edge;
            return n;
        };
        const int top = row(0), bottom = std::max(row(h - 1), row(h - 2));
        const int left = column(0), right = std::max(column(w - 1), column(w - 2));
        EXPECT_GT(top, w / 2) << ratio;
        EXPECT_GT(bottom, w / 2) << ratio;
        EXPECT_GT(left, h / 2) << ratio;
        EXPECT_GT(right, h / 2) << ratio;
    }
}
