#include "install_rules.h"

#include <array>
#include <limits>

#include "runtime/error.h"
#include "runtime/text.h"
#include "system/files.h"

namespace installer {

bool GoesToSystemFolder(std::string_view name) {
    static constexpr std::array<std::string_view, 5> kSystemEndings{"dll", "DLL", "ocx", "OCX", "ico"};
    const size_t count = rt::charCount(name);
    if (count < 3) return false;
    const std::string ending = rt::charMid(name, count - 3, 3);
    for (auto e : kSystemEndings)
        if (ending == e) return true;
    return false;
}

int32_t EstimateMilliseconds(uint64_t bytes) {
    const uint64_t ms = bytes / 1024;
    if (ms > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) rt::raise(rt::kOverflow);
    return static_cast<int32_t>(ms);
}

std::string TimeLineText(int32_t milliseconds) {
    return "大概需要时间:" + std::to_string(milliseconds / 1000) + "秒";
}

double BarWidth(double trackWidth, int16_t total, int16_t count) {
    if (total == 0) rt::raise(rt::kDivisionByZero);
    // Multiplying first keeps the last step exact: the track's width times n over n.
    return trackWidth * count / total;
}

std::optional<std::string> ChooseCommandList(const std::string& programFolder, const std::string& distributionFolder) {
    for (const std::string& folder : {programFolder, distributionFolder})
        if (sys::fileExists(folder + "CMD.txt")) return folder + "CMD.txt";
    return std::nullopt;
}

}  // namespace installer
