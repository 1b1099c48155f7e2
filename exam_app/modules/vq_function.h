// The program-wide state the windows share instead of passing arguments: the chosen mode and
// vehicle class, the table of codes, keys and filters, the flags, and the answer arrays.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vq {

constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

extern std::string ModeName;
extern int16_t ClassIndex;
/// Row r, column c: ChoiceTable[r][c].
extern std::array<std::array<std::string, 5>, 5> ChoiceTable;
extern int16_t KeepOrder;
extern int16_t ResultChoice;
extern int16_t ReviewMode;
extern int16_t QuestionCount;
extern std::vector<std::string> Answers;
extern std::vector<int16_t> AdvanceDone;
/// The help file the start-up window registers (no window opens it).
extern std::string HelpFile;

/// Grows the answer arrays to 0..n keeping what they hold; slot n becomes empty / 0.
void AddAnswerSlot(int16_t n);
/// Stores an answer; an index outside 0..QuestionCount is a subscript error.
void SetAnswer(int16_t i, const std::string& answer);
/// Empties every cell of the table.
void ClearChoiceTable();

/// Back to the state at program start (tests).
void resetSharedState();

}  // namespace vq
