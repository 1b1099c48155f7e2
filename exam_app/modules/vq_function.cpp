#include "vq_function.h"

#include "runtime/error.h"

namespace vq {

std::string ModeName;
int16_t ClassIndex = 0;
std::array<std::array<std::string, 5>, 5> ChoiceTable;
int16_t KeepOrder = kFalse;
int16_t ResultChoice = 0;
int16_t ReviewMode = kFalse;
int16_t QuestionCount = 0;
std::vector<std::string> Answers;
std::vector<int16_t> AdvanceDone;
std::string HelpFile;

void AddAnswerSlot(int16_t n) {
    if (n < 0) rt::raise(rt::kSubscriptOutOfRange);
    QuestionCount = n;
    Answers.resize(static_cast<size_t>(n) + 1);
    AdvanceDone.resize(static_cast<size_t>(n) + 1, 0);
    Answers[static_cast<size_t>(n)].clear();
    AdvanceDone[static_cast<size_t>(n)] = 0;
}

void SetAnswer(int16_t i, const std::string& answer) {
    if (i < 0 || static_cast<size_t>(i) >= Answers.size()) rt::raise(rt::kSubscriptOutOfRange);
    Answers[static_cast<size_t>(i)] = answer;
}

void ClearChoiceTable() {
    for (auto& row : ChoiceTable)
        for (auto& cell : row) cell.clear();
}

void resetSharedState() {
    ModeName.clear();
    ClassIndex = 0;
    ClearChoiceTable();
    KeepOrder = kFalse;
    ResultChoice = 0;
    ReviewMode = kFalse;
    QuestionCount = 0;
    Answers.clear();
    AdvanceDone.clear();
    HelpFile.clear();
}

}  // namespace vq
