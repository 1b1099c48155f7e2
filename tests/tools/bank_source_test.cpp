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
    rules.checkCues = false;
    rules.checkCueFigures = false;
    for (auto& e : bank::check(source, rules)) errors.push_back(e);
    return errors;
}

bool anyHas(const std::vector<std::string>& faults, const std::string& part) {
    return std::any_of(faults.begin(), faults.end(),
                       [&](const std::string& f) { return f.find(part) != std::string::npos; });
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

TEST(BankSource, AReviewersCommentColumnIsReadOnlyWhereTheHeaderNamesIt) {
    TempFolder dir;
    dir.write("judge_x.tsv", std::string("id\tchapter\tcategory\tpools\tpicture\tanswer\tquestion\tcomment\n") +
                                 "1\tZJ01\tA\tSPG\t\t对\t题一\t以条例第55条为据\n2\tZJ01\tA\tSPG\t\t错\t题二\n");
    dir.write("choice_x.tsv", std::string(kChoiceHeader) + "1\tZJ01\tA\tSPG\t\tA\t问\t甲\t乙\t丙\t丁\t注\n");
    std::vector<std::string> errors;
    auto source = bank::readSource(dir.path(), errors);
    ASSERT_EQ(source.judge.size(), 2u);
    EXPECT_EQ(source.judge[0].comment, "以条例第55条为据");
    EXPECT_EQ(source.judge[0].text, "题一");
    EXPECT_EQ(source.judge[1].comment, "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("choice_x.tsv:2: 12 fields, expected 11"), std::string::npos);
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

TEST(BankSameFacts, AFactStatedTwiceInOnePoolIsReportedWithBothLines) {
    struct Case {
        std::string lines;
        bool same;
    };
    const Case cases[] = {
        // Punctuation, width and 或者/或 make no difference.
        {"1\tZJ01\tA\tSPG\t\t对\t转向或者照明装置失效的车，应当拖曳。\n2\tZJ08\tH\tG\t\t对\t转向或照明装置失效的车应当"
         "拖曳\n",
         true},
        {"1\tZJ01\tA\tSPG\t\t对\t心肺复苏按压30:2。\n2\tZJ05\tE\tSPG\t\t对\t心肺复苏按压３０：２。\n", true},
        // One word apart with the same answer.
        {"1\tZJ01\tA\tSPG\t\t对\t故障车应当怎样移动\n2\tZJ08\tH\tG\t\t对\t故障车应当怎样移走\n", true},
        // Different pools, numbers, answers or pictures: different facts, or never in one paper.
        {"1\tZJ01\tA\tP\t\t对\t故障车应当拖曳。\n2\tZJ08\tH\tG\t\t对\t故障车应当拖曳。\n", false},
        {"1\tZJ04\tD\tSPG\t\t对\t能见度小于200米时车速不超过60公里\n2\tZJ04\tD\tSPG\t\t对\t能见度小于100米时车速不超过6"
         "0公里\n",
         false},
        {"1\tZJ04\tD\tSPG\t\t对\t驶入隧道前应当减速\n2\tZJ04\tD\tSPG\t\t错\t驶入弯道前应当加速\n", false},
        {"1\tZJ02\tC\tSPG\t12\t对\t这个标志提示前方是上陡坡。\n2\tZJ02\tC\tSPG\t13\t错\t这个标志提示前方是上陡坡。\n",
         false},
    };
    for (const auto& c : cases) {
        auto faults = faultsOf(c.lines);
        EXPECT_EQ(anyHas(faults, "judge_x.tsv:3: states the same fact as judge_x.tsv:2"), c.same) << c.lines;
    }
}

TEST(BankSameFacts, TwoChoiceQuestionsOnOnePictureWithOneAnswerAreTheSameFact) {
    const std::string first =
        "1\tZJ02\tC\tSPG\t89\tC\t这个标志是何含义？\t限轴重10吨\t限速10公里\t限总质量10吨\t限高10米\n";
    EXPECT_TRUE(anyHas(
        faultsOf("", first + "2\tZJ08\tH\tG\t89\tA\t货车遇到这个标志表示什么？\t限总质量10吨\t限宽\t限高\t限速\n"),
        "choice_x.tsv:3: states the same fact"));
    EXPECT_FALSE(anyHas(faultsOf("", first + "2\tZJ08\tH\tG\t89\tA\t货车总质量12吨，遇到这个标志怎么办？\t绕行\t减速通"
                                             "过\t鸣喇叭通过\t卸货一半通过\n"),
                        "states the same fact"));
}

TEST(BankSameFacts, TwoChoiceQuestionsOfOnePoolWithOneLongAnswerAreReportedByBothIds) {
    const std::string first =
        "1\tZJ01\tB\tSPG\t\tB\t饮酒后驾驶机动车怎样处罚？\t处警告\t处暂扣6个月机动车驾驶证，并处1000元以上2000元以下罚"
        "款\t"
        "处拘留\t处吊销\n";
    struct Case {
        std::string second;
        bool reported;
    };
    const Case cases[] = {
        // Punctuation, spaces and 或者/或 make no difference.
        {"2\tZJ01\tB\tSPG\t\tC\t醉酒后驾驶营运机动车呢？\t处警告\t处拘留\t处暂扣6个月机动车驾驶证 "
         "并处1000元以上2000元以下罚款\t处吊销\n",
         true},
        {"2\tZJ08\tH\tG\t\tA\t货车饮酒后驾驶怎样处罚？\t处暂扣6个月机动车驾驶证，并处1000元以上2000元以下罚款。\t处警告"
         "\t处拘留\t处吊销\n",
         true},
        // Another answer, or the same answer as a distractor, or no pool in common.
        {"2\tZJ01\tB\tSPG\t\tA\t醉酒后驾驶营运机动车呢？\t处警告\t处拘留\t处暂扣6个月机动车驾驶证，并处1000元以上2000元"
         "以下罚款\t处吊销\n",
         false},
        {"2\tMT02\tJ\tM\t\tA\t摩托车饮酒后驾驶怎样处罚？\t处暂扣6个月机动车驾驶证，并处1000元以上2000元以下罚款\t处警告"
         "\t处拘留\t处吊销\n",
         false},
    };
    for (const auto& c : cases) {
        const auto faults = faultsOf("", first + c.second);
        EXPECT_EQ(anyHas(faults,
                         "choice_x.tsv:3: choice question 2 has the same answer, "
                         "\"处暂扣6个月机动车驾驶证并处1000元以上2000元以下罚款\", "
                         "as choice_x.tsv:2 (id 1)"),
                  c.reported)
            << c.second;
    }
}

TEST(BankSameFacts, AnAnswerShorterThanEightCharactersMayRecur) {
    bank::Source source;
    for (const char* answer : {"每小时60公里", "每小时100公里"})
        for (const char* stem : {"城市快速路最高车速是多少？", "高速公路最低车速是多少？"}) {
            bank::Question q;
            q.choice = true;
            q.pools = "SPG";
            q.text = stem;
            q.answer = "A";
            q.options[0] = answer;
            q.options[1] = q.options[2] = q.options[3] = "其他";
            source.choice.push_back(q);
        }
    const auto repeats = bank::sameAnswers(source);
    ASSERT_EQ(repeats.size(), 1u);  // 每小时100公里 has eight characters, 每小时60公里 seven
    EXPECT_EQ(repeats[0].text, "每小时100公里");
    EXPECT_EQ(bank::sameAnswers(source, 7).size(), 2u);
}

TEST(BankSameFacts, AStatementThatRestatesAChoiceQuestionWithItsAnswerIsReported) {
    const std::string choice =
        "7\tZJ04\tD\tSPG\t\tC\t在高速公路上行驶，最低车速不得低于多少？\t每小时40公里\t每小时50公里\t每小时60公里\t每小"
        "时80公里\n";
    struct Case {
        std::string statement;
        bool reported;
    };
    const Case cases[] = {
        {"9\tZJ04\tD\tSPG\t\t对\t在高速公路上行驶，最低车速不得低于每小时60公里。\n", true},
        {"9\tZJ08\tH\tG\t\t对\t货车在高速公路上行驶时，最低车速不得低于每小时60公里。\n", true},
        // Another value, little of the stem, or no pool in common.
        {"9\tZJ04\tD\tSPG\t\t错\t在高速公路上行驶，最低车速不得低于每小时50公里。\n", false},
        {"9\tZJ04\tD\tSPG\t\t对\t能见度小于200米时，车速不得超过每小时60公里。\n", false},
        {"9\tMT03\tL\tM\t\t对\t在高速公路上行驶，最低车速不得低于每小时60公里。\n", false},
    };
    for (const auto& c : cases) {
        const auto faults = faultsOf(c.statement, choice);
        EXPECT_EQ(anyHas(faults,
                         "judge_x.tsv:2: true/false statement 9 restates choice_x.tsv:2 (id 7) with its answer "
                         "\"每小时60公里\""),
                  c.reported)
            << c.statement;
    }
}

TEST(BankSameFacts, TheRepeatChecksCanBeSwitchedOff) {
    TempFolder dir;
    dir.write("judge_x.tsv", std::string(kJudgeHeader) + "9\tZJ04\tD\tSPG\t\t对\t最低车速不得低于每小时60公里。\n");
    dir.write(
        "choice_x.tsv",
        std::string(kChoiceHeader) +
            "7\tZJ04\tD\tSPG\t\tA\t最低车速不得低于多少？\t每小时60公里\t每小时50公里\t每小时40公里\t每小时80公里\n");
    std::vector<std::string> errors;
    auto source = bank::readSource(dir.path(), errors);
    bank::Rules rules;
    rules.chapterCodes = {"ZJ04"};
    rules.checkSizes = rules.checkCues = rules.checkCueFigures = false;
    EXPECT_TRUE(anyHas(bank::check(source, rules), "restates"));
    rules.checkRepeats = false;
    EXPECT_TRUE(bank::check(source, rules).empty());
}

}  // namespace
