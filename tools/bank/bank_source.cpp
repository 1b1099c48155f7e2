// Parsing and checking of the bank source. Every message names the file and line, so a
// reviewer can go straight to the question at fault.
#include "bank_source.h"

#include <algorithm>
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
    const size_t fields = choice ? 11 : 7;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!headerSeen) {
            headerSeen = true;
            if (line != (choice ? kChoiceHeader : kJudgeHeader))
                errors.push_back(name + ":" + std::to_string(lineNo) + ": the first line must be the header \"" +
                                 (choice ? kChoiceHeader : kJudgeHeader) + "\"");
            continue;
        }
        auto parts = rt::split(line, "\t");
        if (parts.size() != fields) {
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
