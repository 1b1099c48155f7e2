// The four entry points of signpix.ocx: self-registration and the class object.
#include <atomic>

#include "automation/component.h"
#include "automation/registry.h"
#include "pncox_control.h"
#include "runtime/text.h"

namespace {

std::atomic<int> liveObjects{0};

ole::ClassIdentity identity() {
    return {signpix::kClassId,   signpix::kProgId,         signpix::kInterfaceId,
            signpix::kTypeLibId, signpix::kTypeLibVersion, signpix::kEventInterfaceId};
}

class PNCoxFactory : public ole::ClassFactory {
public:
    std::shared_ptr<ole::Dispatch> createInstance() override {
        // Counted only once it exists: a control that failed to read its pictures was never alive.
        auto* control = new signpix::PNCox;
        ++liveObjects;
        return std::shared_ptr<ole::Dispatch>(control, [](signpix::PNCox* p) {
            delete p;
            --liveObjects;
        });
    }
};

}  // namespace

#define SIGNPIX_EXPORT extern "C" __attribute__((visibility("default")))

SIGNPIX_EXPORT int32_t DllRegisterServer() {
    try {
        ole::registerClass(identity(), ole::modulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)));
        return ole::kOk;
    } catch (...) {
        return ole::kSelfRegClassError;
    }
}

SIGNPIX_EXPORT int32_t DllUnregisterServer() {
    try {
        ole::unregisterClass(signpix::kClassId);
        return ole::kOk;
    } catch (...) {
        return ole::kSelfRegClassError;
    }
}

SIGNPIX_EXPORT int32_t DllGetClassObject(const char* classId, const char*, ole::ClassFactory** factory) {
    if (!factory) return ole::kClassNotAvailable;
    *factory = nullptr;
    if (!classId || !rt::equalsNoCase(classId, signpix::kClassId)) return ole::kClassNotAvailable;
    static PNCoxFactory instance;
    *factory = &instance;
    return ole::kOk;
}

SIGNPIX_EXPORT int32_t DllCanUnloadNow() {
    return liveObjects.load() == 0 ? ole::kOk : ole::kFalse_;
}
