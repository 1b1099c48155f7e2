// The question bank's text source: parsing the TSV files of data/bank and checking them
// against the rules the component and the exam program rely on.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace bank {

struct Question {
    bool choice = false;
    std::string file;  ///< source file name, for messages
    int line = 0;      ///< 1-based line in that file
    std::string id, chapter, category, pools, picture, answer, text;
    std::string options[4];  ///< choice questions only
    std::string comment;     ///< a reviewer's note (where the law is less certain); never shown
};

struct Source {
    std::vector<Question> judge;
    std::vector<Question> choice;
};

/// What the checks compare against.
struct Rules {
    std::set<std::string> chapterCodes;  ///< from VQini.ini
    int pictureCount = 207;
    bool checkSizes = true;  ///< the pool sizes a full bank must reach
    bool checkCues = true;   ///< the answer-cue limits a full bank must keep under
};

/// How far a learner gets by a rule that knows nothing of the law: `hits` questions of `total`
/// answered right (a fraction where a tie is broken at random).
struct Figure {
    std::string scope;  ///< "overall", "pool S", "category D", ...
    double hits = 0;
    int total = 0;
    double share() const { return total ? hits / total : 0; }
};

/// The two cue rules, measured overall, per pool and (choice) per category.
struct CueFigures {
    std::vector<Figure> keyword;  ///< true/false: a statement with a licence word is false
    std::vector<Figure> longest;  ///< choice: the longest option is the answer
};

struct CueLimits {
    double keyword = 0.55;          ///< overall and in every pool
    double longestOverall = 0.33;   ///< over the whole choice table
    double longestCategory = 0.40;  ///< in every category and every pool
};

/// True when the keyword rule calls the statement false: it holds one of 可以, 只要, 不必, 随意,
/// 不需要, 不用, 就行.
bool keywordSaysFalse(const std::string& statement);

/// The expected score of picking the longest option, ties split at random: 1/k when the answer
/// is one of k options of the greatest length (counted in characters), else 0.
double longestOptionScore(const Question& q);

CueFigures measureCues(const Source& source);

/// One message per figure past its limit.
std::vector<std::string> checkCues(const CueFigures& figures, const CueLimits& limits = {});

/// A stem with punctuation, spaces and width differences removed, "或者" read as "或": two
/// stems that differ only in these state the same thing.
std::string normalisedStem(const std::string& text);

/// Pairs of questions of one table that share a pool and state the same fact: the same picture
/// with the same normalised stem, or a stem at most two characters apart (numbers equal) with
/// the same answer, or, for choice questions on the same picture, the same correct option.
std::vector<std::string> sameFacts(const Source& source);

/// Reads every judge_*.tsv and choice_*.tsv of a folder. Format errors are reported as
/// "file:line: message" in `errors`; the lines that parse are kept.
Source readSource(const std::string& folder, std::vector<std::string>& errors);

/// Reads one file (for tests and for the folder reader).
void readFile(const std::string& path, bool choice, Source& into, std::vector<std::string>& errors);

/// Every rule of the bank: returns one message per fault, "file:line: ..." where it has a line.
std::vector<std::string> check(const Source& source, const Rules& rules);

/// Chapter codes listed under the codes keys of section "LsitGetN" of a settings file.
std::set<std::string> chapterCodesFromIni(const std::string& iniPath);

/// Class columns filled from the pools letters: value for pmna/xmna, pmnb/xmnb, pmnc/xmnc.
struct ClassValues {
    std::string a, b, c;
};
ClassValues classValues(const std::string& pools);

}  // namespace bank
