// The question-bank component's early-bound interface and identity. The exam program includes
// this header, creates the class by identity and asks the object for `_MDbDll`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "automation/dispatch.h"

namespace qbankdb {

inline constexpr const char* kClassId = "{231981BF-6E24-4ED3-885D-4838DBB86EC1}";
inline constexpr const char* kInterfaceId = "{6C580FBE-5B61-4392-9719-66FE54879905}";
inline constexpr const char* kTypeLibId = "{7E707B8E-28A4-492F-8E22-F5D34FAE177A}";
inline constexpr const char* kTypeLibVersion = "127.0";
inline constexpr const char* kProgId = "qbankdb.MDbDll";

/// Dispatch ids of the public operations, in interface order.
enum : ole::DispId {
    kDispGetConnRs = 0x60030000,
    kDispGetJZ,
    kDispInputConnA,
    kDispEinput,
    kDispGEtinput,
    kDispConnbel,
};

using ObjectRef = std::shared_ptr<ole::Dispatch>;

/// The class's default interface, operations in the order of its dispatch table. Every
/// failure is thrown as rt::Error with the number and text of the layer that failed.
class _MDbDll {
public:
    virtual ~_MDbDll() = default;

    /// Draws questions at random from the rows of `mt` whose column `Hid` holds `PTrim`:
    /// 40 % of `S` as true/false rows (`gbk` false) or 60 % as choice rows (`gbk` true),
    /// appended to the list view `FormRLv`, moving the bar of `picojb` per question.
    virtual ole::Variant GetConnRs(ObjectRef picojb, ObjectRef FormRLv, const std::string& mt, const std::string& Hid,
                                   const std::string& pid, const std::string& PTrim, int16_t& S, int16_t& gbk) = 0;
    /// Appends every question matching `PTrim`: true/false rows of `mt` (column `Psr`), then
    /// choice rows of `Hsr` (column `Hid`).
    virtual ole::Variant GetJZ(ObjectRef picojb, ObjectRef FormRLv, const std::string& mt, const std::string& Hsr,
                               const std::string& Psr, const std::string& Hid, const std::string& PTrim) = 0;
    /// Appends the one question a question code ("B17", "A17") names.
    virtual ole::Variant InputConnA(ObjectRef FormRLv, const std::string& pathxun, const std::string& pathpan,
                                    const std::string& Xscr, const std::string& xid, const std::string& pid) = 0;
    /// Learners' exam records live in table `pathinput` of the file `pathinput`.Mdb (a plain
    /// name, else error 5 before any file is opened); `vqname` names the table's name column
    /// (a column the table lacks is an error).
    /// Einput adds `putNt` and the three amounts to the record of the trimmed `putname`, or
    /// creates it with the last record's id plus 1; one transaction.
    virtual ole::Variant Einput(const std::string& pathinput, const std::string& putname, const std::string& putNt,
                                const std::string& vqname, int16_t VQJF, int16_t vqts, int16_t vqlxcs) = 0;
    /// `fal` true: field `index` of the learner's record as text ("0|" while its first counter
    /// is 0 or empty, "" without a record). `fal` false: appends every record whose name
    /// contains the trimmed `putname` to the list `folv`, newest save first; returns "".
    virtual std::string GEtinput(ObjectRef folv, const std::string& pathinput, const std::string& putname,
                                 const std::string& vqname, int16_t index, int16_t IDN, int16_t fal) = 0;
    /// Deletes the first record with id `index`; returns its name and "删除成功", or
    /// "没有找到要删除对象".
    virtual std::string Connbel(ObjectRef folv, const std::string& pathinput, int16_t index) = 0;
};

}  // namespace qbankdb
