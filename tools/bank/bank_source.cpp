// Parsing and checking of the bank source. Every message names the file and line, so a
// reviewer can go straight to the question at fault.
#include "bank_source.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cue_figures.h"
#include "runtime/text.h"
#include "system/profile.h"

namespace bank {

namespace {

const char* kJudgeHeader = "id\tchapter\tcategory\tpools\tpicture\tanswer\tquestion";
const char* kChoiceHeader = "id\tchapter\tcategory\tpools\tpicture\tanswer\tquestion\tA\tB\tC\tD";

std::string where(const Question& q) {
    return q.file + ":" + std::to_string(q.line) + ": ";
}

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isGeneralCategory(const std::string& c) {
    return c.size() == 1 && c[0] >= 'A' && c[0] <= 'E';
}
bool isMotorCategory(const std::string& c) {
    return c.size() == 1 && c[0] >= 'I' && c[0] <= 'M';
}

bool isPunctuationOrSpace(char32_t c) {
    if (c < 0x80) return !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    return (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) || c == 0xFF5E || c == 0x00B7;
}

size_t editDistance(const std::u32string& a, const std::u32string& b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

// The numbers of a text in order: two stems that differ in a number state different facts.
std::u32string numbersOf(const std::u32string& s) {
    std::u32string d;
    for (char32_t c : s)
        if (c >= '0' && c <= '9')
            d.push_back(c);
        else if (!d.empty() && d.back() != U' ')
            d.push_back(U' ');
    return d;
}

std::string correctOption(const Question& q) {
    const int i = q.answer.size() == 1 ? q.answer[0] - 'A' : -1;
    return i >= 0 && i < 4 ? q.options[static_cast<size_t>(i)] : std::string();
}

std::string answerText(const Question& q) {
    return q.choice ? normalisedStem(correctOption(q)) : q.answer;
}

bool sharePool(const Question& a, const Question& b) {
    return std::any_of(a.pools.begin(), a.pools.end(), [&](char p) { return b.pools.find(p) != std::string::npos; });
}

}  // namespace

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = extra ? (c & (0x3F >> extra)) : c;
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra) && i + j < s.size(); ++j)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
        out.push_back(cp);
        i += j;
    }
    return out;
}

std::string encodeUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

ClassValues classValues(const std::string& pools) {
    ClassValues v;
    if (pools.find('M') != std::string::npos) v.a = "B";
    if (pools.find('G') != std::string::npos) v.a = "A";
    if (pools.find('S') != std::string::npos) v.b = "A";
    if (pools.find('P') != std::string::npos) v.c = "A";
    return v;
}

void readFile(const std::string& path, bool choice, Source& into, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    std::string name = std::filesystem::path(path).filename().string();
    if (!in) {
        errors.push_back(name + ": cannot be read");
        return;
    }
    std::string line;
    int lineNo = 0;
    bool headerSeen = false;
    const std::string header = choice ? kChoiceHeader : kJudgeHeader;
    const size_t fields = choice ? 11 : 7;
    bool commented = false;  // the header names a last column for a reviewer's note
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!headerSeen) {
            headerSeen = true;
            commented = line == header + "\tcomment";
            if (line != header && !commented)
                errors.push_back(name + ":" + std::to_string(lineNo) + ": the first line must be the header \"" +
                                 header + "\", optionally followed by a comment column");
            continue;
        }
        auto parts = rt::split(line, "\t");
        if (parts.size() != fields && !(commented && parts.size() == fields + 1)) {
            errors.push_back(name + ":" + std::to_string(lineNo) + ": " + std::to_string(parts.size()) +
                             " fields, expected " + std::to_string(fields));
            continue;
        }
        Question q;
        q.choice = choice;
        q.file = name;
        q.line = lineNo;
        q.id = parts[0];
        q.chapter = parts[1];
        q.category = parts[2];
        q.pools = parts[3];
        q.picture = parts[4];
        q.answer = parts[5];
        q.text = parts[6];
        if (choice)
            for (int i = 0; i < 4; ++i) q.options[i] = parts[7 + static_cast<size_t>(i)];
        if (parts.size() > fields) q.comment = parts[fields];
        (choice ? into.choice : into.judge).push_back(std::move(q));
    }
    if (!headerSeen) errors.push_back(name + ": no header line");
}

Source readSource(const std::string& folder, std::vector<std::string>& errors) {
    Source source;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".tsv") files.push_back(e.path());
    if (ec) errors.push_back(folder + ": cannot be listed");
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::string n = f.filename().string();
        if (n.rfind("judge_", 0) == 0)
            readFile(f.string(), false, source, errors);
        else if (n.rfind("choice_", 0) == 0)
            readFile(f.string(), true, source, errors);
        else
            errors.push_back(n + ": a bank file is named judge_*.tsv or choice_*.tsv");
    }
    return source;
}

std::set<std::string> chapterCodesFromIni(const std::string& iniPath) {
    std::set<std::string> codes;
    for (const char* key : {"ListSum0", "ListSum1", "ListSum2", "LMsum0"})
        for (const auto& code : rt::split(sys::readProfileString("LsitGetN", key, iniPath), "|"))
            if (!code.empty()) codes.insert(code);
    return codes;
}

std::string normalisedStem(const std::string& text) {
    std::u32string kept;
    for (char32_t c : decodeUtf8(text)) {
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width forms of ASCII
        if (c == 0x3000) c = ' ';
        if (!isPunctuationOrSpace(c)) kept.push_back(c);
    }
    std::string s = encodeUtf8(kept);
    for (size_t at; (at = s.find("或者")) != std::string::npos;) s.replace(at, std::string("或者").size(), "或");
    return s;
}

std::vector<std::string> sameFacts(const Source& source) {
    std::vector<std::string> out;
    for (const auto* table : {&source.judge, &source.choice}) {
        std::vector<std::u32string> stems;
        for (const auto& q : *table) stems.push_back(decodeUtf8(normalisedStem(q.text)));
        for (size_t i = 0; i < table->size(); ++i)
            for (size_t j = i + 1; j < table->size(); ++j) {
                const Question &a = (*table)[i], &b = (*table)[j];
                if (a.picture != b.picture) continue;
                if (!sharePool(a, b)) continue;
                const bool sameAnswer = answerText(a) == answerText(b);
                const bool same = stems[i] == stems[j] ||
                                  (sameAnswer && numbersOf(stems[i]) == numbersOf(stems[j]) &&
                                   editDistance(stems[i], stems[j]) <= 2) ||
                                  (a.choice && !a.picture.empty() && sameAnswer);
                if (same)
                    out.push_back(where(b) + "states the same fact as " + a.file + ":" + std::to_string(a.line) +
                                  " (id " + a.id + ") in a pool both are in: keep one, or make one ask another fact");
            }
    }
    return out;
}

std::string repeatForm(const std::string& text) {
    std::u32string kept;
    for (char32_t c : decodeUtf8(text))
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x4E00 && c <= 0x9FFF))
            kept.push_back(c);
    std::string s = encodeUtf8(kept);
    for (size_t at; (at = s.find("或者")) != std::string::npos;) s.replace(at, std::string("或者").size(), "或");
    return s;
}

std::vector<Repeat> sameAnswers(const Source& source, size_t least) {
    std::vector<Repeat> out;
    std::vector<std::string> answers;
    for (const auto& q : source.choice) answers.push_back(repeatForm(correctOption(q)));
    for (size_t i = 0; i < answers.size(); ++i) {
        if (decodeUtf8(answers[i]).size() < least) continue;
        for (size_t j = i + 1; j < answers.size(); ++j)
            if (answers[j] == answers[i] && sharePool(source.choice[i], source.choice[j]))
                out.push_back({&source.choice[i], &source.choice[j], answers[i]});
    }
    return out;
}

std::vector<Repeat> restatedChoices(const Source& source, double stemShare) {
    // Character pairs as one number each, sorted and distinct.
    auto pairsOf = [](const std::string& text) {
        const std::u32string s = decodeUtf8(text);
        std::vector<std::uint64_t> pairs;
        for (size_t i = 0; i + 1 < s.size(); ++i) pairs.push_back(std::uint64_t{s[i]} << 32 | s[i + 1]);
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        return pairs;
    };
    std::vector<std::string> statements;
    std::vector<std::vector<std::uint64_t>> statementPairs;
    for (const auto& j : source.judge) {
        statements.push_back(repeatForm(j.text));
        statementPairs.push_back(pairsOf(statements.back()));
    }
    std::vector<Repeat> out;
    for (const auto& c : source.choice) {
        const std::string answer = repeatForm(correctOption(c));
        const auto stem = pairsOf(repeatForm(c.text));
        if (decodeUtf8(answer).size() < 2 || stem.empty()) continue;
        for (size_t k = 0; k < statements.size(); ++k) {
            if (!sharePool(c, source.judge[k]) || statements[k].find(answer) == std::string::npos) continue;
            std::vector<std::uint64_t> shared;
            std::set_intersection(stem.begin(), stem.end(), statementPairs[k].begin(), statementPairs[k].end(),
                                  std::back_inserter(shared));
            if (static_cast<double>(shared.size()) / static_cast<double>(stem.size()) >= stemShare)
                out.push_back({&c, &source.judge[k], answer});
        }
    }
    return out;
}

std::vector<std::string> check(const Source& source, const Rules& rules) {
    std::vector<std::string> out;
    for (const auto* table : {&source.judge, &source.choice}) {
        std::map<std::string, const Question*> ids;
        for (const auto& q : *table) {
            const std::string at = where(q);
            if (!allDigits(q.id) || std::all_of(q.id.begin(), q.id.end(), [](char c) { return c == '0'; }))
                out.push_back(at + "id \"" + q.id + "\" must be a whole number other than 0, in digits");
            else if (auto [it, fresh] = ids.emplace(q.id, &q); !fresh)
                out.push_back(at + "id " + q.id + " is used again (first at " + where(*it->second) + ")");
            if (!rules.chapterCodes.count(q.chapter))
                out.push_back(at + "chapter \"" + q.chapter + "\" is not a chapter code of VQini.ini");
            const bool general = isGeneralCategory(q.category), motor = isMotorCategory(q.category);
            if (!general && !motor && q.category != "F" && q.category != "H")
                out.push_back(at + "category \"" + q.category + "\" must be A to E, F, H or I to M");
            bool poolsOk = !q.pools.empty();
            for (char c : q.pools)
                if (std::string("SPGM").find(c) == std::string::npos ||
                    std::count(q.pools.begin(), q.pools.end(), c) > 1)
                    poolsOk = false;
            if (q.pools.find('M') != std::string::npos && q.pools != "M") poolsOk = false;
            if (!poolsOk)
                out.push_back(at + "pools \"" + q.pools + "\" must be letters of S, P, G, or M alone");
            else if (motor != (q.pools == "M"))
                out.push_back(at + "categories I to M are the motorcycle pool (M) and only they");
            else if (q.category == "F" && q.pools != "P")
                out.push_back(at + "category F is for passenger vehicles: pools must be P");
            else if (q.category == "H" && q.pools != "G")
                out.push_back(at + "category H is for goods vehicles: pools must be G");
            if (!q.picture.empty()) {
                int n = allDigits(q.picture) && q.picture.size() <= 4 ? std::stoi(q.picture) : 0;
                if (n < 1 || n > rules.pictureCount || q.picture[0] == '0')
                    out.push_back(at + "picture \"" + q.picture + "\" must be empty or 1 to " +
                                  std::to_string(rules.pictureCount));
            }
            if (q.text.empty()) out.push_back(at + "the question text is empty");
            if (q.choice) {
                if (q.answer != "A" && q.answer != "B" && q.answer != "C" && q.answer != "D")
                    out.push_back(at + "answer \"" + q.answer + "\" must be A, B, C or D");
                for (int i = 0; i < 4; ++i)
                    if (q.options[i].empty())
                        out.push_back(at + "option " + std::string(1, static_cast<char>('A' + i)) + " is empty");
            } else if (q.answer != "对" && q.answer != "错") {
                out.push_back(at + "answer \"" + q.answer + "\" must be 对 or 错");
            }
        }
    }
    for (auto& f : sameFacts(source)) out.push_back(std::move(f));
    if (rules.checkRepeats) {
        auto named = [](const Question& q) { return q.file + ":" + std::to_string(q.line) + " (id " + q.id + ")"; };
        for (const auto& r : sameAnswers(source))
            out.push_back(where(*r.second) + "choice question " + r.second->id + " has the same answer, \"" + r.text +
                          "\", as " + named(*r.first) + " in a pool both are in: make one ask another fact");
        for (const auto& r : restatedChoices(source))
            out.push_back(where(*r.second) + "true/false statement " + r.second->id + " restates " + named(*r.first) +
                          " with its answer \"" + r.text + "\" in a pool both are in: make one ask another fact");
    }
    if (rules.checkCues || rules.checkCueFigures) {
        CueFigures figures = measureCues(source);
        if (!rules.checkCues) {
            figures.keyword.clear();
            figures.longest.clear();
        }
        if (!rules.checkCueFigures) {
            figures.wordShares.clear();
            figures.statementBayes.clear();
            figures.cautious.clear();
            figures.numeric.clear();
            figures.optionBayes.clear();
        }
        for (auto& f : checkCues(figures)) out.push_back(std::move(f));
    }
    if (!rules.checkSizes) return out;

    auto count = [&](const std::vector<Question>& t, auto pred) {
        return static_cast<int>(std::count_if(t.begin(), t.end(), pred));
    };
    auto inPool = [](char letter) {
        return [letter](const Question& q) { return q.pools.find(letter) != std::string::npos; };
    };
    auto inCategory = [](const std::string& c) { return [c](const Question& q) { return q.category == c; }; };
    auto need = [&](const std::string& what, int have, int least) {
        if (have < least)
            out.push_back(what + ": " + std::to_string(have) + ", at least " + std::to_string(least) + " needed");
    };
    const std::pair<char, const char*> pools[] = {
        {'S', "small cars"}, {'P', "passenger vehicles"}, {'G', "goods vehicles"}, {'M', "motorcycles"}};
    for (auto [letter, name] : pools) {
        need(std::string("mock-exam pool of ") + name + ", true/false", count(source.judge, inPool(letter)), 80);
        need(std::string("mock-exam pool of ") + name + ", choice", count(source.choice, inPool(letter)), 120);
    }
    for (std::string c : {"A", "B", "C", "D", "E"}) {
        need("category " + c + ", true/false", count(source.judge, inCategory(c)), 40);
        need("category " + c + ", choice", count(source.choice, inCategory(c)), 60);
    }
    for (std::string c : {"I", "J", "K", "L", "M"}) {
        need("category " + c + ", true/false", count(source.judge, inCategory(c)), 16);
        need("category " + c + ", choice", count(source.choice, inCategory(c)), 24);
    }
    // Category totals with 40 % true/false: 60 gives 24 + 36, 52 gives 21 + 31.
    need("category F, true/false", count(source.judge, inCategory("F")), 24);
    need("category F, choice", count(source.choice, inCategory("F")), 36);
    need("category H, true/false", count(source.judge, inCategory("H")), 21);
    need("category H, choice", count(source.choice, inCategory("H")), 31);
    int withPicture = count(source.judge, [](const Question& q) { return !q.picture.empty(); }) +
                      count(source.choice, [](const Question& q) { return !q.picture.empty(); });
    need("questions with a picture", withPicture, 150);
    return out;
}

}  // namespace bank
