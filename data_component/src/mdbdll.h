// The class MDbDll: opens a bank file per call, draws or loads questions into the caller's
// list view and moves the caller's progress bar; keeps the learners' exam records.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "automation/dispatch.h"
#include "qbankdb/mdbdll.h"
#include "store/store.h"

namespace qbankdb {

class MDbDll : public ole::DispatchObject, public _MDbDll {
public:
    MDbDll();
    ~MDbDll() override;

    void* queryInterface(std::string_view iid) override;

    ole::Variant GetConnRs(ObjectRef picojb, ObjectRef FormRLv, const std::string& mt, const std::string& Hid,
                           const std::string& pid, const std::string& PTrim, int16_t& S, int16_t& gbk) override;
    ole::Variant GetJZ(ObjectRef picojb, ObjectRef FormRLv, const std::string& mt, const std::string& Hsr,
                       const std::string& Psr, const std::string& Hid, const std::string& PTrim) override;
    ole::Variant InputConnA(ObjectRef FormRLv, const std::string& pathxun, const std::string& pathpan,
                            const std::string& Xscr, const std::string& xid, const std::string& pid) override;
    ole::Variant Einput(const std::string& pathinput, const std::string& putname, const std::string& putNt,
                        const std::string& vqname, int16_t VQJF, int16_t vqts, int16_t vqlxcs) override;
    std::string GEtinput(ObjectRef folv, const std::string& pathinput, const std::string& putname,
                         const std::string& vqname, int16_t index, int16_t IDN, int16_t fal) override;
    std::string Connbel(ObjectRef folv, const std::string& pathinput, int16_t index) override;

    /// True while a connection from a failed call is still held (tests look at this).
    bool holdsConnection() const { return conn_ != nullptr; }

private:
    void SetConn(int16_t& bOpen, const std::string& dbname);
    ole::Variant DrawBar(const ObjectRef& frm, int16_t& total, int16_t& cur);

    store::Connection& conn();
    store::Recordset& rs();
    void openQuery(const std::string& table, const std::string& column, const std::string& value);
    void closeRsIfOpen();
    void resetHeaders(const ObjectRef& list);
    /// "√" when position 4 of the current row is exactly "对", else "×".
    std::string judgeMark();
    void appendJudgeRow(const ObjectRef& list);
    void appendJudgeRow(const ObjectRef& list, const std::string& mark);
    void appendChoiceRow(const ObjectRef& list);
    // Exam records (user_records.cpp).
    void requireColumns(const std::string& table, std::initializer_list<std::string_view> columns);
    void appendRecordRow(const ObjectRef& list);

    // The three fields of the class. conn and rs are created on first use after a close.
    std::unique_ptr<store::Connection> conn_;
    std::unique_ptr<store::Recordset> rs_;
    ObjectRef itm_;
};

}  // namespace qbankdb
