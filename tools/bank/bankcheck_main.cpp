// bankcheck: checks the bank source against every rule and prints each fault with its line.
//   bankcheck <source folder> <VQini.ini>
#include <cstdio>

#include "bank_source.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bankcheck <source folder> <VQini.ini>\n");
        return 2;
    }
    std::vector<std::string> errors;
    bank::Source source = bank::readSource(argv[1], errors);
    bank::Rules rules;
    rules.chapterCodes = bank::chapterCodesFromIni(argv[2]);
    if (rules.chapterCodes.empty()) errors.push_back(std::string(argv[2]) + ": no chapter codes under [LsitGetN]");
    for (const auto& e : bank::check(source, rules)) errors.push_back(e);
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!errors.empty()) return 1;
    std::printf("bankcheck: %zu true/false and %zu choice questions, all rules hold\n", source.judge.size(),
                source.choice.size());
    return 0;
}
