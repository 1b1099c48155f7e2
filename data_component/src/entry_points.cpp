// The four entry points of the component library: self-registration and the class object.
#include <atomic>

#include "automation/component.h"
#include "automation/registry.h"
#include "mdbdll.h"
#include "runtime/text.h"

namespace {

std::atomic<int> liveObjects{0};

ole::ClassIdentity identity() {
    return {qbankdb::kClassId,   qbankdb::kProgId,         qbankdb::kInterfaceId,
            qbankdb::kTypeLibId, qbankdb::kTypeLibVersion, ""};
}

class MDbDllFactory : public ole::ClassFactory {
public:
    std::shared_ptr<ole::Dispatch> createInstance() override {
        ++liveObjects;
        return std::shared_ptr<ole::Dispatch>(new qbankdb::MDbDll, [](ole::Dispatch* p) {
            delete p;
            --liveObjects;
        });
    }
};

}  // namespace

#define QBANKDB_EXPORT extern "C" __attribute__((visibility("default")))

QBANKDB_EXPORT int32_t DllRegisterServer() {
    try {
        ole::registerClass(identity(), ole::modulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)));
        return ole::kOk;
    } catch (...) {
        return ole::kSelfRegClassError;
    }
}

QBANKDB_EXPORT int32_t DllUnregisterServer() {
    try {
        ole::unregisterClass(qbankdb::kClassId);
        return ole::kOk;
    } catch (...) {
        return ole::kSelfRegClassError;
    }
}

QBANKDB_EXPORT int32_t DllGetClassObject(const char* classId, const char*, ole::ClassFactory** factory) {
    if (!factory) return ole::kClassNotAvailable;
    *factory = nullptr;
    if (!classId || !rt::equalsNoCase(classId, qbankdb::kClassId)) return ole::kClassNotAvailable;
    static MDbDllFactory instance;
    *factory = &instance;
    return ole::kOk;
}

QBANKDB_EXPORT int32_t DllCanUnloadNow() {
    return liveObjects.load() == 0 ? ole::kOk : ole::kFalse_;
}
