// Fixtures shared by the test programs.
#include "test_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "bank_writer.h"
#include "record_database.h"
#include "system/files.h"

namespace fs = std::filesystem;

namespace testing_helpers {

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "drillhall-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

EnvScope::EnvScope(std::string name, const std::string& value) : name_(std::move(name)) {
    const char* old = std::getenv(name_.c_str());
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv(name_.c_str(), value.c_str(), 1);
}

EnvScope::~EnvScope() {
    if (had_)
        ::setenv(name_.c_str(), old_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ProgramFolderScope::ProgramFolderScope(const std::string& folder) : previous_(sys::programFolder()) {
    sys::setProgramFolder(folder);
}

ProgramFolderScope::~ProgramFolderScope() {
    sys::setProgramFolder(previous_);
}

void dateBack(const std::string& path) {
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot date back " + path);
}

BankFolder::BankFolder(const std::string& password) {
    setPassword(password);
    settings_ = std::make_unique<EnvScope>("QBANKDB_SETTINGS", folder_.file("qbankdb.ini"));
}

void BankFolder::setPassword(const std::string& password) const {
    folder_.write("qbankdb.ini",
                  "[qbankdb]\r\nDatabasePassword=" + password + "\r\nBankFolder=" + folder_.path() + "\r\n");
}

void BankFolder::writeTable(const std::string& table, const std::vector<std::vector<ole::Variant>>& rows,
                            const std::string& fileName) const {
    std::string password = kTestPassword;
    bank::writeTableFile(folder_.file((fileName.empty() ? table : fileName) + ".Mdb"), password, table, rows);
}

void BankFolder::writeRecordTable(const std::string& table, const std::vector<std::vector<ole::Variant>>& rows,
                                  const std::string& nameColumn) const {
    std::string path = folder_.file(table + ".Mdb");
    std::error_code ec;
    fs::remove(path, ec);
    records::createRecordDatabase(path, kTestPassword, table, nameColumn);
    if (!rows.empty()) records::appendRecords(path, kTestPassword, table, rows);
}

std::vector<ole::Variant> BankFolder::judgeRow(const std::string& id, const std::string& text, const std::string& pmnb,
                                               const std::string& answer) {
    return {id, text, ole::Variant::null(), answer, "ZJ01", "A", ole::Variant::null(), pmnb, ole::Variant::null()};
}

std::vector<ole::Variant> BankFolder::choiceRow(const std::string& id, const std::string& text,
                                                const std::string& xmnb) {
    return {id,
            text,
            "选项一",
            "选项二",
            "选项三",
            "选项四",
            "12",
            "C",
            "ZJ01",
            "A",
            ole::Variant::null(),
            xmnb,
            ole::Variant::null()};
}

int regcomp(const std::string& args) {
    return std::system((binFile("regcomp") + " /s " + args).c_str());
}

std::string binFile(const std::string& name) {
    return std::string(DRILLHALL_BIN_DIR) + "/" + name;
}

WidthObject::WidthObject(double w) : width(w) {
    addProperty(
        "Width", 1, [this](std::vector<ole::Variant>&) { return ole::Variant(width); },
        [this](std::vector<ole::Variant>& a) {
            width = a.back().toDouble();
            writes.push_back(width);
        });
}

ProgressHost::ProgressHost(double trackWidth)
    : track(std::make_shared<WidthObject>(trackWidth)), bar(std::make_shared<WidthObject>(1)) {
    addProperty("Picture1", 1,
                [this](std::vector<ole::Variant>&) { return ole::Variant(std::shared_ptr<ole::Dispatch>(track)); });
    addProperty("Shape1", 2,
                [this](std::vector<ole::Variant>&) { return ole::Variant(std::shared_ptr<ole::Dispatch>(bar)); });
}

}  // namespace testing_helpers
