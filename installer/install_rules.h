// The installer's rules as plain functions: where a file goes, how long to wait before its
// copy, how far the bar reaches, which command list to run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace installer {

/// True when the last three characters of a file name are exactly "dll", "DLL", "ocx", "OCX"
/// or "ico": the file goes to the system folder. Mixed case ("Dll", "ICO") does not count.
bool GoesToSystemFolder(std::string_view name);

/// One millisecond per whole kilobyte of the file. Fails with overflow (6) past 32 bits.
int32_t EstimateMilliseconds(uint64_t bytes);

/// The time line for a wait: "大概需要时间:" and the whole seconds, then "秒".
std::string TimeLineText(int32_t milliseconds);

/// The bar's width after `count` of `total` steps on a track of the given width; exactly the
/// track's width when count equals total.
double BarWidth(double trackWidth, int16_t total, int16_t count);

/// The command list to run: "CMD.txt" in the program folder if it is there, else the one in
/// the distribution folder; nothing when neither is. Both folders end in a backslash.
std::optional<std::string> ChooseCommandList(const std::string& programFolder, const std::string& distributionFolder);

}  // namespace installer
