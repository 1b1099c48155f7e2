// Bank files: the tables with their ids and filter values as text, indexed on every column a
// query filters on.
#include "bank_writer.h"

#include <unistd.h>
#include <filesystem>

#include "runtime/error.h"
#include "store/store.h"

namespace bank {

const std::vector<std::string>& judgeColumns() {
    static const std::vector<std::string> c{"VQ_ID", "ID_P", "VQ_TM", "VQ_TP", "VQ_DA",
                                            "PZJ",   "PBF",  "pmna",  "pmnb",  "pmnc"};
    return c;
}

const std::vector<std::string>& choiceColumns() {
    static const std::vector<std::string> c{"VQ_ID", "ID_X",  "VQ_TM", "VQ_A", "VQ_B", "VQ_C", "VQ_D",
                                            "VQ_TP", "VQ_DA", "XZJ",   "XBF",  "xmna", "xmnb", "xmnc"};
    return c;
}

void writeTableFile(const std::string& path, const std::string& password, const std::string& table,
                    const std::vector<std::vector<ole::Variant>>& rows, const std::string& salt) {
    namespace fs = std::filesystem;
    const bool judge = table == "Vepan";
    const auto& cols = judge ? judgeColumns() : choiceColumns();
    fs::path tmp = path + ".building" + std::to_string(::getpid());
    std::error_code ec;
    fs::remove(tmp, ec);
    store::createDatabase(tmp.string(), password, salt);
    try {
        store::Connection conn;
        conn.open(store::connectionString(tmp.string(), password));
        std::string create = "CREATE TABLE " + store::quoteIdentifier(table) + " (" + store::quoteIdentifier(cols[0]) +
                             " INTEGER PRIMARY KEY";
        for (size_t i = 1; i < cols.size(); ++i) create += ", " + store::quoteIdentifier(cols[i]) + " TEXT";
        conn.execute({create + ")", {}});
        std::vector<std::string> indexed{cols[1]};
        for (size_t i = cols.size() - 5; i < cols.size(); ++i) indexed.push_back(cols[i]);
        for (const auto& c : indexed)
            conn.execute({"CREATE INDEX " + store::quoteIdentifier("ix_" + c) + " ON " + store::quoteIdentifier(table) +
                              " (" + store::quoteIdentifier(c) + ")",
                          {}});
        std::string insert = "INSERT INTO " + store::quoteIdentifier(table) + " (";
        std::string marks;
        for (size_t i = 1; i < cols.size(); ++i) {
            insert += (i > 1 ? ", " : "") + store::quoteIdentifier(cols[i]);
            marks += i > 1 ? ", ?" : "?";
        }
        insert += ") VALUES (" + marks + ")";
        conn.execute({"BEGIN", {}});
        for (const auto& row : rows) {
            store::Query q{insert, row};
            q.params.resize(cols.size() - 1, ole::Variant::null());
            conn.execute(q);
        }
        conn.execute({"COMMIT", {}});
        conn.close();
    } catch (...) {
        fs::remove(tmp, ec);
        throw;
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        throw rt::Error(rt::kStoreFailure, "cannot move the new bank file into place: " + path);
    }
}

namespace {
ole::Variant textOrNull(const std::string& s) {
    return s.empty() ? ole::Variant::null() : ole::Variant(s);
}
}  // namespace

void writeBank(const Source& source, const std::string& folder, const std::string& password) {
    std::vector<std::vector<ole::Variant>> judge, choice;
    for (const auto& q : source.judge) {
        auto cv = classValues(q.pools);
        judge.push_back({q.id, q.text, textOrNull(q.picture), q.answer, q.chapter, q.category, textOrNull(cv.a),
                         textOrNull(cv.b), textOrNull(cv.c)});
    }
    for (const auto& q : source.choice) {
        auto cv = classValues(q.pools);
        choice.push_back({q.id, q.text, q.options[0], q.options[1], q.options[2], q.options[3], textOrNull(q.picture),
                          q.answer, q.chapter, q.category, textOrNull(cv.a), textOrNull(cv.b), textOrNull(cv.c)});
    }
    const std::string salt = password.empty() ? std::string() : store::newSalt();
    writeTableFile(folder + "/Vepan.Mdb", password, "Vepan", judge, salt);
    writeTableFile(folder + "/vexun.Mdb", password, "vexun", choice, salt);
}

}  // namespace bank
