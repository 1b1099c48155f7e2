// Each failure the library reports becomes one of the numbers the system knows, so that a
// caller can tell a locked file from a damaged one and a missing table from a missing column.
#include "store_errors.h"

#include <sqlite3.h>

#include <string_view>

#include "lock_wait.h"
#include "runtime/error.h"
#include "store/store.h"

namespace store {

namespace {

std::string nameAfter(const std::string& message, std::string_view prefix) {
    return message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : std::string();
}

}  // namespace

void fail(int32_t number, const std::string& text) {
    throw rt::Error(number, text);
}

std::string withDetail(const std::string& chinese, const std::string& detail) {
    return detail.empty() ? chinese : chinese + " (" + detail + ")";
}

void failUnrecognized(const std::string& path, const std::string& detail) {
    fail(kErrUnrecognizedFormat, withDetail("无法识别的数据库格式 '" + path + "'。", detail));
}

void failLocked(const std::string& path, const std::string& detail) {
    fail(kErrFileLocked, withDetail("文件已被其他用户锁定 '" + path + "'。请稍后再试。", detail));
}

void failFrom(sqlite3* db) {
    const std::string message = sqlite3_errmsg(db);
    const char* file = sqlite3_db_filename(db, "main");
    const std::string path = file ? file : "";
    if (isLock(sqlite3_errcode(db))) failLocked(path, message);
    switch (sqlite3_errcode(db)) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_IOERR:
            failUnrecognized(path, message);
        default:
            break;
    }
    if (auto table = nameAfter(message, "no such table: "); !table.empty())
        fail(kErrNoSuchTable,
             withDetail("找不到输入表或查询 '" + table + "'。确定它是否存在，以及它的名称的拼写是否正确。", message));
    if (auto column = nameAfter(message, "no such column: "); !column.empty())
        fail(kErrNoSuchColumn, withDetail("找不到字段 '" + column + "'。", message));
    fail(rt::kStoreFailure, withDetail("数据库操作失败 '" + path + "'。", message));
}

}  // namespace store
