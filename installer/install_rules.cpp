#include "install_rules.h"

#include <array>
#include <filesystem>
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

bool IsOneName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/") == std::string_view::npos;
}

bool ResolvesInside(const std::string& folder, std::string_view name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::path(sys::localPath(folder)), ec);
    if (ec) return false;
    const fs::path target = fs::weakly_canonical(fs::path(sys::localPath(folder)) / fs::path(sys::localPath(name)), ec);
    if (ec) return false;
    // Inside: reached from the folder by going down, never up, and not the folder itself.
    const fs::path way = target.lexically_relative(base);
    return !way.empty() && *way.begin() != ".." && way != ".";
}

std::string DestinationFolder(std::string_view name, const std::string& programFolder,
                              const std::string& systemFolder) {
    return GoesToSystemFolder(name) ? systemFolder : programFolder;
}

std::optional<std::string> FirstUnsafeEntry(const std::string& distributionFolder,
                                            const std::vector<sys::FolderEntry>& entries,
                                            const std::string& programFolder, const std::string& systemFolder) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const sys::FolderEntry& entry = entries[i];
        // The listing begins with the folder itself and its parent; those two are no names.
        if ((i == 0 && entry.name == ".") || (i == 1 && entry.name == "..")) continue;
        if (!IsOneName(entry.name) || !ResolvesInside(distributionFolder, entry.name)) return entry.name;
        const std::string destination =
            entry.folder ? programFolder : DestinationFolder(entry.name, programFolder, systemFolder);
        if (!ResolvesInside(destination, entry.name)) return entry.name;
    }
    return std::nullopt;
}

}  // namespace installer
