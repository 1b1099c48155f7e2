// Shared state, the settings-file procedures and the layout engine.
#include <gtest/gtest.h>

#include "form_size.h"
#include "forms/controls.h"
#include "sysini_main.h"
#include "system/profile.h"
#include "vq_function.h"
#include "window_test_support.h"

namespace {

using namespace testing_helpers;

TEST(SharedState, AnswerSlotsGrowOneAtATimeKeepingStoredAnswers) {
    vq::resetSharedState();
    vq::AddAnswerSlot(1);
    vq::SetAnswer(1, "√");
    for (int16_t n = 2; n <= 100; ++n) vq::AddAnswerSlot(n);
    EXPECT_EQ(vq::QuestionCount, 100);
    ASSERT_EQ(vq::Answers.size(), 101u);
    EXPECT_EQ(vq::Answers[1], "√");
    for (size_t i = 2; i <= 100; ++i) EXPECT_EQ(vq::Answers[i], "");
    EXPECT_EQ(vq::AdvanceDone[100], 0);
    EXPECT_THROW(vq::SetAnswer(101, "A"), rt::Error);
    EXPECT_THROW(vq::SetAnswer(-1, "A"), rt::Error);
}

TEST(SharedState, StartsEmptyWithBooleansAsZero) {
    vq::resetSharedState();
    EXPECT_EQ(vq::KeepOrder, 0);
    EXPECT_EQ(vq::ReviewMode, 0);
    for (auto& row : vq::ChoiceTable)
        for (auto& cell : row) EXPECT_EQ(cell, "");
    EXPECT_TRUE(vq::Answers.empty());
}

TEST(SysiniMain, ReadsWithoutBlanksOrZerosAndWritesThrough) {
    TempFolder dir;
    std::string ini = dir.file("VQini.ini");
    dir.write("VQini.ini", std::string("[NBL]\r\nBl0=  2\0"
                                       "0 \r\n",
                                       19));
    EXPECT_EQ(vq::ReadIni("NBL", ini, "Bl0"), "20");
    EXPECT_EQ(vq::ReadIni("NBL", ini, "Bl9"), "");
    vq::WriteIni("VQocx", ini, "ocx", "1");
    EXPECT_EQ(vq::ReadIni("vqocx", ini, "OCX"), "1");
    // A write that cannot happen is not noticed.
    vq::WriteIni("VQocx", dir.file("no/such/VQini.ini"), "ocx", "1");
}

class LayoutTest : public ::testing::Test {
protected:
    WindowTestScope scope;
    forms::Form window{"Test"};
    forms::Label* label = window.add<forms::Label>(&window, "Label1");
    forms::Timer* timer = window.add<forms::Timer>(&window, "Timer1");
    forms::Frame* frame = window.add<forms::Frame>(&window, "Frame1");
    forms::Shape* inner = window.add<forms::Shape>(frame, "Shape1");

    void SetUp() override {
        vq::BaseSize = {};
        window.setDesignSize(9000, 6000);
        label->move(600, 300, 3000, 450);
        frame->move(1500, 1500, 6000, 3000);
        inner->move(150, 300, 1200, 600);
    }
};

TEST_F(LayoutTest, RecordsEveryControlNestedOnesIncludedAndSkipsTheTimer) {
    timer->tag = "timer keeps this";
    vq::RecordLayout(window);
    EXPECT_EQ(vq::BaseSize.width, 9000);
    EXPECT_EQ(vq::BaseSize.height, 6000);
    EXPECT_EQ(label->tag, "600 300 3000 450 ");
    EXPECT_EQ(inner->tag, "150 300 1200 600 ");
    EXPECT_EQ(timer->tag, "timer keeps this");
}

TEST_F(LayoutTest, SameSizeKeepsAndHalfWidthHalvesLeftsAndWidths) {
    vq::RecordLayout(window);
    vq::ScaleLayout(window);
    EXPECT_DOUBLE_EQ(label->left(), 600);
    EXPECT_DOUBLE_EQ(label->width(), 3000);
    window.setDesignSize(4500, 6000);
    vq::ScaleLayout(window);
    EXPECT_DOUBLE_EQ(label->left(), 300);
    EXPECT_DOUBLE_EQ(label->width(), 1500);
    EXPECT_DOUBLE_EQ(label->top(), 300);
    EXPECT_DOUBLE_EQ(label->height(), 450);
    EXPECT_DOUBLE_EQ(inner->left(), 75);
}

TEST_F(LayoutTest, ATagOfTwoNumbersGivesZeroSizeAndBadTagsAreSkipped) {
    vq::RecordLayout(window);
    label->tag = "600 300 ";
    frame->tag = "not a record ";
    window.setDesignSize(18000, 12000);
    vq::ScaleLayout(window);
    EXPECT_DOUBLE_EQ(label->left(), 1200);
    EXPECT_DOUBLE_EQ(label->top(), 600);
    EXPECT_DOUBLE_EQ(label->width(), 0);
    EXPECT_DOUBLE_EQ(label->height(), 0);
    EXPECT_DOUBLE_EQ(frame->left(), 1500);   // skipped
    EXPECT_DOUBLE_EQ(inner->width(), 2400);  // the walk went on past it
}

TEST_F(LayoutTest, EachWindowScalesAgainstItsOwnBaseWhateverLoadedLast) {
    vq::ScaleLayout(window);  // nothing recorded yet: no division by zero, nothing moves
    EXPECT_DOUBLE_EQ(label->left(), 600);
    vq::RecordLayout(window);
    forms::Form other{"Other"};
    other.setDesignSize(4500, 3000);
    vq::RecordLayout(other);
    EXPECT_EQ(vq::BaseSize.width, 4500);  // the program-wide pair still follows the last record
    // A window loaded after this one (the exam screen over the menu) must not distort it.
    vq::ScaleLayout(window);
    EXPECT_DOUBLE_EQ(label->left(), 600);
    EXPECT_DOUBLE_EQ(label->height(), 450);
    window.setDesignSize(18000, 12000);
    vq::ScaleLayout(window);
    EXPECT_DOUBLE_EQ(label->left(), 1200);
    EXPECT_DOUBLE_EQ(label->height(), 900);
}

TEST_F(LayoutTest, ACellRecordedAtTheScaleItWasMadeAtFollowsLaterResizes) {
    vq::RecordLayout(window);
    window.setDesignSize(18000, 12000);
    vq::ScaleLayout(window);
    auto* cell = window.add<forms::Label>(&window, "Cell");
    cell->move(2000, 1000, 800, 600);  // placed at double scale
    vq::RecordScaled(window, *cell);
    window.setDesignSize(9000, 6000);
    vq::ScaleLayout(window);
    EXPECT_DOUBLE_EQ(cell->left(), 1000);
    EXPECT_DOUBLE_EQ(cell->top(), 500);
    EXPECT_DOUBLE_EQ(cell->width(), 400);
    EXPECT_DOUBLE_EQ(cell->height(), 300);
}

TEST(SetupWindow, CaptionNamesTheEditionByTheMarkerFile) {
    WindowTestScope scope;
    TempFolder windows;
    EnvScope windir("windir", windows.path());
    forms::Form window{"Test"};
    vq::SetupWindow(window);
    EXPECT_EQ(window.caption(), "Corvel省机动车驾驶员理论模拟考试系统[VQ工作室]");
    EXPECT_EQ(window.windowState(), 2);
    EXPECT_EQ(window.backColor(), forms::rgb(255, 255, 255));
    windows.write("Dadmin.dll", "");
    vq::SetupWindow(window);
    EXPECT_EQ(window.caption(), "Corvel省机动车驾驶员理论模拟考试系统[驾校版]");
}

TEST(SetupWindow, AFolderOrAHiddenFileIsNoMarker) {
    WindowTestScope scope;
    TempFolder windows;
    EnvScope windir("windir", windows.path());
    std::filesystem::create_directory(windows.file("Dadmin.dll"));
    EXPECT_EQ(vq::ProgramCaption(), "Corvel省机动车驾驶员理论模拟考试系统[VQ工作室]");
    windows.write(".hidden", "");
    EXPECT_FALSE(vq::FileExists(windows.file(".hidden")));
}

}  // namespace
