// The ratio draw set-up with real keys and clicks: the count boxes and what they accept, the
// split labels and the status line, the sixth row per class, the saved counts, the help text,
// and OK with the draw it starts.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "form1_exam_screen.h"
#include "form7_ratio_draw.h"
#include "forms/control.h"
#include "system/profile.h"
#include "vq_function.h"
#include "window_test_support.h"
#include "windows.h"

namespace {

using namespace testing_helpers;

constexpr int64_t kRed = forms::rgb(255, 0, 0);
constexpr int64_t kGreen = forms::rgb(17, 152, 22);
constexpr int64_t kDarkRed = forms::rgb(152, 17, 22);

TEST(RatioSplit, FortyPercentAndTheRestEachRounded) {
    const std::pair<int, const char*> cases[] = {
        {20, "判断抽:8%题 选择抽12%题"},  {0, "判断抽:0%题 选择抽0%题"},       {7, "判断抽:3%题 选择抽4%题"},
        {1, "判断抽:0%题 选择抽1%题"},    {2, "判断抽:1%题 选择抽1%题"},       {3, "判断抽:1%题 选择抽2%题"},
        {31, "判断抽:12%题 选择抽19%题"}, {999, "判断抽:400%题 选择抽599%题"},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(app::ratioSplitText(count), text) << count;
}

TEST(RatioStatus, TellsTheTotalAgainstAHundredInItsColour) {
    auto over = app::ratioStatusOf(101), exact = app::ratioStatusOf(100), under = app::ratioStatusOf(99);
    EXPECT_EQ(over.text, "请计算好比率要等于100%才可以进入练习,[你多抽了:1 道]不能进入练习");
    EXPECT_EQ(over.color, kRed);
    EXPECT_EQ(exact.text, "总共抽出:100道题,正确可以进入练习了");
    EXPECT_EQ(exact.color, kGreen);
    EXPECT_EQ(under.text, "现已抽出:99道题,还差[ 1 ]道题!不能进入练习");
    EXPECT_EQ(under.color, kDarkRed);
    EXPECT_EQ(app::ratioStatusOf(0).text, "现已抽出:0道题,还差[ 100 ]道题!不能进入练习");
}

class Form7Test : public ::testing::Test {
protected:
    WindowTestScope scope;
    ClockScope time;
    std::unique_ptr<Recorder> recorder;

    void SetUp() override {
        scope.registerComponents();
        recorder = std::make_unique<Recorder>();
        recorder->reset();
        choose(1);
    }
    void writeSettings(const std::string& utf8) { scope.folder.write("VQini.ini", sys::utf8ToGbk(utf8)); }
    std::string setting(const std::string& key) {
        return sys::readProfileString("NBL", key, scope.folder.file("VQini.ini"));
    }
    static void choose(int classIndex) {
        vq::ClassIndex = static_cast<int16_t>(classIndex);
        vq::ModeName = "比率抽题";
    }
    std::shared_ptr<app::Form7> open() {
        auto f = app::form7();
        f->Show(0);
        pump();
        return f;
    }
    static QLineEdit* edit(app::Form7& f, int row) {
        return static_cast<QLineEdit*>(f.Text1[static_cast<size_t>(row)]->widget());
    }
    /// Clicks into a box, selects its text and types over it, as a learner does.
    static void retype(app::Form7& f, int row, const std::string& keys) {
        QLineEdit* e = edit(f, row);
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClick(e, Qt::Key_End);
        QTest::keyClick(e, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(e, QString::fromStdString(keys));
        pump();
    }
    /// A key as the X keyboard delivers it: Delete and Tab carry their control characters.
    static void press(QWidget* w, Qt::Key key) {
        QString text = key == Qt::Key_Delete                  ? QString(QChar(0x7f))
                       : key == Qt::Key_Tab                   ? QStringLiteral("\t")
                       : key >= Qt::Key_0 && key <= Qt::Key_9 ? QString(QChar(key))
                                                              : QString();
        QTest::sendKeyEvent(QTest::Click, w, key, text, Qt::NoModifier);
    }
    static std::vector<std::string> counts(app::Form7& f) {
        std::vector<std::string> c;
        for (auto* box : f.Text1) c.push_back(box->text());
        return c;
    }
    static void pressOk(app::Form7& f) {
        QTest::mouseClick(f.command1->widget(), Qt::LeftButton);
        pump();
    }
    static void tick(app::Form7& f) {
        QTest::mouseClick(f.Check1->widget(), Qt::LeftButton);
        pump();
    }
    static void closeScreenWhenShown() {
        whenTrue(
            [] {
                auto s = app::loadedForm1();
                return s && s->isVisible();
            },
            [] { app::loadedForm1()->Unload(); });
    }
};

TEST_F(Form7Test, WithoutASettingsFileTheDesignCountsMakeAHundredAndOkDrawsAtOnce) {
    choose(0);
    auto f = open();
    EXPECT_EQ(counts(*f), (std::vector<std::string>{"20", "20", "20", "20", "20", "0"}));
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(f->Label3[static_cast<size_t>(row)]->caption(), "判断抽:8%题 选择抽12%题");
    EXPECT_EQ(f->Label4->caption(), "系统默认100道题");
    EXPECT_EQ(f->RatioTotal, 100);
    EXPECT_EQ(f->Label2[0]->caption(), "一.道路交通安全、地方法律、法规和规章");
    EXPECT_EQ(f->Label2[4]->caption(), "五.交通事故救护与自救、汽车结构常识");
    closeScreenWhenShown();
    pressOk(*f);
    EXPECT_TRUE(scope.messages.empty());
    ASSERT_EQ(recorder->calls().size(), 10u);
    EXPECT_EQ(recorder->calls()[0], "GetConnRs|Vepan|PBF|ID_P|A|20|0|rows=0");
    EXPECT_EQ(recorder->calls()[5], "GetConnRs|Vexun|XBF|ID_X|A|20|-1|rows=40");
    // Back on this window with its counts unchanged; OK draws again.
    pump();
    EXPECT_TRUE(f->isActive());
    EXPECT_EQ(counts(*f)[0], "20");
    closeScreenWhenShown();
    pressOk(*f);
    EXPECT_EQ(recorder->calls().size(), 20u);
}

TEST_F(Form7Test, EachClassGetsItsCodesAndItsSixthRow) {
    struct Case {
        int cls;
        std::vector<std::string> codes;
        bool sixth;
        const char* caption;
    };
    const Case cases[] = {
        {0, {"A", "B", "C", "D", "E"}, false, ""},
        {1, {"A", "B", "C", "D", "E", "F"}, true, "六.客车类总(60题)设置值要小于32"},
        {2, {"A", "B", "C", "D", "E", "H"}, true, "六.货车类总(52题)设置值要小于32"},
        {3, {"I", "J", "K", "L", "M"}, false, ""},
    };
    for (const auto& c : cases) {
        choose(c.cls);
        auto f = open();
        std::vector<std::string> codes;
        for (int i = 0; i < f->List1->listCount(); ++i) codes.push_back(f->List1->list(i));
        EXPECT_EQ(codes, c.codes) << c.cls;
        EXPECT_EQ(f->Text1[5]->visible(), c.sixth) << c.cls;
        EXPECT_EQ(f->Label3[5]->visible(), c.sixth) << c.cls;
        EXPECT_EQ(f->Label2[5]->caption(), c.caption) << c.cls;
        EXPECT_FALSE(f->List1->visible());
        f->Unload();
    }
}

TEST_F(Form7Test, BoxesTakeDigitsAndBackspaceOnlyAndAtMostThreeCharacters) {
    auto f = open();
    QLineEdit* e = edit(*f, 0);
    QTest::mouseClick(e, Qt::LeftButton);
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClicks(e, QStringLiteral("a-x."));
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClick(e, Qt::Key_Space);
    pump();
    EXPECT_EQ(f->Text1[0]->text(), "20");
    // A fourth digit is cut away.
    QTest::keyClicks(e, QStringLiteral("56"));
    pump();
    EXPECT_EQ(f->Text1[0]->text(), "205");
    // Emptying a box turns it into "0".
    QTest::keyClick(e, Qt::Key_End);
    for (int i = 0; i < 3; ++i) QTest::keyClick(e, Qt::Key_Backspace);
    pump();
    EXPECT_EQ(f->Text1[0]->text(), "0");
    EXPECT_EQ(f->Label3[0]->caption(), "判断抽:0%题 选择抽0%题");
    retype(*f, 1, "7");
    EXPECT_EQ(f->Text1[1]->text(), "7");
    EXPECT_EQ(f->Label3[1]->caption(), "判断抽:3%题 选择抽4%题");
    retype(*f, 2, "999");
    EXPECT_EQ(f->Label3[2]->caption(), "判断抽:400%题 选择抽599%题");
    EXPECT_TRUE(scope.errors.empty());
}

TEST_F(Form7Test, EditingKeysWorkInACountBoxAsInAnyTextBox) {
    struct Case {
        const char* what;
        std::vector<Qt::Key> keys;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"Delete at the start deletes the first digit", {Qt::Key_Home, Qt::Key_Delete}, "0"},
        {"Delete after a Left deletes the last digit", {Qt::Key_End, Qt::Key_Left, Qt::Key_Delete}, "2"},
        {"Delete at the end deletes nothing", {Qt::Key_End, Qt::Key_Delete}, "20"},
        {"Right then Backspace deletes the first digit", {Qt::Key_Home, Qt::Key_Right, Qt::Key_Backspace}, "0"},
        {"a digit goes where the caret is", {Qt::Key_Home, Qt::Key_Right, Qt::Key_5}, "250"},
        {"Delete of both digits leaves the box at 0", {Qt::Key_Home, Qt::Key_Delete, Qt::Key_Delete}, "0"},
    };
    for (const auto& c : cases) {
        auto f = open();
        QLineEdit* e = edit(*f, 0);
        QTest::mouseClick(e, Qt::LeftButton);
        for (Qt::Key k : c.keys) press(e, k);
        pump();
        EXPECT_EQ(f->Text1[0]->text(), c.text) << c.what;
        f->Unload();
    }
    // Tab moves on to the next box instead of being refused as a character.
    auto f = open();
    QTest::mouseClick(edit(*f, 0), Qt::LeftButton);
    press(edit(*f, 0), Qt::Key_Tab);
    pump();
    EXPECT_FALSE(edit(*f, 0)->hasFocus());
    EXPECT_EQ(f->Text1[0]->text(), "20");
    EXPECT_TRUE(scope.errors.empty());
}

TEST_F(Form7Test, TextThatIsNoWholeNumberCountsAsNoughtAndShowsIt) {
    // A paste reaches the box without its key check.
    auto f = open();
    edit(*f, 3)->selectAll();
    edit(*f, 3)->insert(QStringLiteral("1a"));
    pump();
    EXPECT_EQ(f->Text1[3]->text(), "0");
    EXPECT_EQ(f->RatioTotal, 80);
    f->Unload();

    writeSettings("[NBL]\r\nBl0=20\r\nBl1=abc\r\nBl2=1.5\r\nBl3=-3\r\nBl4=２０\r\nBl5=12345\r\nBl=1\r\n");
    f = open();
    EXPECT_EQ(counts(*f), (std::vector<std::string>{"20", "0", "0", "0", "0", "31"}));
    EXPECT_EQ(f->RatioTotal, 51);
    EXPECT_EQ(f->Label4->caption(), "现已抽出:51道题,还差[ 49 ]道题!不能进入练习");
    EXPECT_EQ(f->Label4->foreColor(), kDarkRed);
    EXPECT_EQ(f->Label3[1]->caption(), "判断抽:0%题 选择抽0%题");
    // The save tick of a total other than 100 is still shown as saved.
    EXPECT_EQ(f->Check1->value(), 1);
    EXPECT_TRUE(scope.errors.empty());
}

TEST_F(Form7Test, TheSixthBoxOfPassengerAndGoodsClassesStopsAtThirtyOne) {
    for (int cls : {1, 2}) {
        choose(cls);
        auto f = open();
        retype(*f, 5, "45");
        EXPECT_EQ(f->Text1[5]->text(), "31") << cls;
        EXPECT_EQ(f->Label3[5]->caption(), "判断抽:12%题 选择抽19%题");
        EXPECT_EQ(f->RatioTotal, 131);
        retype(*f, 5, "31");
        EXPECT_EQ(f->Text1[5]->text(), "31");
        retype(*f, 5, "32");
        EXPECT_EQ(f->Text1[5]->text(), "31");
        f->Unload();
    }
}

TEST_F(Form7Test, StatusLineFollowsTheTotalInItsThreeColours) {
    auto f = open();
    struct Step {
        const char* count;
        const char* status;
        int64_t color;
    };
    const Step steps[] = {
        {"21", "请计算好比率要等于100%才可以进入练习,[你多抽了:1 道]不能进入练习", kRed},
        {"20", "总共抽出:100道题,正确可以进入练习了", kGreen},
        {"19", "现已抽出:99道题,还差[ 1 ]道题!不能进入练习", kDarkRed},
    };
    for (const auto& s : steps) {
        retype(*f, 4, s.count);
        EXPECT_EQ(f->Label4->caption(), s.status) << s.count;
        EXPECT_EQ(f->Label4->foreColor(), s.color) << s.count;
    }
    // The sixth row counts for passenger vehicles.
    retype(*f, 5, "1");
    EXPECT_EQ(f->Label4->caption(), "总共抽出:100道题,正确可以进入练习了");
}

TEST_F(Form7Test, OkRefusesAnyTotalButAHundred) {
    auto f = open();
    retype(*f, 0, "21");
    pressOk(*f);
    retype(*f, 0, "19");
    pressOk(*f);
    ASSERT_EQ(scope.messages.size(), 2u);
    EXPECT_EQ(scope.messages[0].text, "您没有按比率计算抽题,抽取题数总和为100%");
    EXPECT_EQ(scope.messages[0].style, 48);
    EXPECT_EQ(scope.messages[0].title, "提示");
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_EQ(app::loadedForm1(), nullptr);
}

TEST_F(Form7Test, TickingAtAHundredSavesTheCountsAndTheNextOpeningShowsThem) {
    writeSettings("[Vqtext]\r\ntxtPath1=\r\n");
    auto f = open();
    // A settings file without saved counts: every box becomes "0".
    EXPECT_EQ(counts(*f), std::vector<std::string>(6, "0"));
    EXPECT_EQ(f->Label4->caption(), "现已抽出:0道题,还差[ 100 ]道题!不能进入练习");
    pressOk(*f);
    EXPECT_EQ(scope.messages.size(), 1u);

    // Ticking at another total shows the tick and saves nothing.
    retype(*f, 0, "50");
    tick(*f);
    EXPECT_EQ(f->Check1->value(), 1);
    EXPECT_EQ(setting("Bl0"), "");
    // A change clears the tick again.
    retype(*f, 1, "25");
    EXPECT_EQ(f->Check1->value(), 0);
    retype(*f, 2, "5");
    retype(*f, 5, "20");
    tick(*f);
    const std::vector<std::string> saved{"50", "25", "5", "0", "0", "20"};
    for (int row = 0; row < 6; ++row) EXPECT_EQ(setting("Bl" + std::to_string(row)), saved[static_cast<size_t>(row)]);
    EXPECT_EQ(setting("Bl"), "1");
    // Unticking leaves the saved values.
    tick(*f);
    EXPECT_EQ(f->Check1->value(), 0);
    EXPECT_EQ(setting("Bl"), "1");
    f->Unload();

    f = open();
    EXPECT_EQ(counts(*f), saved);
    EXPECT_EQ(f->Check1->value(), 1);
    EXPECT_EQ(f->Label4->caption(), "总共抽出:100道题,正确可以进入练习了");
    EXPECT_EQ(f->Label3[0]->caption(), "判断抽:20%题 选择抽30%题");
    closeScreenWhenShown();
    pressOk(*f);
    ASSERT_EQ(recorder->calls().size(), 12u);
    EXPECT_EQ(recorder->calls()[5], "GetConnRs|Vepan|PBF|ID_P|F|20|0|rows=32");
}

TEST_F(Form7Test, SavedCountsThatMatchTheBoxesStillShowTheirTotal) {
    writeSettings("[NBL]\r\nBl0=20\r\nBl1=20\r\nBl2=20\r\nBl3=20\r\nBl4=20\r\nBl5=0\r\nBl= 1 \r\n");
    auto f = open();
    EXPECT_EQ(f->Label4->caption(), "总共抽出:100道题,正确可以进入练习了");
    EXPECT_EQ(f->Check1->value(), 1);
    f->Unload();
    for (const char* tickValue : {"0", "yes", "", "2"}) {
        writeSettings(std::string("[NBL]\r\nBl0=20\r\nBl1=20\r\nBl2=20\r\nBl3=20\r\nBl4=20\r\nBl5=0\r\nBl=") +
                      tickValue + "\r\n");
        auto g = open();
        EXPECT_EQ(g->Check1->value(), 0) << tickValue;
        g->Unload();
    }
}

TEST_F(Form7Test, AHiddenSixthBoxIsLeftOutOfTheTotalAndSavedBackUnchanged) {
    // Saved for passenger vehicles: five rows of 15 and 25 of their own category.
    writeSettings("[NBL]\r\nBl0=15\r\nBl1=15\r\nBl2=15\r\nBl3=15\r\nBl4=15\r\nBl5=25\r\nBl=1\r\n");
    for (int cls : {0, 3}) {
        choose(cls);
        auto f = open();
        EXPECT_EQ(f->Text1[5]->text(), "25");
        EXPECT_EQ(f->RatioTotal, 75) << cls;
        retype(*f, 4, "40");
        EXPECT_EQ(f->RatioTotal, 100);
        EXPECT_EQ(f->Label4->caption(), "总共抽出:100道题,正确可以进入练习了");
        closeScreenWhenShown();
        pressOk(*f);
        EXPECT_TRUE(scope.messages.empty()) << cls;
        // Five rows drawn; the hidden box is never passed on.
        EXPECT_EQ(recorder->calls().size(), 10u) << cls;
        tick(*f);
        EXPECT_EQ(setting("Bl4"), "40");
        EXPECT_EQ(setting("Bl5"), "25");
        f->Unload();
        recorder->reset();
        writeSettings("[NBL]\r\nBl0=15\r\nBl1=15\r\nBl2=15\r\nBl3=15\r\nBl4=15\r\nBl5=25\r\nBl=1\r\n");
    }
    // A hand-edited count above the limit in the hidden box stays as it is too.
    choose(0);
    writeSettings("[NBL]\r\nBl0=20\r\nBl1=20\r\nBl2=20\r\nBl3=20\r\nBl4=20\r\nBl5=45\r\nBl=1\r\n");
    auto f = open();
    EXPECT_EQ(f->Text1[5]->text(), "45");
    EXPECT_EQ(f->RatioTotal, 100);
    // Back with passenger vehicles, the sixth row is counted and held to its limit.
    f->Unload();
    choose(1);
    f = open();
    EXPECT_EQ(f->Text1[5]->text(), "31");
    EXPECT_EQ(f->RatioTotal, 131);
}

TEST_F(Form7Test, HelpTextIsTheNamedFilesLinesOrNothing) {
    scope.folder.write("比率说明.txt", sys::utf8ToGbk("第一行\r\n第二行\r\n"));
    writeSettings("[Vqtext]\r\ntxtPath1=比率说明.txt\r\n");
    auto f = open();
    EXPECT_EQ(f->Text2->text(), "第一行\n第二行\n");
    f->Unload();
    for (const char* settings :
         {"[Vqtext]\r\ntxtPath1=\r\n", "[Vqtext]\r\n", "[Vqtext]\r\ntxtPath1=无此文件.txt\r\n"}) {
        writeSettings(settings);
        auto g = open();
        EXPECT_EQ(g->Text2->text(), "") << settings;
        g->Unload();
    }
    EXPECT_TRUE(scope.messages.empty());
    EXPECT_TRUE(scope.errors.empty());
}

}  // namespace
