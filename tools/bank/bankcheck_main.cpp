// bankcheck: checks the bank source against every rule and prints each fault with its line,
// then how far the two answer-cue rules would get a learner who knows nothing of the law.
//   bankcheck <source folder> <VQini.ini>
#include <cstdio>

#include "bank_source.h"

namespace {

void print(const char* rule, const std::vector<bank::Figure>& figures) {
    std::printf("%s:\n", rule);
    for (const auto& f : figures)
        std::printf("  %-12s %6.1f of %4d  %5.1f %%\n", f.scope.c_str(), f.hits, f.total, f.share() * 100);
}

}  // namespace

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
    const bank::CueFigures cues = bank::measureCues(source);
    const bank::CueLimits limits;
    print("true/false keyword rule (a statement with 可以/只要/不必/随意/不需要/不用/就行 is false)", cues.keyword);
    print("longest choice option (ties split at random)", cues.longest);
    std::printf("limits: keyword %.0f %%; longest option %.0f %% overall, %.0f %% per pool and category\n",
                limits.keyword * 100, limits.longestOverall * 100, limits.longestCategory * 100);
    std::fflush(stdout);
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!errors.empty()) return 1;
    std::printf("bankcheck: %zu true/false and %zu choice questions, all rules hold\n", source.judge.size(),
                source.choice.size());
    return 0;
}
