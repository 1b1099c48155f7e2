// How far a learner who knows nothing of the law gets by the wording alone: word shares, the
// most cautious option, numeric ranks and two small classifiers, each with its limit.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bank_source.h"

namespace bank {

/// How far a learner gets by a rule that knows nothing of the law: `hits` questions of `total`
/// answered right (a fraction where a tie is broken at random, or an average over repeats).
struct Figure {
    std::string scope;  ///< "overall", "pool S", "category D", ...
    double hits = 0;
    int total = 0;
    double share() const { return total ? hits / total : 0; }
};

/// A word of the true/false statements and how many of the statements holding it are true.
struct WordShare {
    std::string word;
    int statements = 0;
    int truths = 0;
    double share() const { return statements ? static_cast<double>(truths) / statements : 0; }
};

/// The true/false statements of one scope and the words whose true share is outside the limits.
struct WordShares {
    std::string scope;
    int statements = 0;
    int truths = 0;
    std::vector<WordShare> outside;  ///< farthest from one half first
};

/// Choice questions whose four options each hold a distinct number: how often the answer is the
/// smallest (rank 0), the second smallest, ... the largest (rank 3).
struct NumericRanks {
    std::string scope;
    int questions = 0;
    int answers[4] = {};
    double share(int rank) const { return questions ? static_cast<double>(answers[rank]) / questions : 0; }
};

/// Every cue figure, overall, per pool (S, P, G, M) and, where said, per category.
struct CueFigures {
    std::vector<Figure> keyword;         ///< true/false: a statement with a licence word is false
    std::vector<Figure> longest;         ///< choice: the longest option is the answer (every category)
    std::vector<WordShares> wordShares;  ///< true/false: words of 2-3 characters and their true share
    std::vector<Figure> statementBayes;  ///< true/false: naive Bayes on the statement's characters
    std::vector<Figure> cautious;        ///< choice: the most cautious option (categories large enough)
    std::vector<NumericRanks> numeric;   ///< choice: rank of the answer among numeric options
    std::vector<Figure> optionBayes;     ///< choice: naive Bayes on the options' characters
};

struct CueLimits {
    double keyword = 0.55;          ///< overall and in every pool
    double longestOverall = 0.33;   ///< over the whole choice table
    double longestCategory = 0.40;  ///< in every category and every pool
    int wordLeast = 15;             ///< a word is weighed once it is in this many statements of a scope
    double wordLow = 0.35;          ///< ... and its share of true statements must lie in [wordLow, wordHigh]
    double wordHigh = 0.65;
    double statementBayes = 0.58;  ///< overall and in every pool
    double cautious = 0.33;        ///< overall, every pool and every category of at least cautiousLeast
    int cautiousLeast = 20;
    double numericRank = 0.35;  ///< every rank, overall and in every pool of at least numericLeast
    int numericLeast = 20;
    double optionBayes = 0.38;  ///< overall and in every pool
};

/// True when the keyword rule calls the statement false: it holds one of 可以, 只要, 不必, 随意,
/// 不需要, 不用, 就行.
bool keywordSaysFalse(const std::string& statement);

/// The expected score of picking the longest option, ties split at random: 1/k when the answer
/// is one of k options of the greatest length (counted in characters), else 0.
double longestOptionScore(const Question& q);

/// The words a text is read as: it is cut into runs of ASCII letters and digits and CJK
/// characters (anything else splits), and every sequence of `shortest` to `longest` characters
/// within a run is a word.
std::set<std::string> wordsOf(const std::string& text, size_t shortest, size_t longest);

/// The expected score of picking the options holding the most caution words (减速, 让行, 安全,
/// 不得, ...; each word counted once), ties split: 1/k when the answer is one of k picked.
double cautiousOptionScore(const Question& q);

/// The rank (0 = smallest) of the answer among the options' numbers, or -1 when not every option
/// holds a number (its first run of digits, with an optional decimal part) or two are equal.
int numericAnswerRank(const Question& q);

/// The order a 10-fold cross-validation visits `n` items in repeat `seed`: the shuffle Python's
/// random.Random(seed).shuffle makes of 0..n-1, so that a script reproduces the build's figures.
std::vector<int> shuffledOrder(int n, std::uint32_t seed);

CueFigures measureCues(const Source& source, const CueLimits& limits = {});

/// One message per figure past its limit (per word, for the word shares).
std::vector<std::string> checkCues(const CueFigures& figures, const CueLimits& limits = {});

}  // namespace bank
