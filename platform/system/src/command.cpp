// The interpreter's commands over the file system and the process layer.
#include "system/command.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "runtime/error.h"
#include "runtime/text.h"
#include "system/files.h"
#include "system/process.h"

namespace fs = std::filesystem;

namespace sys {

namespace {

bool isSwitch(std::string_view word) {
    return word.size() == 2 && word[0] == '/' && std::isalpha(static_cast<unsigned char>(word[1]));
}

int makeFolders(const std::vector<std::string>& words) {
    if (words.size() < 2) return 1;
    for (size_t i = 1; i < words.size(); ++i) {
        fs::path folder = fs::path(localPath(words[i])).lexically_normal();
        std::error_code ec;
        if (fs::is_directory(folder, ec)) continue;
        fs::create_directories(folder, ec);
        if (!fs::is_directory(folder, ec)) {
            std::fprintf(stderr, "无法创建文件夹 '%s'。\n", folder.c_str());
            return 1;
        }
    }
    return 0;
}

int copyFile(const std::vector<std::string>& words) {
    bool overwrite = false;
    std::vector<std::string> paths;
    for (size_t i = 1; i < words.size(); ++i) {
        if (isSwitch(words[i])) {
            if (!rt::equalsNoCase(words[i], "/y")) return 1;
            overwrite = true;
        } else {
            paths.push_back(localPath(words[i]));
        }
    }
    if (paths.size() != 2) return 1;
    std::error_code ec;
    fs::path source(paths[0]), target(paths[1]);
    if (!fs::is_regular_file(source, ec)) {
        std::fprintf(stderr, "找不到文件 '%s'。\n", source.c_str());
        return 1;
    }
    if (fs::is_directory(target, ec)) target /= source.filename();
    if (fs::exists(target, ec) && !overwrite) return 1;
    // Copied beside the target and renamed over it: a program that is running from the old
    // file keeps it, and a failed copy leaves the old file whole.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::path partial = target;
    partial += ".copy-" + std::to_string(::getpid());
    fs::copy_file(source, partial, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(partial, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        std::fprintf(stderr, "无法复制到 '%s'。 %s\n", target.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}

std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    std::string path = envVar("PATH");
    for (const std::string& folder : rt::split(path, ":")) {
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) return candidate;
    }
    return "";
}

int runProgram(const std::vector<std::string>& words) {
    std::vector<std::string> argv;
    argv.push_back(findProgram(localPath(words[0])));
    if (argv[0].empty() || ::access(argv[0].c_str(), X_OK) != 0) {
        std::fprintf(stderr, "'%s' 不是可运行的程序。\n", words[0].c_str());
        return kCommandNotFound;
    }
    for (size_t i = 1; i < words.size(); ++i)
        argv.push_back(words[i].find('\\') == std::string::npos ? words[i] : localPath(words[i]));
    try {
        return runProcess(argv, {});
    } catch (const rt::Error&) {
        return kCommandNotFound;
    }
}

}  // namespace

std::string expandVariables(std::string_view word) {
    std::string out;
    size_t pos = 0;
    while (pos < word.size()) {
        size_t open = word.find('%', pos);
        if (open == std::string_view::npos) break;
        size_t close = word.find('%', open + 1);
        if (close == std::string_view::npos) break;
        out.append(word.substr(pos, open - pos));
        std::string_view name = word.substr(open + 1, close - open - 1);
        std::string value = name.empty() ? std::string() : envVar(name);
        if (value.empty()) {
            // Not a variable: the first percent sign stays, and the second may open a name.
            out += '%';
            pos = open + 1;
            continue;
        }
        out += value;
        pos = close + 1;
    }
    out.append(word.substr(pos));
    return out;
}

std::vector<std::string> parseCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(expandVariables(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(expandVariables(word));
    return words;
}

int runCommand(const std::vector<std::string>& words) {
    if (words.empty()) return 0;
    if (rt::equalsNoCase(words[0], "md")) return makeFolders(words);
    if (rt::equalsNoCase(words[0], "copy")) return copyFile(words);
    return runProgram(words);
}

std::vector<std::string> interpreterCommand(const std::vector<std::string>& words) {
    std::vector<std::string> argv{joinPath(executableFolder(), "cmd"), "--"};
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}

std::vector<std::string> interpreterLine(std::string_view line) {
    return {joinPath(executableFolder(), "cmd"), "/c", std::string(line)};
}

int interpreterMain(const std::vector<std::string>& arguments) {
    if (arguments.size() == 2 && rt::equalsNoCase(arguments[0], "/c")) return runCommand(parseCommandLine(arguments[1]));
    if (!arguments.empty() && arguments[0] == "--")
        return runCommand(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    std::fprintf(stderr, "用法: cmd /c 命令行 | cmd -- 命令 参数...\n");
    return 2;
}

}  // namespace sys
