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
    bool checkSizes = true;       ///< the pool sizes a full bank must reach
    bool checkCues = true;        ///< the keyword and longest-option limits a full bank must keep under
    bool checkCueFigures = true;  ///< word shares, cautious option, numeric rank and the two classifiers
    bool checkRepeats = true;     ///< no answer text twice, no statement restating a choice question
};

/// A stem with punctuation, spaces and width differences removed, "或者" read as "或": two
/// stems that differ only in these state the same thing.
std::string normalisedStem(const std::string& text);

/// Code points of UTF-8 text and back (a broken sequence is read as far as it goes).
std::u32string decodeUtf8(const std::string& s);
std::string encodeUtf8(const std::u32string& s);

/// Two questions in a pool together that give one fact away twice; `text` is the answer they share.
struct Repeat {
    const Question* first = nullptr;
    const Question* second = nullptr;
    std::string text;
};

/// Text as the repeat checks compare it: only ASCII letters and digits and CJK characters are
/// kept, and "或者" is read as "或".
std::string repeatForm(const std::string& text);

/// Choice questions sharing a pool whose correct options read the same in repeatForm, at least
/// `least` characters long (shorter answers such as "3分" are common to many facts).
std::vector<Repeat> sameAnswers(const Source& source, size_t least = 8);

/// A true/false statement (second) and a choice question (first) sharing a pool, where the
/// statement holds the choice's answer (at least 2 characters) and at least `stemShare` of the
/// distinct character pairs of the choice's stem, all in repeatForm: the statement tells the answer.
std::vector<Repeat> restatedChoices(const Source& source, double stemShare = 0.7);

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
