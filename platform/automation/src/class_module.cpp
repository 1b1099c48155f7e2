#include "automation/class_module.h"

#include "runtime/text.h"

namespace ole {

ClassModule::ClassModule(ClassIdentity identity, std::function<Dispatch*()> make, std::function<void()> prepare)
    : identity_(std::move(identity)), make_(std::move(make)), prepare_(std::move(prepare)) {}

int32_t ClassModule::registerServer(const void* addressInLibrary) noexcept {
    try {
        registerClass(identity_, modulePathOf(addressInLibrary));
        return kOk;
    } catch (...) {
        return kSelfRegClassError;
    }
}

int32_t ClassModule::unregisterServer() noexcept {
    try {
        unregisterClass(identity_.classId);
        return kOk;
    } catch (...) {
        return kSelfRegClassError;
    }
}

int32_t ClassModule::getClassObject(const char* classId, ClassFactory** factory) noexcept {
    if (!factory) return kClassNotAvailable;
    *factory = nullptr;
    if (!classId || !rt::equalsNoCase(classId, identity_.classId)) return kClassNotAvailable;
    if (prepare_) {
        try {
            std::call_once(prepared_, prepare_);
        } catch (...) {
            // Nothing lost: the objects set up what they need on their first calls.
        }
    }
    *factory = this;
    return kOk;
}

int32_t ClassModule::canUnloadNow() const noexcept {
    return live_.load() == 0 ? kOk : kFalse_;
}

std::shared_ptr<Dispatch> ClassModule::createInstance() {
    // Counted only once it exists: an object whose construction failed was never alive.
    Dispatch* object = make_();
    ++live_;
    return std::shared_ptr<Dispatch>(object, [this](Dispatch* p) {
        delete p;
        --live_;
    });
}

}  // namespace ole
