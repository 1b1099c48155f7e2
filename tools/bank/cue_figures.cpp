// The answer-cue figures of the bank source. Each is a guess a learner could make from the
// wording alone; the bank keeps every one of them near chance.
#include "cue_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unordered_map>

namespace bank {

namespace {

const char* const kCautionWords[] = {"减速",   "慢行", "缓慢", "让行", "避让", "礼让", "停车", "停下", "安全",
                                     "注意",   "谨慎", "小心", "观察", "确认", "靠边", "保持", "距离", "提前",
                                     "鸣喇叭", "开启", "报警", "救援", "不得", "禁止", "立即"};

constexpr int kFolds = 10;
constexpr std::uint32_t kRepeats = 5;  // seeds 1 to 5

bool inRun(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x4E00 && c <= 0x9FFF);
}

std::vector<std::u32string> runsOf(const std::string& text) {
    std::vector<std::u32string> runs(1);
    for (char32_t c : decodeUtf8(text))
        if (inRun(c))
            runs.back().push_back(c);
        else if (!runs.back().empty())
            runs.emplace_back();
    if (runs.back().empty()) runs.pop_back();
    return runs;
}

// Words numbered once per measure, so that a classifier counts in plain arrays.
class Dictionary {
public:
    std::vector<int> idsOf(const std::string& text, size_t shortest, size_t longest) {
        std::vector<int> ids;
        for (const auto& run : runsOf(text))
            for (size_t n = shortest; n <= longest; ++n)
                for (size_t i = 0; i + n <= run.size(); ++i) {
                    auto [it, fresh] = ids_.try_emplace(run.substr(i, n), static_cast<int>(words_.size()));
                    if (fresh) words_.push_back(it->first);
                    ids.push_back(it->second);
                }
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    }
    size_t size() const { return words_.size(); }
    std::string word(int id) const { return encodeUtf8(words_[static_cast<size_t>(id)]); }

private:
    std::unordered_map<std::u32string, int> ids_;
    std::vector<std::u32string> words_;
};

using Words = std::vector<int>;

// Naive Bayes over word sets, two classes, Laplace smoothing 1: each word of a sample counts once.
class Bayes {
public:
    explicit Bayes(size_t words) : count_{std::vector<int>(words), std::vector<int>(words)} {}
    void add(const Words& words, int y) {
        ++docs_[y];
        for (int w : words) {
            const auto i = static_cast<size_t>(w);
            if (!count_[0][i] && !count_[1][i]) ++vocabulary_;
            ++count_[y][i];
            ++totals_[y];
        }
    }
    double logLikelihood(const Words& words, int y) const {
        double lp = std::log((docs_[y] + 1.0) / (docs_[0] + docs_[1] + 2.0));
        const double denominator = totals_[y] + vocabulary_ + 1.0;
        for (int w : words) lp += std::log((count_[y][static_cast<size_t>(w)] + 1.0) / denominator);
        return lp;
    }

private:
    std::vector<int> count_[2];
    int totals_[2] = {};
    int docs_[2] = {};
    int vocabulary_ = 0;
};

// MT19937 seeded the way its reference init_by_array seeds it from a one-word key, as Python's
// random.seed(n) does for a small whole number.
struct ArraySeed {
    using result_type = std::uint32_t;
    std::uint32_t key;
    template <class It>
    void generate(It first, It last) const {
        std::vector<std::uint32_t> mt(624);
        mt[0] = 19650218u;
        for (std::uint32_t i = 1; i < 624; ++i) mt[i] = 1812433253u * (mt[i - 1] ^ (mt[i - 1] >> 30)) + i;
        std::uint32_t i = 1;
        for (int k = 624; k; --k) {
            mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525u)) + key;
            if (++i >= 624) {
                mt[0] = mt[623];
                i = 1;
            }
        }
        for (int k = 623; k; --k) {
            mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941u)) - i;
            if (++i >= 624) {
                mt[0] = mt[623];
                i = 1;
            }
        }
        mt[0] = 0x80000000u;
        std::copy(mt.begin(), mt.begin() + (last - first), first);
    }
};

// The folds of repeat `seed`: fold f holds the items at places f, f + 10, ... of the shuffled order.
std::vector<std::vector<int>> foldsOf(int n, std::uint32_t seed) {
    const auto order = shuffledOrder(n, seed);
    std::vector<std::vector<int>> folds(kFolds);
    for (size_t i = 0; i < order.size(); ++i) folds[i % kFolds].push_back(order[i]);
    return folds;
}

// Cross-validation over n items: for each repeat and fold, a classifier learns the items outside
// the fold (`learn(model, item)`) and answers each item inside it (`answer(model, item)` scores
// 0 to 1); the scores are averaged over the repeats.
template <class Learn, class Answer>
double crossValidated(int n, size_t dictionary, Learn learn, Answer answer) {
    double hits = 0;
    for (std::uint32_t seed = 1; seed <= kRepeats; ++seed) {
        for (const auto& test : foldsOf(n, seed)) {
            std::vector<bool> tested(static_cast<size_t>(n));
            for (int i : test) tested[static_cast<size_t>(i)] = true;
            Bayes model(dictionary);
            for (size_t i = 0; i < tested.size(); ++i)
                if (!tested[i]) learn(model, i);
            for (int i : test) hits += answer(model, static_cast<size_t>(i));
        }
    }
    return hits / kRepeats;
}

// True/false: trained on nine folds, the classifier answers the tenth (a tie counts one half).
double statementBayesHits(const std::vector<Words>& words, const std::vector<int>& isTrue, size_t dictionary) {
    return crossValidated(
        static_cast<int>(words.size()), dictionary, [&](Bayes& model, size_t i) { model.add(words[i], isTrue[i]); },
        [&](const Bayes& model, size_t k) {
            const double t = model.logLikelihood(words[k], 1), f = model.logLikelihood(words[k], 0);
            return t == f ? 0.5 : (t > f) == (isTrue[k] == 1) ? 1.0 : 0.0;
        });
}

// Choice: every option of the training questions is a sample, "answer" or "distractor"; the
// classifier picks the options of the highest log-odds of "answer" (a tie of k scores 1/k).
double optionBayesHits(const std::vector<std::array<Words, 4>>& options, const std::vector<int>& answers,
                       size_t dictionary) {
    return crossValidated(
        static_cast<int>(options.size()), dictionary,
        [&](Bayes& model, size_t i) {
            for (int j = 0; j < 4; ++j) model.add(options[i][static_cast<size_t>(j)], j == answers[i]);
        },
        [&](const Bayes& model, size_t k) {
            double odds[4];
            for (size_t j = 0; j < 4; ++j)
                odds[j] = model.logLikelihood(options[k][j], 1) - model.logLikelihood(options[k][j], 0);
            const double best = *std::max_element(odds, odds + 4);
            int picked = 0;
            for (double o : odds) picked += std::fabs(o - best) < 1e-9;
            return std::fabs(odds[answers[k]] - best) < 1e-9 ? 1.0 / picked : 0.0;
        });
}

int answerIndex(const Question& q) {
    return q.answer.size() == 1 && q.answer[0] >= 'A' && q.answer[0] <= 'D' ? q.answer[0] - 'A' : -1;
}

struct Scope {
    std::string name;
    std::vector<const Question*> items;
};

// Overall, then each pool that holds a question.
std::vector<Scope> scopesOf(const std::vector<Question>& table) {
    std::vector<Scope> scopes{{"overall", {}}};
    for (const auto& q : table) scopes[0].items.push_back(&q);
    for (char p : std::string("SPGM")) {
        Scope s{std::string("pool ") + p, {}};
        for (const auto& q : table)
            if (q.pools.find(p) != std::string::npos) s.items.push_back(&q);
        if (!s.items.empty()) scopes.push_back(std::move(s));
    }
    return scopes;
}

std::vector<Scope> categoriesOf(const std::vector<Question>& table, size_t least) {
    std::set<std::string> names;
    for (const auto& q : table) names.insert(q.category);
    std::vector<Scope> out;
    for (const auto& c : names) {
        Scope s{"category " + c, {}};
        for (const auto& q : table)
            if (q.category == c) s.items.push_back(&q);
        if (s.items.size() >= least) out.push_back(std::move(s));
    }
    return out;
}

template <class Score>
Figure scored(const Scope& scope, Score score) {
    Figure f{scope.name, 0, static_cast<int>(scope.items.size())};
    for (const auto* q : scope.items) f.hits += score(*q);
    return f;
}

WordShares wordSharesOf(const Scope& scope, const std::vector<Words>& words, const std::vector<Question>& table,
                        const Dictionary& dictionary, const CueLimits& limits) {
    WordShares out{scope.name, static_cast<int>(scope.items.size()), 0, {}};
    std::vector<int> statements(dictionary.size()), truths(dictionary.size());
    for (const auto* q : scope.items) {
        const bool isTrue = q->answer == "对";
        out.truths += isTrue;
        for (int w : words[static_cast<size_t>(q - table.data())]) {
            ++statements[static_cast<size_t>(w)];
            truths[static_cast<size_t>(w)] += isTrue;
        }
    }
    for (size_t w = 0; w < statements.size(); ++w) {
        if (statements[w] < limits.wordLeast) continue;
        WordShare s{dictionary.word(static_cast<int>(w)), statements[w], truths[w]};
        if (s.share() < limits.wordLow || s.share() > limits.wordHigh) out.outside.push_back(std::move(s));
    }
    std::sort(out.outside.begin(), out.outside.end(), [](const WordShare& a, const WordShare& b) {
        const double da = std::fabs(a.share() - 0.5), db = std::fabs(b.share() - 0.5);
        if (da != db) return da > db;
        if (a.statements != b.statements) return a.statements > b.statements;
        return a.word < b.word;
    });
    return out;
}

std::string percent(double share) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f %%", share * 100);
    return buf;
}

}  // namespace

bool keywordSaysFalse(const std::string& statement) {
    for (const char* word : {"可以", "只要", "不必", "随意", "不需要", "不用", "就行"})
        if (statement.find(word) != std::string::npos) return true;
    return false;
}

double longestOptionScore(const Question& q) {
    size_t longest = 0;
    for (const auto& o : q.options) longest = std::max(longest, decodeUtf8(o).size());
    int tied = 0;
    bool answerTied = false;
    for (int i = 0; i < 4; ++i)
        if (decodeUtf8(q.options[i]).size() == longest) {
            ++tied;
            if (answerIndex(q) == i) answerTied = true;
        }
    return answerTied ? 1.0 / tied : 0.0;
}

std::set<std::string> wordsOf(const std::string& text, size_t shortest, size_t longest) {
    std::set<std::string> out;
    for (const auto& run : runsOf(text))
        for (size_t n = shortest; n <= longest; ++n)
            for (size_t i = 0; i + n <= run.size(); ++i) out.insert(encodeUtf8(run.substr(i, n)));
    return out;
}

double cautiousOptionScore(const Question& q) {
    int score[4] = {};
    for (size_t i = 0; i < 4; ++i)
        for (const char* w : kCautionWords) score[i] += q.options[i].find(w) != std::string::npos;
    const int best = *std::max_element(score, score + 4);
    const int answer = answerIndex(q);
    return answer >= 0 && score[answer] == best ? 1.0 / static_cast<double>(std::count(score, score + 4, best)) : 0;
}

int numericAnswerRank(const Question& q) {
    const int answer = answerIndex(q);
    if (answer < 0) return -1;
    double values[4];
    for (size_t i = 0; i < 4; ++i) {
        std::string digits;  // full-width digits read as their ASCII forms
        bool point = false;
        for (char32_t c : decodeUtf8(q.options[i])) {
            if (c >= 0xFF10 && c <= 0xFF19) c -= 0xFEE0;
            const bool digit = c >= '0' && c <= '9';
            if (digit) {
                digits += static_cast<char>(c);
            } else if (c == '.' && !point && !digits.empty()) {
                point = true;
                digits += '.';
            } else if (!digits.empty()) {
                break;
            }
        }
        if (!digits.empty() && digits.back() == '.') digits.pop_back();  // "3." is 3 and a full stop
        if (digits.empty()) return -1;
        values[i] = std::strtod(digits.c_str(), nullptr);
    }
    int rank = 0;
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = i + 1; j < 4; ++j)
            if (values[i] == values[j]) return -1;
        rank += values[i] < values[answer];
    }
    return rank;
}

std::vector<int> shuffledOrder(int n, std::uint32_t seed) {
    std::vector<int> order(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    ArraySeed seeding{seed};
    std::mt19937 engine(seeding);
    for (int i = n - 1; i > 0; --i) {
        // A draw below i + 1 from the top bits, drawn again while out of range.
        const auto bound = static_cast<std::uint32_t>(i + 1);
        int bits = 0;
        while ((bound >> bits) != 0) ++bits;
        std::uint32_t j;
        do j = static_cast<std::uint32_t>(engine()) >> (32 - bits);
        while (j >= bound);
        std::swap(order[static_cast<size_t>(i)], order[j]);
    }
    return order;
}

CueFigures measureCues(const Source& source, const CueLimits& limits) {
    CueFigures f;
    Dictionary dictionary;
    std::vector<Words> statementWords, statementShareWords;
    for (const auto& q : source.judge) {
        statementWords.push_back(dictionary.idsOf(q.text, 1, 2));
        statementShareWords.push_back(dictionary.idsOf(q.text, 2, 3));
    }
    std::vector<std::array<Words, 4>> optionWords;
    for (const auto& q : source.choice) {
        optionWords.emplace_back();
        for (size_t i = 0; i < 4; ++i) optionWords.back()[i] = dictionary.idsOf(q.options[i], 1, 2);
    }

    for (const auto& scope : scopesOf(source.judge)) {
        f.keyword.push_back(
            scored(scope, [](const Question& q) { return (keywordSaysFalse(q.text) ? "错" : "对") == q.answer; }));
        f.wordShares.push_back(wordSharesOf(scope, statementShareWords, source.judge, dictionary, limits));
        std::vector<Words> words;
        std::vector<int> isTrue;
        for (const auto* q : scope.items) {
            words.push_back(statementWords[static_cast<size_t>(q - source.judge.data())]);
            isTrue.push_back(q->answer == "对");
        }
        f.statementBayes.push_back(
            {scope.name, statementBayesHits(words, isTrue, dictionary.size()), static_cast<int>(words.size())});
    }

    for (const auto& scope : scopesOf(source.choice)) {
        f.longest.push_back(scored(scope, longestOptionScore));
        f.cautious.push_back(scored(scope, cautiousOptionScore));
        NumericRanks ranks{scope.name, 0, {}};
        for (const auto* q : scope.items)
            if (const int r = numericAnswerRank(*q); r >= 0) {
                ++ranks.questions;
                ++ranks.answers[r];
            }
        if (ranks.questions > 0 && (scope.name == "overall" || ranks.questions >= limits.numericLeast))
            f.numeric.push_back(ranks);
        std::vector<std::array<Words, 4>> options;
        std::vector<int> answers;
        for (const auto* q : scope.items)
            if (answerIndex(*q) >= 0) {
                options.push_back(optionWords[static_cast<size_t>(q - source.choice.data())]);
                answers.push_back(answerIndex(*q));
            }
        f.optionBayes.push_back(
            {scope.name, optionBayesHits(options, answers, dictionary.size()), static_cast<int>(options.size())});
    }
    for (const auto& category : categoriesOf(source.choice, 1))
        f.longest.push_back(scored(category, longestOptionScore));
    for (const auto& category : categoriesOf(source.choice, static_cast<size_t>(limits.cautiousLeast)))
        f.cautious.push_back(scored(category, cautiousOptionScore));
    return f;
}

std::vector<std::string> checkCues(const CueFigures& figures, const CueLimits& limits) {
    std::vector<std::string> out;
    auto over = [&](const std::string& rule, const std::string& scope, double share, double limit) {
        if (share > limit + 1e-9)
            out.push_back(rule + ", " + scope + ": " + percent(share) + ", at most " + percent(limit) + " allowed");
    };
    auto each = [&](const char* rule, const std::vector<Figure>& list, auto limitOf) {
        for (const auto& x : list)
            if (x.total) over(rule, x.scope, x.share(), limitOf(x));
    };
    each("true/false keyword rule", figures.keyword, [&](const Figure&) { return limits.keyword; });
    each("longest choice option", figures.longest,
         [&](const Figure& x) { return x.scope == "overall" ? limits.longestOverall : limits.longestCategory; });
    for (const auto& scope : figures.wordShares)
        for (const auto& w : scope.outside)
            out.push_back("true/false word share, " + scope.scope + ": \"" + w.word + "\" in " +
                          std::to_string(w.statements) + " statements, " + percent(w.share()) + " true, " +
                          percent(limits.wordLow) + " to " + percent(limits.wordHigh) + " allowed");
    each("naive Bayes on true/false statements", figures.statementBayes,
         [&](const Figure&) { return limits.statementBayes; });
    each("most cautious choice option", figures.cautious, [&](const Figure&) { return limits.cautious; });
    for (const auto& n : figures.numeric)
        for (int r = 0; r < 4; ++r)
            over("numeric rank " + std::to_string(r + 1) + " of 4 (smallest first) as the answer", n.scope, n.share(r),
                 limits.numericRank);
    each("naive Bayes on choice options", figures.optionBayes, [&](const Figure&) { return limits.optionBayes; });
    return out;
}

}  // namespace bank
