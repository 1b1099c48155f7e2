// The installer's rules as plain functions: where a file goes, how long to wait before its
// copy, how far the bar reaches, which command list to run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/files.h"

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

/// True when a name taken from a folder listing is one name: not empty, not "." or "..", and
/// holding neither "\\" nor "/". Only such a name, joined to a folder, stays one entry of it.
bool IsOneName(std::string_view name);

/// True when `folder` (written the platform's way) joined with `name` resolves, with every
/// symbolic link that exists on the way followed, to a path inside the folder as it resolves.
bool ResolvesInside(const std::string& folder, std::string_view name);

/// The folder a file of the distribution folder is copied into, by the destination rule.
std::string DestinationFolder(std::string_view name, const std::string& programFolder, const std::string& systemFolder);

/// The first entry of the distribution folder's listing that the copy must not touch, or
/// nothing when every entry is safe. Apart from the listing's own "." and ".." in front, an
/// entry must be one name, must not lead out of the distribution folder (a symbolic link on
/// the disc is followed only inside it) and its destination must resolve inside the folder it
/// is meant for: the program folder for a sub-folder, the destination rule's folder for a file.
std::optional<std::string> FirstUnsafeEntry(const std::string& distributionFolder,
                                            const std::vector<sys::FolderEntry>& entries,
                                            const std::string& programFolder, const std::string& systemFolder);

}  // namespace installer
