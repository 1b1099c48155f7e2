// The bank source checks: each rule names the file and line at fault.
#include <gtest/gtest.h>

#include "bank_source.h"
#include "test_helpers.h"

namespace {

using testing_helpers::TempFolder;

const char* kJudgeHeader = "id\tchapter\tcategory\tpools\tpicture\tanswer\tquestion\n";
const char* kChoiceHeader = "id\tchapter\tcategory\tpools\tpicture\tanswer\tquestion\tA\tB\tC\tD\n";

std::vector<std::string> faultsOf(const std::string& judgeLines, const std::string& choiceLines = "") {
    TempFolder dir;
    dir.write("judge_x.tsv", kJudgeHeader + judgeLines);
    dir.write("choice_x.tsv", kChoiceHeader + choiceLines);
    std::vector<std::string> errors;
    auto source = bank::readSource(dir.path(), errors);
    bank::Rules rules;
    rules.chapterCodes = {"ZJ01", "MT01"};
    rules.checkSizes = false;
    for (auto& e : bank::check(source, rules)) errors.push_back(e);
    return errors;
}

TEST(BankSource, AValidSourceHasNoFaults) {
    EXPECT_TRUE(faultsOf("1\tZJ01\tA\tSPG\t\t对\t题一\n2\tMT01\tI\tM\t207\t错\t题二\n",
                         "1\tZJ01\tF\tP\t5\tD\t问\t甲\t乙\t丙\t丁\n")
                    .empty());
}

TEST(BankSource, EachBrokenRuleIsReportedWithFileAndLine) {
    struct Case {
        std::string judge, choice, expect;
    };
    const Case cases[] = {
        {"0\tZJ01\tA\tSPG\t\t对\t题\n", "", "judge_x.tsv:2: id \"0\""},
        {"12a\tZJ01\tA\tSPG\t\t对\t题\n", "", "id \"12a\""},
        {"7\tZJ01\tA\tSPG\t\t对\t题\n7\tZJ01\tA\tSPG\t\t错\t题\n", "", "judge_x.tsv:3: id 7 is used again"},
        {"1\tZJ09\tA\tSPG\t\t对\t题\n", "", "chapter \"ZJ09\""},
        {"1\tZJ01\tG\tSPG\t\t对\t题\n", "", "category \"G\""},
        {"1\tZJ01\tA\tSM\t\t对\t题\n", "", "pools \"SM\""},
        {"1\tZJ01\tI\tSPG\t\t对\t题\n", "", "motorcycle pool"},
        {"1\tZJ01\tF\tSPG\t\t对\t题\n", "", "category F"},
        {"1\tZJ01\tA\tSPG\t208\t对\t题\n", "", "picture \"208\""},
        {"1\tZJ01\tA\tSPG\t07\t对\t题\n", "", "picture \"07\""},
        {"1\tZJ01\tA\tSPG\t\t√\t题\n", "", "answer \"√\""},
        {"1\tZJ01\tA\tSPG\t\t对\n", "", "judge_x.tsv:2: 6 fields"},
        {"", "1\tZJ01\tA\tSPG\t\tE\t问\t甲\t乙\t丙\t丁\n", "choice_x.tsv:2: answer \"E\""},
        {"", "1\tZJ01\tA\tSPG\t\tA\t问\t甲\t\t丙\t丁\n", "option B is empty"},
    };
    for (const auto& c : cases) {
        auto faults = faultsOf(c.judge, c.choice);
        bool found = std::any_of(faults.begin(), faults.end(),
                                 [&](const std::string& f) { return f.find(c.expect) != std::string::npos; });
        EXPECT_TRUE(found) << "expected \"" << c.expect << "\" for " << c.judge << c.choice;
    }
}

TEST(BankSource, PoolsBecomeTheClassColumnValues) {
    auto v = bank::classValues("SPG");
    EXPECT_EQ(v.a, "A");
    EXPECT_EQ(v.b, "A");
    EXPECT_EQ(v.c, "A");
    v = bank::classValues("M");
    EXPECT_EQ(v.a, "B");
    EXPECT_EQ(v.b, "");
    v = bank::classValues("P");
    EXPECT_EQ(v.a, "");
    EXPECT_EQ(v.c, "A");
}

TEST(BankSource, AnIncompleteBankFailsTheSizeRules) {
    TempFolder dir;
    dir.write("judge_x.tsv", std::string(kJudgeHeader) + "1\tZJ01\tA\tSPG\t\t对\t题\n");
    std::vector<std::string> errors;
    auto source = bank::readSource(dir.path(), errors);
    bank::Rules rules;
    rules.chapterCodes = {"ZJ01"};
    auto faults = bank::check(source, rules);
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [](const std::string& f) {
        return f.find("mock-exam pool of small cars, true/false: 1, at least 80") != std::string::npos;
    }));
}

}  // namespace
