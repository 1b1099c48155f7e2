// MDbDll's learners' exam records: one record per learner in a table the caller names, saved,
// read, listed and deleted. The table and its name column come from the calling program, so
// both are checked against the real file and table before any query uses them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "mdbdll.h"
#include "runtime/error.h"
#include "runtime/numeric.h"
#include "runtime/text.h"
#include "system/clock.h"

namespace qbankdb {

using ole::Variant;

namespace {

constexpr const char* kIdColumn = "VQ_ID";
constexpr const char* kTimeColumn = "VQtime";
constexpr const char* kNoRecordText = "该用户名不存在考试记录";
constexpr const char* kDeletedText = "删除成功";
constexpr const char* kNothingToDeleteText = "没有找到要删除对象";
constexpr const char* kNoScoreText = "0|";
constexpr int32_t kMostRows = 32767;  // row counts are 16-bit

// The name is also a file name beside the bank, so it must be one plain file name: nothing
// that reaches into another folder, no character the platform refuses in a file name, and no
// ';', which would end the file's part of the connection string and start another setting.
void checkRecordTable(const std::string& name) {
    const bool refusedCharacter = std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 ||
               std::string_view("/\\:*?\"<>|;").find(c) != std::string_view::npos;
    });
    if (name.empty() || refusedCharacter || name.find("..") != std::string::npos) rt::raise(rt::kInvalidCall);
}

bool holdsValue(const Variant& v) {
    return !v.isNull() && !v.isEmpty();
}

// ISO form: it sorts as text in time order and converts back to the date and time of the save.
std::string saveTime() {
    const sys::LocalTime t = sys::clock().localTime();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

// A counter without a value counts as 0; the sum must stay a 32-bit whole number.
Variant addToCounter(const Variant& stored, int16_t amount) {
    const double base = holdsValue(stored) ? stored.toDouble() : 0.0;
    return Variant(rt::toInt32(base + amount));
}

std::string percentage(const Variant& first, const Variant& second) {
    if (!holdsValue(first) || !holdsValue(second)) return "%";
    const double a = first.toDouble(), b = second.toDouble();
    if (a + b == 0) return "0%";
    return rt::formatNumber(std::floor(b / (a + b) * 100)) + "%";
}

store::TableRows byName(const std::string& table, const std::string& nameColumn, const std::string& name) {
    return store::tableRows(table, store::quoteIdentifier(nameColumn) + " = ?", {Variant(name)});
}

}  // namespace

void MDbDll::requireColumns(const std::string& table, std::initializer_list<std::string_view> columns) {
    const std::vector<std::string> names = conn().columnNames(table);
    for (std::string_view column : columns) {
        bool found = std::any_of(names.begin(), names.end(),
                                 [column](const std::string& n) { return rt::equalsNoCase(n, column); });
        if (!found) throw rt::Error(store::kErrNoSuchColumn, "找不到字段 '" + std::string(column) + "'。");
    }
}

void MDbDll::appendRecordRow(const ObjectRef& list) {
    if (!list) rt::raise(rt::kObjectNotSet);
    itm_ = list->get("ListItems").toObject()->call("Add").toObject();
    itm_->put("Text", Variant(rs().field(1).textOrEmpty()));
    itm_->put("SubItems", {Variant(int16_t{1}), Variant(rs().field(3).textOrEmpty())});
    itm_->put("SubItems", {Variant(int16_t{2}), Variant(rs().field(5).textOrEmpty())});
    itm_->put("SubItems", {Variant(int16_t{3}), Variant(percentage(rs().field(5), rs().field(6)))});
    itm_->put("SubItems", {Variant(int16_t{4}), Variant(rs().field(7).textOrEmpty())});
    itm_->put("SubItems", {Variant(int16_t{5}), Variant(rs().field(4).textOrEmpty())});
}

Variant MDbDll::Einput(const std::string& pathinput, const std::string& putname, const std::string& putNt,
                       const std::string& vqname, int16_t VQJF, int16_t vqts, int16_t vqlxcs) {
    checkRecordTable(pathinput);
    const std::string name = rt::trimBlanks(putname);
    int16_t open = ole::kTrue, close = ole::kFalse;
    SetConn(open, pathinput);
    closeRsIfOpen();
    requireColumns(pathinput, {vqname});

    // From reading the last id to writing the record no other writer gets in, and a failure
    // on the way leaves the table as it was.
    store::Transaction save(conn());
    rs().open(store::tableRows(pathinput), conn(), store::kOpenDynamic, store::kLockPessimistic, store::kUnspecified);
    if (rs().recordCount() > kMostRows) rt::raise(rt::kOverflow);
    Variant lastId;
    while (!rs().eof()) {
        Variant id = rs().field(1);
        if (holdsValue(id)) lastId = id;
        rs().moveNext();
    }
    const int32_t newId = holdsValue(lastId) ? rt::toInt32(lastId.toDouble() + 1) : 1;

    closeRsIfOpen();
    rs().open(byName(pathinput, vqname, name), conn(), store::kOpenDynamic, store::kLockPessimistic,
              store::kUnspecified);
    const std::string now = saveTime();
    if (rs().recordCount() > 0) {
        const std::string text = rs().field(2).textOrEmpty() + putNt;
        const Variant first = addToCounter(rs().field(5), VQJF);
        const Variant second = addToCounter(rs().field(6), vqts);
        const Variant third = addToCounter(rs().field(7), vqlxcs);
        rs().setField(2, Variant(text));
        rs().setField(4, Variant(now));
        rs().setField(5, first);
        rs().setField(6, second);
        rs().setField(7, third);
    } else {
        rs().addNew();
        rs().setField(1, Variant(newId));
        rs().setField(2, Variant(putNt));
        rs().setField(3, Variant(putname));
        rs().setField(4, Variant(now));
        rs().setField(5, Variant(VQJF));
        rs().setField(6, Variant(vqts));
        rs().setField(7, Variant(vqlxcs));
    }
    rs().update();
    save.commit();

    SetConn(close, pathinput);
    return {};
}

std::string MDbDll::GEtinput(ObjectRef folv, const std::string& pathinput, const std::string& putname,
                             const std::string& vqname, int16_t index, int16_t /*IDN*/, int16_t fal) {
    checkRecordTable(pathinput);
    const std::string name = rt::trimBlanks(putname);
    std::string result;
    int16_t open = ole::kTrue, close = ole::kFalse;
    SetConn(open, pathinput);
    closeRsIfOpen();

    if (fal != 0) {
        requireColumns(pathinput, {vqname});
        rs().open(byName(pathinput, vqname, name), conn(), store::kOpenDynamic, store::kLockPessimistic,
                  store::kUnspecified);
        if (rs().recordCount() > 0) {
            const Variant score = rs().field(5);
            result = (!holdsValue(score) || score.toDouble() == 0) ? kNoScoreText : rs().field(index).textOrEmpty();
        }
    } else {
        requireColumns(pathinput, {vqname, kTimeColumn});
        store::Query q{"SELECT * FROM " + store::quoteIdentifier(pathinput) + " WHERE " +
                           store::quoteIdentifier(vqname) + " LIKE ? ORDER BY datetime(" +
                           store::quoteIdentifier(kTimeColumn) + ") DESC",
                       {Variant("%" + name + "%")}};
        rs().open(q, conn(), store::kOpenDynamic, store::kLockPessimistic, store::kUnspecified);
        const int16_t matches = rt::toInt16(static_cast<int64_t>(rs().recordCount()));
        if (matches > 0) {
            for (int16_t i = 1; i <= matches; ++i) {
                appendRecordRow(folv);
                rs().moveNext();
            }
        } else {
            if (!folv) rt::raise(rt::kObjectNotSet);
            itm_ = folv->get("ListItems").toObject()->call("Add").toObject();
            itm_->put("SubItems", {Variant(int16_t{1}), Variant(kNoRecordText)});
        }
    }
    itm_.reset();
    SetConn(close, pathinput);
    return result;
}

std::string MDbDll::Connbel(ObjectRef /*folv*/, const std::string& pathinput, int16_t index) {
    checkRecordTable(pathinput);
    std::string result;
    int16_t open = ole::kTrue, close = ole::kFalse;
    SetConn(open, pathinput);
    closeRsIfOpen();
    requireColumns(pathinput, {kIdColumn});
    // The write lock is taken before the record is looked for: a delete that meets another
    // save waits its turn instead of failing half-way.
    store::Transaction remove(conn());
    rs().open(store::tableRows(pathinput, store::quoteIdentifier(kIdColumn) + " = ?", {Variant(std::to_string(index))}),
              conn(), store::kOpenDynamic, store::kLockPessimistic, store::kUnspecified);
    if (rs().recordCount() > 0) {
        result = rs().field(3).textOrEmpty() + kDeletedText;
        rs().deleteRecord(store::kAffectCurrent);
        rs().update();
    } else {
        result = kNothingToDeleteText;
    }
    remove.commit();
    SetConn(close, pathinput);
    return result;
}

}  // namespace qbankdb
