// Windows of the forms layer: the end of the program inside nested modal windows, an unloaded
// window's timers, and the way labels break and space their lines.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>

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

TEST(LabelText, ClosingPunctuationNeverStartsALineAndOpeningNeverEndsOne) {
    WindowTestScope scope;
    QFont font = forms::systemFont("宋体", 12);
    const QString text = QString::fromUtf8("在道路上发生交通事故，驾驶人应当立即停车，保护现场；造成人身伤亡的，"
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

TEST(LabelText, LinesAreSpacedAtTheFontsNormalLineHeight) {
    WindowTestScope scope;
    QFont font = forms::systemFont("宋体", 14.25);
    const int em = forms::lineHeightOf(font);
    const int spacing = forms::lineSpacingOf(font);
    EXPECT_GE(spacing, QFontMetrics(font).lineSpacing());
    EXPECT_GT(spacing, em);  // the CJK faces here need more than one em between baselines
    EXPECT_EQ(forms::textSize(QString::fromUtf8("一行"), font).height(), em);
    EXPECT_EQ(forms::textSize(QString::fromUtf8("一行\n二行\n三行"), font).height(), em + 2 * spacing);
}

}  // namespace
