// The answer-cue figures: each rule finds the cue it is made for, and a bank with nothing to
// guess from passes them all.
#include <gtest/gtest.h>

#include "bank_source.h"
#include "cue_figures.h"
#include "test_helpers.h"

namespace {

using testing_helpers::TempFolder;

const char* kCueJudgeHeader = "id\tchapter\tcategory\tpools\tpicture\tanswer\tquestion\n";

bool anyFaultHas(const std::vector<std::string>& faults, const std::string& part) {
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

// Two characters that set statement or question i apart from the others: each character on
// its own is shared by ten of them, the pair by none.
std::string tag(int i) {
    static const char* const stems[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
    return std::string(stems[i / 10 % 10]) + stems[i % 10];
}

// Options {first, others...} placed so that the answer (`first`) stands at position i % 4.
bank::Question rotated(int i, const std::string& answer, std::vector<std::string> others,
                       const std::string& category = "A") {
    std::vector<std::string> options = others;
    options.insert(options.begin() + i % 4, answer);
    return choice(std::string(1, static_cast<char>('A' + i % 4)), options, category, "问" + tag(i));
}

// A bank with nothing to guess from: every form of statement is as often true as false, every
// choice question has the same four options with the answer going round them, and the numeric
// questions' answers go round the four ranks.
bank::Source balanced() {
    bank::Source s;
    for (int i = 0; i < 40; ++i)
        s.judge.push_back(judge((i / 10 + i) % 2 ? "对" : "错", (i < 20 ? "驾驶人应当" : "驾驶人可以") + tag(i)));
    const std::vector<std::string> lights = {"红灯", "绿灯", "黄灯", "蓝灯"};
    for (int i = 0; i < 40; ++i) {
        auto q = choice(std::string(1, static_cast<char>('A' + i % 4)), lights, "A", "问" + tag(i));
        s.choice.push_back(q);
    }
    for (int i = 0; i < 20; ++i)
        s.choice.push_back(
            choice(std::string(1, static_cast<char>('A' + i % 4)), {"1米", "2米", "3米", "4米"}, "B", "多高" + tag(i)));
    return s;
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
    EXPECT_TRUE(anyFaultHas(faults, "true/false keyword rule, pool M: 56.0 %"));
    EXPECT_TRUE(anyFaultHas(faults, "longest choice option, overall: 34.0 %"));
    EXPECT_TRUE(anyFaultHas(faults, "longest choice option, category L: 41.0 %"));
    EXPECT_FALSE(anyFaultHas(faults, "category D"));
}

TEST(BankCues, AFullCheckFailsABankThatCarriesCues) {
    TempFolder dir;
    dir.write("judge_x.tsv", std::string(kCueJudgeHeader) + "1\tZJ01\tA\tSPG\t\t错\t可以随意停车。\n");
    std::vector<std::string> errors;
    auto source = bank::readSource(dir.path(), errors);
    bank::Rules rules;
    rules.chapterCodes = {"ZJ01"};
    rules.checkSizes = false;
    rules.checkCues = false;
    rules.checkCueFigures = false;
    EXPECT_TRUE(bank::check(source, rules).empty());
    rules.checkCues = true;
    EXPECT_TRUE(anyFaultHas(bank::check(source, rules), "true/false keyword rule, overall: 100.0 %"));
}

TEST(BankCues, ABankWithNothingToGuessFromPassesEveryFigure) {
    const auto f = bank::measureCues(balanced());
    EXPECT_EQ(bank::checkCues(f), std::vector<std::string>{});
    EXPECT_EQ(figure(f.statementBayes, "overall").total, 40);
    EXPECT_EQ(figure(f.optionBayes, "overall").total, 60);
    ASSERT_FALSE(f.numeric.empty());
    EXPECT_EQ(f.numeric[0].questions, 20);
}

TEST(BankCues, TextIsReadAsRunsOfLettersDigitsAndChineseCharacters) {
    const auto words = bank::wordsOf("限速60km，注意（  ）行人", 2, 3);
    for (const char* w : {"限速", "速6", "60k", "km", "注意", "行人"}) EXPECT_TRUE(words.count(w)) << w;
    // Punctuation and the blank brackets split runs; full-width digits are not run characters.
    for (const char* w : {"m注", "意行", "限", "限速60"}) EXPECT_FALSE(words.count(w)) << w;
    EXPECT_EQ(bank::wordsOf("安全", 1, 1), (std::set<std::string>{"安", "全"}));
    EXPECT_TRUE(bank::wordsOf("３０公里", 1, 2).count("公里"));
    EXPECT_FALSE(bank::wordsOf("３０公里", 1, 2).count("３"));
}

TEST(BankCues, AWordMostlyInTrueStatementsIsNamedWithItsShare) {
    auto source = balanced();
    for (auto& q : source.judge) q.answer = q.text.find("应当") != std::string::npos ? "对" : "错";
    const auto f = bank::measureCues(source);
    ASSERT_FALSE(f.wordShares.empty());
    const auto& overall = f.wordShares[0];
    EXPECT_EQ(overall.scope, "overall");
    EXPECT_EQ(overall.statements, 40);
    EXPECT_EQ(overall.truths, 20);
    auto found = std::find_if(overall.outside.begin(), overall.outside.end(),
                              [](const bank::WordShare& w) { return w.word == "应当"; });
    ASSERT_NE(found, overall.outside.end());
    EXPECT_EQ(found->statements, 20);
    EXPECT_DOUBLE_EQ(found->share(), 1.0);
    // 驾驶人 is in every statement, half of them true: not a cue.
    EXPECT_TRUE(std::none_of(overall.outside.begin(), overall.outside.end(),
                             [](const bank::WordShare& w) { return w.word == "驾驶人"; }));
    const auto faults = bank::checkCues(f);
    EXPECT_TRUE(anyFaultHas(faults, "true/false word share, overall: \"应当\" in 20 statements, 100.0 % true"));
    EXPECT_TRUE(anyFaultHas(faults, "true/false word share, pool S: \"可以\" in 20 statements, 0.0 % true"));
    bank::Rules rules;  // the full check weighs the figures unless told not to
    rules.checkSizes = false;
    EXPECT_TRUE(anyFaultHas(bank::check(source, rules), "true/false word share, overall: \"应当\""));
    // A word is weighed only once it is in enough statements.
    bank::CueLimits rarer;
    rarer.wordLeast = 21;
    EXPECT_TRUE(bank::measureCues(source, rarer).wordShares[0].outside.empty());
}

TEST(BankCues, TheStatementClassifierLearnsAWordThatGivesTheAnswerAway) {
    auto source = balanced();
    const double balancedShare = bank::measureCues(source).statementBayes[0].share();
    for (auto& q : source.judge) q.answer = q.text.find("应当") != std::string::npos ? "对" : "错";
    const auto f = bank::measureCues(source);
    EXPECT_GT(f.statementBayes[0].share(), 0.9);
    EXPECT_LE(balancedShare, 0.58);
    // Fixed seeds: the same figure on every run.
    EXPECT_EQ(bank::measureCues(source).statementBayes[0].hits, f.statementBayes[0].hits);
    EXPECT_TRUE(anyFaultHas(bank::checkCues(f), "naive Bayes on true/false statements, overall"));
}

TEST(BankCues, TheFoldsAreThoseOfPythonsSeededShuffle) {
    // random.Random(seed).shuffle(list(range(n))), so a script reproduces the build's figures.
    EXPECT_EQ(bank::shuffledOrder(10, 1), (std::vector<int>{6, 8, 9, 7, 5, 3, 0, 4, 1, 2}));
    EXPECT_EQ(bank::shuffledOrder(7, 5), (std::vector<int>{6, 3, 1, 0, 5, 2, 4}));
    EXPECT_EQ(bank::shuffledOrder(1, 1), std::vector<int>{0});
    EXPECT_TRUE(bank::shuffledOrder(0, 1).empty());
}

TEST(BankCues, TheMostCautiousOptionsScoreOneOverTheirTie) {
    struct Case {
        std::vector<std::string> options;
        double score;  // with the answer A
    };
    const Case cases[] = {
        {{"减速让行", "减速通过", "加速通过", "鸣笛"}, 1.0},
        {{"减速通过", "停车等候", "加速通过", "鸣笛"}, 0.5},
        {{"加速通过", "停车让行", "减速", "鸣笛"}, 0.0},
        {{"左转", "右转", "直行", "掉头"}, 0.25},
        // A word counts once however often it is repeated.
        {{"减速减速再减速", "减速慢行", "加速", "鸣笛"}, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(bank::cautiousOptionScore(choice("A", c.options)), c.score) << c.options[0];
}

TEST(BankCues, ACategoryWhereTheCautiousOptionWinsFails) {
    auto source = balanced();
    for (int i = 0; i < 20; ++i)
        source.choice.push_back(rotated(i, "减速慢行", {"加速通过", "原速行驶", "随意变道"}, "D"));
    const auto f = bank::measureCues(source);
    EXPECT_DOUBLE_EQ(figure(f.cautious, "category D").share(), 1.0);
    EXPECT_DOUBLE_EQ(figure(f.cautious, "category A").share(), 0.25);
    EXPECT_TRUE(anyFaultHas(bank::checkCues(f), "most cautious choice option, category D: 100.0 %"));
    // A category of fewer questions is measured within the pools, not on its own.
    source.choice.pop_back();
    EXPECT_EQ(figure(bank::measureCues(source).cautious, "category D").total, 0);
}

TEST(BankCues, TheNumericRankIsTheAnswersPlaceAmongTheOptionsValues) {
    struct Case {
        std::vector<std::string> options;
        std::string answer;
        int rank;
    };
    const Case cases[] = {
        {{"10米", "20米", "30米", "40米"}, "B", 1},
        // Values, not texts, are compared; decimals count.
        {{"4.5米", "4米", "3.5米", "10米"}, "D", 3},
        {{"4.5米", "4米", "3.5米", "10米"}, "C", 0},
        // The first number of an option is its value.
        {{"50米以内，3秒", "100米以内，1秒", "150米", "200米"}, "A", 0},
        {{"每小时60公里", "每小时８０公里", "每小时100公里", "每小时120公里"}, "B", 1},
        // Not every option holds a number, or two are equal: not a numeric question.
        {{"10米", "20米", "不限", "40米"}, "A", -1},
        {{"10米", "10米以上", "30米", "40米"}, "A", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bank::numericAnswerRank(choice(c.answer, c.options)), c.rank) << c.options[0] << " " << c.answer;
}

TEST(BankCues, NumericAnswersThatAreAlwaysTheSecondLargestFail) {
    auto source = balanced();
    for (int i = 0; i < 20; ++i) source.choice.push_back(rotated(i, "30米", {"10米", "20米", "40米"}, "B"));
    const auto f = bank::measureCues(source);
    ASSERT_FALSE(f.numeric.empty());
    EXPECT_EQ(f.numeric[0].scope, "overall");
    EXPECT_EQ(f.numeric[0].questions, 40);
    EXPECT_DOUBLE_EQ(f.numeric[0].share(2), 25.0 / 40);
    EXPECT_TRUE(anyFaultHas(bank::checkCues(f), "numeric rank 3 of 4 (smallest first) as the answer, overall: 62.5 %"));
    // A pool with fewer numeric questions than the least is only counted overall.
    source.choice.push_back(choice("A", {"1分", "2分", "3分", "4分"}, "J"));
    const auto g = bank::measureCues(source);
    EXPECT_TRUE(std::none_of(g.numeric.begin(), g.numeric.end(),
                             [](const bank::NumericRanks& n) { return n.scope == "pool M"; }));
    EXPECT_EQ(g.numeric[0].questions, 41);
}

TEST(BankCues, TheOptionClassifierLearnsWordsOnlyAnswersUse) {
    auto source = balanced();
    const double balancedShare = bank::measureCues(source).optionBayes[0].share();
    for (int i = 0; i < 40; ++i)
        source.choice[static_cast<size_t>(i)] = rotated(i, "按规定通过", {"抢先通过", "加速驶过", "随意变道"});
    const auto f = bank::measureCues(source);
    EXPECT_LE(balancedShare, 0.38);
    EXPECT_GT(f.optionBayes[0].share(), 0.6);
    EXPECT_TRUE(anyFaultHas(bank::checkCues(f), "naive Bayes on choice options, overall"));
}

}  // namespace
