// bankcheck: checks the bank source against every rule and prints each fault with its line,
// then how far each answer-cue rule would get a learner who knows nothing of the law.
//   bankcheck <source folder> <VQini.ini>
#include <cstdio>
#include <string>

#include "bank_source.h"
#include "cue_figures.h"

namespace {

std::string percent(double share) {
    return std::to_string(static_cast<int>(share * 100 + 0.5)) + " %";
}

void print(const std::string& rule, const std::vector<bank::Figure>& figures) {
    std::printf("%s:\n", rule.c_str());
    for (const auto& f : figures)
        std::printf("  %-12s %6.1f of %4d  %5.1f %%\n", f.scope.c_str(), f.hits, f.total, f.share() * 100);
}

void printFigures(const bank::Source& source) {
    const bank::CueLimits limits;
    const bank::CueFigures cues = bank::measureCues(source, limits);
    print("true/false keyword rule (a statement with 可以/只要/不必/随意/不需要/不用/就行 is false)", cues.keyword);
    print("longest choice option (ties split at random)", cues.longest);
    std::printf("limits: keyword %.0f %%; longest option %.0f %% overall, %.0f %% per pool and category\n",
                limits.keyword * 100, limits.longestOverall * 100, limits.longestCategory * 100);

    std::printf("true/false word share (words of 2-3 characters in at least %d statements; %.0f-%.0f %% true):\n",
                limits.wordLeast, limits.wordLow * 100, limits.wordHigh * 100);
    for (const auto& w : cues.wordShares)
        std::printf("  %-12s %4d statements, %5.1f %% true; %zu words outside\n", w.scope.c_str(), w.statements,
                    w.statements ? 100.0 * w.truths / w.statements : 0.0, w.outside.size());
    print("naive Bayes on true/false statements, 10 folds x 5 repeats (at most " + percent(limits.statementBayes) + ")",
          cues.statementBayes);
    print("most cautious choice option, ties split (at most " + percent(limits.cautious) + "; categories of at least " +
              std::to_string(limits.cautiousLeast) + ")",
          cues.cautious);
    std::printf("numeric rank of the answer, smallest first (at most %.0f %% per rank; pools of at least %d):\n",
                limits.numericRank * 100, limits.numericLeast);
    for (const auto& n : cues.numeric)
        std::printf("  %-12s %4d questions, ranks %5.1f %5.1f %5.1f %5.1f %%\n", n.scope.c_str(), n.questions,
                    n.share(0) * 100, n.share(1) * 100, n.share(2) * 100, n.share(3) * 100);
    print("naive Bayes on choice options, 10 folds x 5 repeats (at most " + percent(limits.optionBayes) + ")",
          cues.optionBayes);
    std::printf("choice questions with the same answer text in one pool: %zu (none allowed)\n",
                bank::sameAnswers(source).size());
    std::printf("true/false statements restating a choice question with its answer: %zu (none allowed)\n",
                bank::restatedChoices(source).size());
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
    printFigures(source);
    std::fflush(stdout);
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "bankcheck: %zu faults\n", errors.size());
        return 1;
    }
    std::printf("bankcheck: %zu true/false and %zu choice questions, all rules hold\n", source.judge.size(),
                source.choice.size());
    return 0;
}
