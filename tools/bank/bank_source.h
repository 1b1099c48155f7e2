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
};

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
