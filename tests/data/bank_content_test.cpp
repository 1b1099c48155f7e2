// The delivered bank, as the program will use it: a mock exam for every vehicle class and a
// ratio draw with the design counts, drawn through the component from the built bank files.
#include <gtest/gtest.h>

#include <set>

#include "forms/list_view_data.h"
#include "mdbdll.h"
#include "test_helpers.h"

namespace {

using namespace testing_helpers;

// The component finds its settings and the bank beside itself: here, the build's program folder.
class DeliveredBank : public ::testing::Test {
protected:
    EnvScope settings{"QBANKDB_SETTINGS", DRILLHALL_BIN_DIR "/qbankdb.ini"};
    ClockScope clock;
    std::shared_ptr<forms::ListViewData> list = std::make_shared<forms::ListViewData>();
    qbankdb::MDbDll db;

    void draw(const char* table, const std::string& column, const std::string& value, int16_t count, bool choice) {
        int16_t gbk = choice ? -1 : 0;
        db.GetConnRs(nullptr, list, table, column, choice ? "ID_X" : "ID_P", value, count, gbk);
    }
    std::vector<std::string> codes() const {
        std::vector<std::string> c;
        for (size_t i = 0; i < list->itemCount(); ++i) c.push_back(list->item(i)->subItem(7));
        return c;
    }
    int id(const std::string& code) const { return std::stoi(code.substr(1)); }
};

struct ClassFilter {
    const char* name;
    const char* value;
    const char* choiceColumn;
    const char* judgeColumn;
};
// The mock-exam filters of the four classes, as the exam notice passes them on.
const ClassFilter kClasses[] = {{"small cars", "A", "xmnB", "pmnb"},
                                {"passenger vehicles", "A", "xmnc", "pmnc"},
                                {"goods vehicles", "A", "xmna", "pmna"},
                                {"motorcycles", "B", "xmnA", "pmna"}};

TEST_F(DeliveredBank, AMockExamCanBeDrawnForEveryClass) {
    for (const auto& c : kClasses) {
        list = std::make_shared<forms::ListViewData>();
        draw("Vepan", c.judgeColumn, c.value, 100, false);
        draw("vexun", c.choiceColumn, c.value, 100, true);
        auto all = codes();
        ASSERT_EQ(all.size(), 100u) << c.name;
        std::set<std::string> unique(all.begin(), all.end());
        EXPECT_EQ(unique.size(), 100u) << c.name;
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i][0], i < 40 ? 'B' : 'A') << c.name;
            const int n = id(all[i]);
            const bool motorcycle = n >= 3000;
            EXPECT_EQ(motorcycle, std::string(c.value) == "B") << c.name << " drew " << all[i];
            if (std::string(c.name) == "small cars") {
                EXPECT_LT(n, 2000) << all[i];  // no passenger or goods rows
            }
        }
        for (size_t i = 0; i < list->itemCount(); ++i) {
            const auto& item = list->item(i);
            EXPECT_FALSE(item->text().empty());
            if (i >= 40) {
                EXPECT_FALSE(item->subItem(2).empty()) << item->subItem(7);
                EXPECT_TRUE(std::string("ABCD").find(item->subItem(5)) != std::string::npos);
            } else {
                EXPECT_TRUE(item->subItem(5) == "√" || item->subItem(5) == "×");
            }
        }
    }
}

TEST_F(DeliveredBank, ARatioDrawWithTheDesignCountsWorksForEveryClass) {
    struct Ratio {
        const char* name;
        std::vector<std::string> categories;
        std::vector<int16_t> counts;
    };
    const Ratio ratios[] = {{"small cars", {"A", "B", "C", "D", "E"}, {20, 20, 20, 20, 20}},
                            {"passenger vehicles", {"A", "B", "C", "D", "E", "F"}, {20, 20, 20, 20, 20, 0}},
                            {"goods vehicles", {"A", "B", "C", "D", "E", "H"}, {20, 20, 20, 20, 20, 0}},
                            {"motorcycles", {"I", "J", "K", "L", "M"}, {20, 20, 20, 20, 20}},
                            // The sixth row at its largest allowed value.
                            {"passenger, sixth row", {"A", "F"}, {69, 31}},
                            {"goods, sixth row", {"A", "H"}, {69, 31}}};
    for (const auto& r : ratios) {
        list = std::make_shared<forms::ListViewData>();
        for (size_t i = 0; i < r.categories.size(); ++i) draw("Vepan", "PBF", r.categories[i], r.counts[i], false);
        for (size_t i = 0; i < r.categories.size(); ++i) draw("Vexun", "XBF", r.categories[i], r.counts[i], true);
        auto all = codes();
        EXPECT_EQ(all.size(), 100u) << r.name;
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& s) { return s[0] == 'B'; }), 40)
            << r.name;
    }
}

TEST_F(DeliveredBank, RandomPracticeAndChapterPracticeFindQuestionsForEveryClass) {
    for (const auto& c : kClasses) {
        list = std::make_shared<forms::ListViewData>();
        db.GetJZ(nullptr, list, "Vepan", "vexun", c.judgeColumn, c.choiceColumn, c.value);
        EXPECT_GE(list->itemCount(), 200u) << c.name;
    }
    for (const char* chapter :
         {"ZJ01", "ZJ02", "ZJ03", "ZJ04", "ZJ05", "ZJ06", "ZJ07", "ZJ08", "MT01", "MT02", "MT03", "MT04", "MT05"}) {
        list = std::make_shared<forms::ListViewData>();
        db.GetJZ(nullptr, list, "Vepan", "vexun", "PZJ", "XZJ", chapter);
        EXPECT_GE(list->itemCount(), 10u) << chapter;
    }
}

}  // namespace
