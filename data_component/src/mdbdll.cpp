// MDbDll's operations. Every operation opens its bank file, queries it, appends rows and closes
// it again; a failure ends the operation at once and leaves the connection in the object.
#include "mdbdll.h"

#include <cmath>
#include <vector>

#include "identifiers.h"
#include "runtime/error.h"
#include "runtime/numeric.h"
#include "runtime/random.h"
#include "runtime/text.h"
#include "settings.h"
#include "system/clock.h"

namespace qbankdb {

using ole::Variant;

namespace {

constexpr uint32_t kChoiceTableWaitMs = 300;
constexpr int kHeaderCount = 11;

[[noreturn]] void rejectName() {
    rt::raise(rt::kInvalidCall);
}

void checkTableAndColumn(const std::string& table, const std::string& column, bool idColumn) {
    BankTable t = tableOf(table);
    if (t == BankTable::None) rejectName();
    if (idColumn ? !isIdColumn(t, column) : !isFilterColumn(t, column)) rejectName();
}

std::string fieldText(const Variant& v) {
    return v.textOrEmpty();
}

// A slot of the id pool counts as drawn when it holds no value or equals the number 0.
bool slotDrawn(const Variant& id) {
    if (id.isNull() || id.isEmpty()) return true;
    return id.toDouble() == 0.0;
}

bool slotUsable(const Variant& id) {
    try {
        return !slotDrawn(id);
    } catch (const rt::Error&) {
        return true;  // a text id is not drawn; the pick itself reports its type error
    }
}

// An object argument the operation may not read: nothing passed is no failure.
ObjectRef objectOrNothing(const Variant& v) {
    if (v.isEmpty() || v.isNull()) return nullptr;
    try {
        return v.toObject();
    } catch (const rt::Error& e) {
        if (e.number() == rt::kObjectNotSet) return nullptr;
        throw;
    }
}

}  // namespace

MDbDll::MDbDll() {
    addMethod("GetConnRs", kDispGetConnRs, [this](std::vector<Variant>& a) {
        ole::requireArgs(a, 8);
        int16_t s = a[6].toInt16();
        int16_t gbk = a[7].toBool() ? ole::kTrue : ole::kFalse;
        return GetConnRs(a[0].isEmpty() ? nullptr : a[0].toObject(), a[1].toObject(), a[2].toText(), a[3].toText(),
                         a[4].toText(), a[5].toText(), s, gbk);
    });
    addMethod("GetJZ", kDispGetJZ, [this](std::vector<Variant>& a) {
        ole::requireArgs(a, 7);
        return GetJZ(a[0].isEmpty() ? nullptr : a[0].toObject(), a[1].toObject(), a[2].toText(), a[3].toText(),
                     a[4].toText(), a[5].toText(), a[6].toText());
    });
    addMethod("InputConnA", kDispInputConnA, [this](std::vector<Variant>& a) {
        ole::requireArgs(a, 6);
        return InputConnA(a[0].toObject(), a[1].toText(), a[2].toText(), a[3].toText(), a[4].toText(), a[5].toText());
    });
    addMethod("Einput", kDispEinput, [this](std::vector<Variant>& a) {
        ole::requireArgs(a, 7);
        return Einput(a[0].toText(), a[1].toText(), a[2].toText(), a[3].toText(), a[4].toInt16(), a[5].toInt16(),
                      a[6].toInt16());
    });
    addMethod("GEtinput", kDispGEtinput, [this](std::vector<Variant>& a) {
        ole::requireArgs(a, 7);
        return Variant(GEtinput(objectOrNothing(a[0]), a[1].toText(), a[2].toText(), a[3].toText(), a[4].toInt16(),
                                a[5].toInt16(), a[6].toBool() ? ole::kTrue : ole::kFalse));
    });
    addMethod("Connbel", kDispConnbel, [this](std::vector<Variant>& a) {
        ole::requireArgs(a, 3);
        return Variant(Connbel(objectOrNothing(a[0]), a[1].toText(), a[2].toInt16()));
    });
}

MDbDll::~MDbDll() = default;

void* MDbDll::queryInterface(std::string_view iid) {
    if (rt::equalsNoCase(iid, kInterfaceId)) return static_cast<_MDbDll*>(this);
    return nullptr;
}

store::Connection& MDbDll::conn() {
    if (!conn_) conn_ = std::make_unique<store::Connection>();
    return *conn_;
}

store::Recordset& MDbDll::rs() {
    if (!rs_) rs_ = std::make_unique<store::Recordset>();
    return *rs_;
}

void MDbDll::SetConn(int16_t& bOpen, const std::string& dbname) {
    if (bOpen) {
        ComponentSettings settings = readSettings();
        std::string path = bankFilePath(dbname, settings);
        conn().setCursorLocation(store::kUseClient);
        conn().open(store::connectionString(path, settings.databasePassword), "", "", store::kUnspecified);
    } else {
        rs().close();
        rs_.reset();
        conn().close();
        conn_.reset();
    }
}

void MDbDll::closeRsIfOpen() {
    if (rs().state() != store::kStateClosed) rs().close();
}

void MDbDll::openQuery(const std::string& table, const std::string& column, const std::string& value) {
    store::Query q{
        "SELECT * FROM " + store::quoteIdentifier(table) + " WHERE " + store::quoteIdentifier(column) + " = ?",
        {Variant(value)}};
    rs().open(q, conn(), store::kOpenDynamic, store::kLockPessimistic, store::kUnspecified);
}

void MDbDll::resetHeaders(const ObjectRef& list) {
    auto headers = list->get("ColumnHeaders").toObject();
    headers->call("Clear");
    for (int n = 0; n < kHeaderCount; ++n) headers->call("Add", {Variant(), Variant(), Variant(std::to_string(n))});
}

std::string MDbDll::judgeMark() {
    Variant answerWord = rs().field(4);
    return (answerWord.type() == ole::VarType::Text && answerWord.toText() == "对") ? "√" : "×";
}

void MDbDll::appendJudgeRow(const ObjectRef& list) {
    appendJudgeRow(list, judgeMark());
}

void MDbDll::appendJudgeRow(const ObjectRef& list, const std::string& mark) {
    itm_ = list->get("ListItems").toObject()->call("Add").toObject();
    itm_->put("Text", Variant(fieldText(rs().field(2))));
    itm_->put("SubItems", {Variant(int16_t{5}), Variant(mark)});
    itm_->put("SubItems", {Variant(int16_t{6}), Variant(fieldText(rs().field(3)))});
    itm_->put("SubItems", {Variant(int16_t{7}), Variant("B" + fieldText(rs().field(1)))});
}

void MDbDll::appendChoiceRow(const ObjectRef& list) {
    itm_ = list->get("ListItems").toObject()->call("Add").toObject();
    itm_->put("Text", Variant(fieldText(rs().field(2))));
    for (int16_t n = 1; n <= 4; ++n) itm_->put("SubItems", {Variant(n), Variant(fieldText(rs().field(n + 2)))});
    itm_->put("SubItems", {Variant(int16_t{5}), Variant(fieldText(rs().field(8)))});
    itm_->put("SubItems", {Variant(int16_t{6}), Variant(fieldText(rs().field(7)))});
    itm_->put("SubItems", {Variant(int16_t{7}), Variant("A" + fieldText(rs().field(1)))});
}

Variant MDbDll::DrawBar(const ObjectRef& frm, int16_t& total, int16_t& cur) {
    // The bar is a courtesy: nothing that goes wrong with the host's display may stop a draw.
    try {
        if (!frm) return {};
        auto track = frm->get("picture1").toObject();
        auto bar = frm->get("shape1").toObject();
        int16_t steps = rt::add16(total, -1);
        if (steps == 0) rt::raise(rt::kDivisionByZero);
        double stepWidth = track->get("Width").toDouble() / steps;
        bar->put("Width", Variant(cur * stepWidth));
        if (track->get("Width").toDouble() <= bar->get("Width").toDouble()) bar->put("Width", Variant(int32_t{1}));
    } catch (...) {
    }
    return {};
}

Variant MDbDll::GetConnRs(ObjectRef picojb, ObjectRef FormRLv, const std::string& mt, const std::string& Hid,
                          const std::string& pid, const std::string& PTrim, int16_t& S, int16_t& gbk) {
    const bool choice = gbk != 0;
    if (choice) sys::clock().sleep(kChoiceTableWaitMs);
    if (S == 0) return {};

    const int16_t target = rt::toInt16(static_cast<double>(S) * (choice ? 0.6 : 0.4));

    checkTableAndColumn(mt, Hid, false);
    checkTableAndColumn(mt, pid, true);
    int16_t open = ole::kTrue;
    SetConn(open, mt);

    openQuery(mt, Hid, PTrim);
    const int32_t poolSize = rs().recordCount();
    if (!choice) resetHeaders(FormRLv);

    std::vector<Variant> idPool(static_cast<size_t>(poolSize) + 1);
    int16_t filled = 0;
    int32_t usable = 0;
    while (!rs().eof()) {
        filled = rt::add16(filled, 1);
        idPool[static_cast<size_t>(filled)] = rs().field(1);
        if (slotUsable(idPool[static_cast<size_t>(filled)])) ++usable;
        rs().moveNext();
    }

    rt::Randomizer generator(sys::clock().secondsSinceMidnight());
    int16_t drawn = 0;
    int16_t barStep = 0;
    while (drawn < target) {
        // Once every usable id is drawn, further picks could only land on drawn slots.
        if (poolSize > 0 && usable == 0) break;
        float r = generator.next();
        auto slot = static_cast<int64_t>(std::floor(static_cast<double>(poolSize) * r + 1));
        if (slot < 0 || slot > poolSize) rt::raise(rt::kSubscriptOutOfRange);
        if (slot >= static_cast<int64_t>(idPool.size())) rt::raise(rt::kSubscriptOutOfRange);
        Variant& id = idPool[static_cast<size_t>(slot)];
        if (slotDrawn(id)) continue;

        closeRsIfOpen();
        openQuery(mt, pid, rt::trimBlanks(id.toText()));
        while (!rs().eof()) {
            if (choice)
                appendChoiceRow(FormRLv);
            else
                appendJudgeRow(FormRLv);
            rs().moveNext();
        }
        id = Variant(int16_t{0});
        --usable;
        drawn = rt::add16(drawn, 1);
        barStep = rt::add16(barStep, 1);
        int16_t total = target;
        DrawBar(picojb, total, barStep);
    }

    itm_.reset();
    idPool.clear();
    int16_t close = ole::kFalse;
    SetConn(close, mt);
    return {};
}

Variant MDbDll::GetJZ(ObjectRef picojb, ObjectRef FormRLv, const std::string& mt, const std::string& Hsr,
                      const std::string& Psr, const std::string& Hid, const std::string& PTrim) {
    checkTableAndColumn(mt, Psr, false);
    checkTableAndColumn(Hsr, Hid, false);
    int16_t open = ole::kTrue, close = ole::kFalse;
    SetConn(open, mt);
    closeRsIfOpen();
    openQuery(mt, Psr, PTrim);
    resetHeaders(FormRLv);
    if (rs().recordCount() == 0) {
        SetConn(close, mt);
        return {};
    }
    int16_t n = rt::toInt16(static_cast<int64_t>(rs().recordCount()));
    for (int32_t i = 1; i <= n; ++i) {
        // The answer word is read before the bar moves, so a row that cannot be read moves nothing.
        std::string mark = judgeMark();
        int16_t cur = static_cast<int16_t>(i);
        DrawBar(picojb, n, cur);
        appendJudgeRow(FormRLv, mark);
        rs().moveNext();
    }
    itm_.reset();
    SetConn(close, mt);

    sys::clock().sleep(kChoiceTableWaitMs);

    SetConn(open, Hsr);
    closeRsIfOpen();
    openQuery(Hsr, Hid, PTrim);
    if (rs().recordCount() > 0) {
        int16_t m = rt::toInt16(static_cast<int64_t>(rs().recordCount()));
        for (int32_t j = 1; j <= m; ++j) {
            int16_t cur = static_cast<int16_t>(j);
            DrawBar(picojb, m, cur);
            appendChoiceRow(FormRLv);
            rs().moveNext();
        }
        itm_.reset();
    }
    SetConn(close, Hsr);
    return {};
}

Variant MDbDll::InputConnA(ObjectRef FormRLv, const std::string& pathxun, const std::string& pathpan,
                           const std::string& Xscr, const std::string& xid, const std::string& pid) {
    resetHeaders(FormRLv);
    checkTableAndColumn(pathxun, xid, true);
    checkTableAndColumn(pathpan, pid, true);
    const bool judge = !Xscr.empty() && Xscr.front() == 'B';
    const std::string id = rt::charMid(Xscr, 1);
    const std::string& table = judge ? pathpan : pathxun;
    int16_t open = ole::kTrue, close = ole::kFalse;
    SetConn(open, table);
    closeRsIfOpen();
    openQuery(table, judge ? pid : xid, id);
    if (rs().recordCount() > 0) {
        if (judge)
            appendJudgeRow(FormRLv);
        else
            appendChoiceRow(FormRLv);
        itm_.reset();
    }
    SetConn(close, table);
    return {};
}

}  // namespace qbankdb
