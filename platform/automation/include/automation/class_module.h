// What every single-class component library does behind its four entry points: register and
// unregister its class, hand out its class object, and count its live objects so it can say
// whether it may be unloaded. A library keeps one ClassModule and forwards its entry points.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "automation/component.h"
#include "automation/registry.h"

namespace ole {

class ClassModule : public ClassFactory {
public:
    /// `make` creates one object of the class; it may throw, and then nothing is counted.
    /// `prepare`, when given, runs once, the first time the class object is asked for: the
    /// one-time set-up of what the library's objects use, so that it is done by the time a
    /// program that took the class object ahead (prepareClass) creates its first object.
    /// It must not fail; what it leaves undone is done by the objects' first calls.
    ClassModule(ClassIdentity identity, std::function<Dispatch*()> make, std::function<void()> prepare = {});

    /// Records the class as served by the library that holds `addressInLibrary`.
    int32_t registerServer(const void* addressInLibrary) noexcept;
    int32_t unregisterServer() noexcept;
    int32_t getClassObject(const char* classId, ClassFactory** factory) noexcept;
    int32_t canUnloadNow() const noexcept;

    std::shared_ptr<Dispatch> createInstance() override;

private:
    ClassIdentity identity_;
    std::function<Dispatch*()> make_;
    std::function<void()> prepare_;
    std::once_flag prepared_;
    std::atomic<int> live_{0};
};

}  // namespace ole

/// Marks a function a component library shows to the platform. Libraries are built with
/// everything else hidden (drillhall_component_library in CMake), so this is the one way out.
#define OLE_EXPORT extern "C" __attribute__((visibility("default")))

/// Declares a library's four entry points, forwarding to `module` (an ole::ClassModule).
#define OLE_ENTRY_POINTS(module)                                                                        \
    OLE_EXPORT int32_t DllRegisterServer() {                                                            \
        return (module).registerServer(reinterpret_cast<const void*>(&DllRegisterServer));              \
    }                                                                                                   \
    OLE_EXPORT int32_t DllUnregisterServer() { return (module).unregisterServer(); }                    \
    OLE_EXPORT int32_t DllGetClassObject(const char* classId, const char*, ole::ClassFactory** factory) { \
        return (module).getClassObject(classId, factory);                                               \
    }                                                                                                   \
    OLE_EXPORT int32_t DllCanUnloadNow() { return (module).canUnloadNow(); }
