// The exam screen's first build: working list, answer sheet geometry and the practice scroll.
#include <gtest/gtest.h>

#include <set>

#include "form1_exam_screen.h"
#include "vq_function.h"
#include "window_test_support.h"
#include "windows.h"

namespace {

using namespace testing_helpers;

class ExamScreenBuild : public ::testing::Test {
protected:
    WindowTestScope scope;
    std::shared_ptr<app::Form1> screen;

    void SetUp() override { scope.registerComponents(); }

    /// A loaded exam screen with n rows in Lv, at its design size (not shown).
    app::Form1& loaded(const std::string& mode, int n) {
        vq::ModeName = mode;
        screen = app::form1();
        auto& lv = screen->loadedList().data();
        for (int h = 0; h <= 10; ++h) lv.addHeader(std::to_string(h));
        for (int i = 1; i <= n; ++i) {
            auto item = lv.addItem();
            item->setText("题" + std::to_string(i));
            item->setSubItem(1, i % 2 ? "甲" : "");
            item->setSubItem(5, "√");
            item->setSubItem(6, i % 3 ? "" : "12");
            item->setSubItem(7, "B" + std::to_string(i));
        }
        return *screen;
    }
    std::vector<std::string> order(app::Form1& s) {
        std::vector<std::string> o;
        for (size_t i = 0; i < s.lv1->data().itemCount(); ++i) o.push_back(s.lv1->data().item(i)->subItem(7));
        return o;
    }
};

TEST(SheetGeometry, StepGivesTheDesignPitches) {
    EXPECT_FLOAT_EQ(app::sheetStep(9615, 400, 60), 77);  // exam sheet: pitch 477
    EXPECT_FLOAT_EQ(app::sheetStep(9330, 365, 80), 97);  // practice sheet: pitch 462
}

TEST(QuestionOrder, KeepsOrShufflesEachRowExactlyOnce) {
    EXPECT_EQ(app::questionOrder(1, 5, 5, true, 1.0), (std::vector<int>{1, 2, 3, 4, 5}));
    auto a = app::questionOrder(1, 200, 200, false, 100.25), b = app::questionOrder(1, 200, 200, false, 100.5);
    EXPECT_EQ(std::set<int>(a.begin(), a.end()).size(), 200u);
    EXPECT_EQ(*std::min_element(a.begin(), a.end()), 1);
    EXPECT_EQ(*std::max_element(a.begin(), a.end()), 200);
    EXPECT_NE(a, b);
    EXPECT_TRUE(app::questionOrder(1, 0, 0, false, 1.0).empty());
    EXPECT_TRUE(app::questionOrder(1, 3, 4, true, 1.0).empty());
}

TEST_F(ExamScreenBuild, ExamSheetPutsTwentyCellsARowAndTheTwentyFirstUnderTheFirst) {
    auto& s = loaded("模拟考试", 21);
    s.BuildWorkingList(vq::kTrue);
    s.BuildExamSheet(21);
    ASSERT_EQ(s.Label2.size(), 22u);
    EXPECT_DOUBLE_EQ(s.Label2[1]->left(), 60);
    EXPECT_DOUBLE_EQ(s.Label2[1]->top(), 130);
    EXPECT_DOUBLE_EQ(s.Label2[2]->left() - s.Label2[1]->left(), 477);
    EXPECT_DOUBLE_EQ(s.Label2[20]->left(), 60 + 19 * 477);
    EXPECT_DOUBLE_EQ(s.Label2[21]->left(), 60);
    EXPECT_DOUBLE_EQ(s.Label2[21]->top(), 130 + 345 + 60);
    EXPECT_EQ(s.Label2[21]->caption(), "21");
    EXPECT_TRUE(s.Label2[21]->visible());
    EXPECT_FALSE(s.Label2[0]->visible());
    EXPECT_EQ(vq::QuestionCount, 21);
    EXPECT_EQ(s.SheetBuilt, vq::kTrue);
}

TEST_F(ExamScreenBuild, PracticeSheetPitchIs462AndRowsAre365Apart) {
    auto& s = loaded("随机练习", 22);
    s.BuildWorkingList(vq::kTrue);
    s.BuildPracticeSheet(22);
    EXPECT_DOUBLE_EQ(s.Label14[2]->left() - s.Label14[1]->left(), 462);
    EXPECT_DOUBLE_EQ(s.Label14[21]->top() - s.Label14[1]->top(), 365);
}

TEST_F(ExamScreenBuild, WorkingListCopiesTheRowsAndSubItemsUnchanged) {
    auto& s = loaded("随机练习", 30);
    s.BuildWorkingList(vq::kTrue);
    ASSERT_EQ(s.lv1->data().itemCount(), 30u);
    EXPECT_EQ(s.lv1->data().headerCount(), 11u);
    for (size_t i = 0; i < 30; ++i) {
        const auto &from = s.Lv->data().item(i), &to = s.lv1->data().item(i);
        EXPECT_EQ(to->text(), from->text());
        for (int n = 1; n <= 7; ++n) EXPECT_EQ(to->subItem(n), from->subItem(n));
    }
}

TEST_F(ExamScreenBuild, PracticeOrderIsShuffledUnlessKeepOrderIsOn) {
    vq::KeepOrder = vq::kFalse;
    auto& s = loaded("章节练习", 60);
    s.Show(0);  // the first resize builds
    pump();
    auto shuffled = order(s);
    ASSERT_EQ(shuffled.size(), 60u);
    EXPECT_EQ(std::set<std::string>(shuffled.begin(), shuffled.end()).size(), 60u);
    std::vector<std::string> loadedOrder;
    for (int i = 1; i <= 60; ++i) loadedOrder.push_back("B" + std::to_string(i));
    EXPECT_NE(shuffled, loadedOrder);
    s.Unload();

    vq::KeepOrder = vq::kTrue;
    vq::QuestionCount = 0;
    auto& kept = loaded("随机练习", 60);
    kept.Show(0);
    pump();
    EXPECT_EQ(order(kept), loadedOrder);
}

TEST_F(ExamScreenBuild, AnEmptyListBuildsWithoutErrorAndDisablesTheScroll) {
    auto& s = loaded("随机练习", 0);
    s.Show(0);
    pump();
    EXPECT_TRUE(scope.errors.empty());
    EXPECT_EQ(s.lv1->data().itemCount(), 0u);
    EXPECT_EQ(s.Label14.size(), 1u);
    EXPECT_EQ(vq::QuestionCount, 0);
    EXPECT_EQ(s.SheetBuilt, vq::kTrue);
    EXPECT_FALSE(s.VScroll1->enabled());
}

TEST_F(ExamScreenBuild, AResizeAfterTheBuildRescalesTheSheetInProportionWithoutRebuildingIt) {
    // A window manager's title bar arrives after the first resize: the sheet must follow the
    // client area, not keep the places computed for the first size.
    auto& s = loaded("模拟考试", 100);
    s.Show(0);
    pump();
    const double w0 = s.scaleWidth(), h0 = s.scaleHeight();
    const double frameTop = s.Frame1->top(), frameHeight = s.Frame1->height();
    const double cellLeft = s.Label2[57]->left(), cellTop = s.Label2[57]->top();
    s.window()->resize(s.window()->width(), s.window()->height() - 19);
    pump();
    const double ry = s.scaleHeight() / h0;
    ASSERT_LT(ry, 1.0);
    EXPECT_NEAR(s.Frame1->top(), frameTop * ry, 1);
    EXPECT_NEAR(s.Frame1->top() + s.Frame1->height(), (frameTop + frameHeight) * ry, 1);
    EXPECT_LE(s.Frame1->top() + s.Frame1->height(), s.scaleHeight());
    EXPECT_NEAR(s.Label2[57]->top(), cellTop * ry, 1);
    EXPECT_NEAR(s.Label2[57]->left(), cellLeft * s.scaleWidth() / w0, 1);
    EXPECT_EQ(s.Label2.size(), 101u);
    EXPECT_EQ(vq::QuestionCount, 100);
}

TEST_F(ExamScreenBuild, PracticeScrollOnlyWhenTheRowsDoNotFit) {
    // At design scale the box shows 2175 twips less its border (2145): five rows of cells end at
    // 20 + 4 * 365 + 305 = 1785 and fit; a sixth row ends at 2150 and does not.
    auto& fits = loaded("随机练习", 100);
    fits.BuildWorkingList(vq::kTrue);
    fits.BuildPracticeSheet(100);
    EXPECT_FALSE(fits.VScroll1->enabled());
    EXPECT_DOUBLE_EQ(fits.Picture6->height(), 2175);
    fits.Unload();

    vq::QuestionCount = 0;
    auto& more = loaded("随机练习", 101);
    more.BuildWorkingList(vq::kTrue);
    more.BuildPracticeSheet(101);
    EXPECT_TRUE(more.VScroll1->enabled());
    const double bottom = 20 + 5 * 365 + 305;
    EXPECT_DOUBLE_EQ(more.Picture6->height(), bottom);
    EXPECT_EQ(more.VScroll1->value(), 0);
    EXPECT_EQ(more.VScroll1->max(), static_cast<int>(std::lround(bottom - more.Picture5->scaleHeight())));
    // Scrolling moves the inner box up.
    more.VScroll1->setValue(more.VScroll1->max());
    EXPECT_DOUBLE_EQ(more.Picture6->top(), -more.VScroll1->max());
}

TEST_F(ExamScreenBuild, AWholeBankPaperScrollsToItsLastRow) {
    auto& s = loaded("随机练习", 3000);
    s.BuildWorkingList(vq::kTrue);
    s.BuildPracticeSheet(3000);
    const double lastBottom = s.Label14[3000]->top() + s.Label14[3000]->height();
    s.VScroll1->setValue(s.VScroll1->max());
    EXPECT_LE(lastBottom + s.Picture6->top(), s.Picture5->scaleHeight() + 1);
    EXPECT_GT(s.VScroll1->max(), 32767);
}

}  // namespace
