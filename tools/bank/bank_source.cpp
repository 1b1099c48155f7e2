// Parsing and checking of the bank source. Every message names the file and line, so a
// reviewer can go straight to the question at fault.
#include "bank_source.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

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

std::u32string decode(const std::string& s) {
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

std::string encode(const std::u32string& s) {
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

std::string answerText(const Question& q) {
    if (!q.choice) return q.answer;
    const int i = q.answer.size() == 1 ? q.answer[0] - 'A' : -1;
    return i >= 0 && i < 4 ? normalisedStem(q.options[i]) : std::string();
}

std::string percent(double share) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f %%", share * 100);
    return buf;
}

}  // namespace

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

bool keywordSaysFalse(const std::string& statement) {
    for (const char* word : {"可以", "只要", "不必", "随意", "不需要", "不用", "就行"})
        if (statement.find(word) != std::string::npos) return true;
    return false;
}

double longestOptionScore(const Question& q) {
    size_t longest = 0;
    for (const auto& o : q.options) longest = std::max(longest, decode(o).size());
    int tied = 0;
    bool answerTied = false;
    for (int i = 0; i < 4; ++i)
        if (decode(q.options[i]).size() == longest) {
            ++tied;
            if (q.answer.size() == 1 && q.answer[0] == 'A' + i) answerTied = true;
        }
    return answerTied ? 1.0 / tied : 0.0;
}

CueFigures measureCues(const Source& source) {
    CueFigures f;
    auto tally = [](std::vector<Figure>& into, const std::string& scope, double hit) {
        auto it = std::find_if(into.begin(), into.end(), [&](const Figure& x) { return x.scope == scope; });
        if (it == into.end()) it = into.insert(into.end(), Figure{scope, 0, 0});
        it->hits += hit;
        ++it->total;
    };
    f.keyword.push_back({"overall", 0, 0});
    for (const auto& q : source.judge) {
        const double hit = (keywordSaysFalse(q.text) ? "错" : "对") == q.answer ? 1 : 0;
        tally(f.keyword, "overall", hit);
        for (char p : q.pools) tally(f.keyword, std::string("pool ") + p, hit);
    }
    f.longest.push_back({"overall", 0, 0});
    std::vector<Figure> categories;
    for (const auto& q : source.choice) {
        const double hit = longestOptionScore(q);
        tally(f.longest, "overall", hit);
        for (char p : q.pools) tally(f.longest, std::string("pool ") + p, hit);
        tally(categories, "category " + q.category, hit);
    }
    auto byScope = [](const Figure& a, const Figure& b) { return a.scope < b.scope; };
    std::sort(f.keyword.begin() + 1, f.keyword.end(), byScope);
    std::sort(f.longest.begin() + 1, f.longest.end(), byScope);
    std::sort(categories.begin(), categories.end(), byScope);
    f.longest.insert(f.longest.end(), categories.begin(), categories.end());
    return f;
}

std::vector<std::string> checkCues(const CueFigures& figures, const CueLimits& limits) {
    std::vector<std::string> out;
    auto over = [&](const char* rule, const Figure& x, double limit) {
        if (x.total && x.share() > limit + 1e-9)
            out.push_back(std::string(rule) + ", " + x.scope + ": " + percent(x.share()) + ", at most " +
                          percent(limit) + " allowed");
    };
    for (const auto& x : figures.keyword) over("true/false keyword rule", x, limits.keyword);
    for (const auto& x : figures.longest)
        over("longest choice option", x, x.scope == "overall" ? limits.longestOverall : limits.longestCategory);
    return out;
}

std::string normalisedStem(const std::string& text) {
    std::u32string kept;
    for (char32_t c : decode(text)) {
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width forms of ASCII
        if (c == 0x3000) c = ' ';
        if (!isPunctuationOrSpace(c)) kept.push_back(c);
    }
    std::string s = encode(kept);
    for (size_t at; (at = s.find("或者")) != std::string::npos;) s.replace(at, std::string("或者").size(), "或");
    return s;
}

std::vector<std::string> sameFacts(const Source& source) {
    std::vector<std::string> out;
    for (const auto* table : {&source.judge, &source.choice}) {
        std::vector<std::u32string> stems;
        for (const auto& q : *table) stems.push_back(decode(normalisedStem(q.text)));
        for (size_t i = 0; i < table->size(); ++i)
            for (size_t j = i + 1; j < table->size(); ++j) {
                const Question &a = (*table)[i], &b = (*table)[j];
                if (a.picture != b.picture) continue;
                if (std::none_of(a.pools.begin(), a.pools.end(),
                                 [&](char p) { return b.pools.find(p) != std::string::npos; }))
                    continue;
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
    if (rules.checkCues)
        for (auto& f : checkCues(measureCues(source))) out.push_back(std::move(f));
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
