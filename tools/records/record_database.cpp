// Record databases: ids and counters are whole numbers (an id then equals its decimal text in a
// query), the time is text in ISO form, and the store numbers the rows in position 0.
#include "record_database.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "runtime/error.h"
#include "store/store.h"

namespace records {

std::vector<std::string> columnLayout(const std::string& nameColumn) {
    return {"VQ_NO", "VQ_ID", "VQtext", nameColumn, "VQtime", "VQjf", "VQts", "VQlxcs"};
}

void createRecordDatabase(const std::string& path, const std::string& password, const std::string& table,
                          const std::string& nameColumn) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(path, ec)) throw rt::Error(rt::kStoreFailure, "文件已存在 '" + path + "'。");
    const auto cols = columnLayout(nameColumn);
    const char* types[] = {"INTEGER PRIMARY KEY", "INTEGER", "TEXT", "TEXT", "TEXT", "INTEGER", "INTEGER", "INTEGER"};
    fs::path tmp = path + ".creating" + std::to_string(::getpid());
    fs::remove(tmp, ec);
    store::createDatabase(tmp.string(), password);
    try {
        store::Connection conn;
        conn.open(store::connectionString(tmp.string(), password));
        std::string create = "CREATE TABLE " + store::quoteIdentifier(table) + " (";
        for (size_t i = 0; i < cols.size(); ++i)
            create += (i ? ", " : "") + store::quoteIdentifier(cols[i]) + " " + types[i];
        conn.execute({create + ")", {}});
        conn.execute({"CREATE INDEX " + store::quoteIdentifier("ix_" + nameColumn) + " ON " +
                          store::quoteIdentifier(table) + " (" + store::quoteIdentifier(nameColumn) + ")",
                      {}});
        conn.close();
    } catch (...) {
        fs::remove(tmp, ec);
        throw;
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        throw rt::Error(rt::kStoreFailure, "无法创建文件 '" + path + "'。");
    }
}

void appendRecords(const std::string& path, const std::string& password, const std::string& table,
                   const std::vector<std::vector<ole::Variant>>& rows) {
    store::Connection conn;
    conn.open(store::connectionString(path, password));
    const auto names = conn.columnNames(table);
    std::string insert = "INSERT INTO " + store::quoteIdentifier(table) + " (";
    std::string marks;
    for (size_t i = 1; i < names.size() && i <= 7; ++i) {
        insert += (i > 1 ? ", " : "") + store::quoteIdentifier(names[i]);
        marks += i > 1 ? ", ?" : "?";
    }
    insert += ") VALUES (" + marks + ")";
    store::Transaction all(conn);
    for (const auto& row : rows) {
        store::Query q{insert, row};
        q.params.resize(std::min<size_t>(names.size() - 1, 7), ole::Variant::null());
        conn.execute(q);
    }
    all.commit();
    conn.close();
}

}  // namespace records
