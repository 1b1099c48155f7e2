// The bank source checks: each rule names the file and line at fault.
#include <gtest/gtest.h>

#include "bank_source.h"
#include "cue_figures.h"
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

bank::Question judge(const std::string& answer, const std::string& text, const std::string& pools = "SPG") {
    bank::Question q;
    q.id = "1";
    q.pools = pools;
    q.category = pools == "M" ? "I" : "A";
    q.answer = answer;
    q.text = text;
    return q;
}

bank::Question choice(const std::string& answer, std::vector<std::string> options, const std::string& category = "A",
                      const std::string& text = "问", const std::string& picture = "") {
    bank::Question q;
    q.choice = true;
    q.id = "1";
    q.pools = category >= "I" ? "M" : "SPG";
    q.category = category;
    q.answer = answer;
    q.text = text;
    q.picture = picture;
    for (size_t i = 0; i < 4; ++i) q.options[i] = options[i];
    return q;
}

const bank::Figure& figure(const std::vector<bank::Figure>& figures, const std::string& scope) {
    static const bank::Figure none{};
    auto it = std::find_if(figures.begin(), figures.end(), [&](const bank::Figure& f) { return f.scope == scope; });
    return it == figures.end() ? none : *it;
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

TEST(BankCues, TheKeywordRuleCallsAStatementWithALicenceWordFalse) {
    const std::pair<const char*, bool> cases[] = {
        {"驾驶人可以在实习期内驾驶救护车。", true},
        {"只要没有来车就能掉头。", true},
        {"行车中不必系安全带。", true},
        {"可随意停车。", true},
        {"夜间不需要开灯。", true},
        {"不用减速。", true},
        {"鸣喇叭就行。", true},
        {"机动车不得在人行横道上停车。", false},
        {"驾驶人应当随身携带驾驶证。", false},
        {"", false},
    };
    for (const auto& [text, saysFalse] : cases) EXPECT_EQ(bank::keywordSaysFalse(text), saysFalse) << text;
}

TEST(BankCues, TheLongestOptionScoresOneOverTheTieItWins) {
    EXPECT_DOUBLE_EQ(bank::longestOptionScore(choice("B", {"甲", "甲乙丙", "甲乙", "丙"})), 1.0);
    EXPECT_DOUBLE_EQ(bank::longestOptionScore(choice("A", {"甲", "甲乙丙", "甲乙", "丙"})), 0.0);
    EXPECT_DOUBLE_EQ(bank::longestOptionScore(choice("C", {"甲", "甲乙丙", "乙丙丁", "丙"})), 0.5);
    EXPECT_DOUBLE_EQ(bank::longestOptionScore(choice("D", {"甲乙", "乙丙", "丙丁", "丁甲"})), 0.25);
    // Length is counted in characters, not bytes: two Chinese characters are shorter than "abc".
    EXPECT_DOUBLE_EQ(bank::longestOptionScore(choice("A", {"abc", "甲乙", "x", "y"})), 1.0);
}

TEST(BankCues, FiguresAreTakenOverallPerPoolAndPerCategory) {
    bank::Source source;
    source.judge = {judge("错", "可以随意掉头。"), judge("对", "不得逆行。"), judge("对", "可以借道通行。", "SP"),
                    judge("错", "应当鸣喇叭。", "M")};
    source.choice = {choice("B", {"甲", "甲乙丙", "甲乙", "丙"}, "A"), choice("A", {"甲", "甲乙丙", "甲乙", "丙"}, "A"),
                     choice("C", {"甲", "甲乙丙", "乙丙丁", "丙"}, "J")};
    auto f = bank::measureCues(source);
    EXPECT_DOUBLE_EQ(figure(f.keyword, "overall").hits, 2);
    EXPECT_EQ(figure(f.keyword, "overall").total, 4);
    EXPECT_EQ(figure(f.keyword, "pool S").total, 3);
    EXPECT_EQ(figure(f.keyword, "pool G").total, 2);
    EXPECT_DOUBLE_EQ(figure(f.keyword, "pool G").hits, 2);
    EXPECT_DOUBLE_EQ(figure(f.keyword, "pool M").hits, 0);
    EXPECT_DOUBLE_EQ(figure(f.longest, "overall").hits, 1.5);
    EXPECT_DOUBLE_EQ(figure(f.longest, "category A").share(), 0.5);
    EXPECT_DOUBLE_EQ(figure(f.longest, "category J").share(), 0.5);
    EXPECT_EQ(figure(f.longest, "pool M").total, 1);
}

TEST(BankCues, OnlyFiguresPastTheirLimitFail) {
    bank::CueFigures f;
    f.keyword = {{"overall", 55, 100}, {"pool M", 56, 100}};
    f.longest = {{"overall", 34, 100}, {"pool S", 33, 100}, {"category D", 40, 100}, {"category L", 41, 100}};
    auto faults = bank::checkCues(f);
    EXPECT_EQ(faults.size(), 3u);
    EXPECT_TRUE(anyHas(faults, "true/false keyword rule, pool M: 56.0 %"));
    EXPECT_TRUE(anyHas(faults, "longest choice option, overall: 34.0 %"));
    EXPECT_TRUE(anyHas(faults, "longest choice option, category L: 41.0 %"));
    EXPECT_FALSE(anyHas(faults, "category D"));
}

TEST(BankCues, AFullCheckFailsABankThatCarriesCues) {
    TempFolder dir;
    dir.write("judge_x.tsv", std::string(kJudgeHeader) + "1\tZJ01\tA\tSPG\t\t错\t可以随意停车。\n");
    std::vector<std::string> errors;
    auto source = bank::readSource(dir.path(), errors);
    bank::Rules rules;
    rules.chapterCodes = {"ZJ01"};
    rules.checkSizes = false;
    rules.checkCues = false;
    rules.checkCueFigures = false;
    EXPECT_TRUE(bank::check(source, rules).empty());
    rules.checkCues = true;
    EXPECT_TRUE(anyHas(bank::check(source, rules), "true/false keyword rule, overall: 100.0 %"));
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

}  // namespace
