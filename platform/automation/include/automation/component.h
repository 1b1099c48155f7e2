// Component libraries: the four entry points every library exports, the class factory they
// hand out, and creating an object by identity through the registry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "automation/dispatch.h"

namespace ole {

/// Results of the entry points, in the object model's numbering.
enum : int32_t {
    kOk = 0,
    kFalse_ = 1,
    kClassNotAvailable = static_cast<int32_t>(0x80040111u),
    kSelfRegClassError = static_cast<int32_t>(0x80040201u),
};

/// Hands out new objects of one class.
class ClassFactory {
public:
    virtual ~ClassFactory() = default;
    virtual std::shared_ptr<Dispatch> createInstance() = 0;
};

/// Signatures of the exported entry points (C linkage, looked up by name).
using RegisterServerFn = int32_t (*)();
using GetClassObjectFn = int32_t (*)(const char* classId, const char* interfaceId, ClassFactory** factory);
using CanUnloadNowFn = int32_t (*)();

/// Creates an object by registered name ("qbankdb.MDbDll") or class id. Loads the library
/// the registry names on first use. Fails with 429 when the class is not registered or its
/// library cannot be loaded.
std::shared_ptr<Dispatch> createObject(std::string_view classIdOrProgId);

/// Loads the library of a registered class and takes its class object, without creating an
/// object: what a program does ahead of time so that its first createObject later costs
/// little. Says whether it could. Nothing is reported on failure; createObject reports it when
/// the object is asked for.
bool prepareClass(std::string_view classIdOrProgId) noexcept;

/// Full path of the shared object (or program) that holds the given address.
std::string modulePathOf(const void* address);

}  // namespace ole
