// A stand-in for the question-bank component, registered under its real identity: it records
// every call the loading window makes and appends simple rows, so a window test can check the
// arguments and the order without a bank.
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "automation/class_module.h"
#include "qbankdb/mdbdll.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace {

std::vector<std::string> calls;
void (*hook)() = nullptr;
int failAtCall = 0;
int prepared = 0;  // times the library's one-time set-up ran
int made = 0;      // objects created

using ole::Variant;

class Recorder : public ole::DispatchObject, public qbankdb::_MDbDll {
public:
    void* queryInterface(std::string_view iid) override {
        return rt::equalsNoCase(iid, qbankdb::kInterfaceId) ? static_cast<qbankdb::_MDbDll*>(this) : nullptr;
    }
    Variant GetConnRs(qbankdb::ObjectRef, qbankdb::ObjectRef list, const std::string& mt, const std::string& Hid,
                      const std::string& pid, const std::string& PTrim, int16_t& S, int16_t& gbk) override {
        record("GetConnRs|" + mt + "|" + Hid + "|" + pid + "|" + PTrim + "|" + std::to_string(S) + "|" +
                   std::to_string(gbk),
               list);
        if (!gbk) resetHeaders(list);
        const int rows = static_cast<int>(std::nearbyint(S * (gbk ? 0.6 : 0.4)));
        for (int i = 0; i < rows; ++i) append(list, gbk != 0, mt + PTrim + std::to_string(i));
        return {};
    }
    Variant GetJZ(qbankdb::ObjectRef, qbankdb::ObjectRef list, const std::string& mt, const std::string& Hsr,
                  const std::string& Psr, const std::string& Hid, const std::string& PTrim) override {
        record("GetJZ|" + mt + "|" + Hsr + "|" + Psr + "|" + Hid + "|" + PTrim, list);
        resetHeaders(list);
        append(list, false, PTrim + "j");
        append(list, true, PTrim + "c");
        return {};
    }
    Variant InputConnA(qbankdb::ObjectRef, const std::string&, const std::string&, const std::string&,
                       const std::string&, const std::string&) override {
        return {};
    }
    Variant Einput(const std::string&, const std::string&, const std::string&, const std::string&, int16_t, int16_t,
                   int16_t) override {
        return {};
    }
    std::string GEtinput(qbankdb::ObjectRef, const std::string&, const std::string&, const std::string&, int16_t,
                         int16_t, int16_t) override {
        return {};
    }
    std::string Connbel(qbankdb::ObjectRef, const std::string&, int16_t) override { return {}; }

private:
    void record(std::string call, const qbankdb::ObjectRef& list) {
        call += "|rows=" + std::to_string(list->get("ListItems").toObject()->get("Count").toInt32());
        calls.push_back(call);
        if (calls.size() == 1 && hook) hook();
        if (failAtCall == static_cast<int>(calls.size()))
            throw rt::Error(rt::kStoreFailure, "找不到文件 '/bank/Vepan.Mdb'。");
    }
    void resetHeaders(const qbankdb::ObjectRef& list) {
        auto h = list->get("ColumnHeaders").toObject();
        h->call("Clear");
        for (int n = 0; n <= 10; ++n) h->call("Add", {Variant(), Variant(), Variant(std::to_string(n))});
    }
    void append(const qbankdb::ObjectRef& list, bool choice, const std::string& id) {
        auto item = list->get("ListItems").toObject()->call("Add").toObject();
        item->put("Text", Variant("题目" + id));
        if (choice)
            for (int16_t n = 1; n <= 4; ++n) item->put("SubItems", {Variant(n), Variant(std::string(1, 'A' + n - 1))});
        item->put("SubItems", {Variant(int16_t{5}), Variant(choice ? "A" : "√")});
        item->put("SubItems", {Variant(int16_t{7}), Variant((choice ? "A" : "B") + id)});
    }
};

// Registered under the real component's identity, so the loading window creates it instead.
ole::ClassModule module(
    {qbankdb::kClassId, qbankdb::kProgId, qbankdb::kInterfaceId, qbankdb::kTypeLibId, qbankdb::kTypeLibVersion, ""},
    [] {
        ++made;
        return new Recorder;
    },
    [] { ++prepared; });

}  // namespace

OLE_ENTRY_POINTS(module)

// What the tests read and set.
OLE_EXPORT const std::vector<std::string>* recordedCalls() {
    return &calls;
}
OLE_EXPORT void recorderCounts(int* preparedTimes, int* objectsMade) {
    *preparedTimes = prepared;
    *objectsMade = made;
}
OLE_EXPORT void resetRecorder(void (*onFirstCall)(), int failAt) {
    calls.clear();
    hook = onFirstCall;
    failAtCall = failAt;
}
