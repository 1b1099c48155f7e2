// Creating objects by identity: look the class up in the registry, load its library once,
// ask the library's class object for a new instance.
#include "automation/component.h"

#include <dlfcn.h>

#include <map>

#include "automation/registry.h"
#include "runtime/error.h"

namespace ole {

namespace {

[[noreturn]] void cannotCreate(std::string_view what) {
    throw rt::Error(rt::kCannotCreateObject, rt::standardText(rt::kCannotCreateObject) + ": " + std::string(what));
}

// Libraries stay loaded for the life of the process: objects they made may still be alive
// anywhere, and the platform unloads a library only when it says it can go.
void* loadLibrary(const std::string& path) {
    static std::map<std::string, void*> loaded;
    if (auto it = loaded.find(path); it != loaded.end()) return it->second;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    loaded.emplace(path, handle);
    return handle;
}

ClassFactory* classFactory(std::string_view classIdOrProgId) {
    auto cls = findClass(classIdOrProgId);
    if (!cls) cannotCreate(classIdOrProgId);
    void* lib = loadLibrary(cls->libraryPath);
    if (!lib) cannotCreate(cls->libraryPath);
    auto getClassObject = reinterpret_cast<GetClassObjectFn>(::dlsym(lib, "DllGetClassObject"));
    if (!getClassObject) cannotCreate(cls->libraryPath);
    ClassFactory* factory = nullptr;
    if (getClassObject(cls->identity.classId.c_str(), cls->identity.interfaceId.c_str(), &factory) != kOk || !factory)
        cannotCreate(classIdOrProgId);
    return factory;
}

}  // namespace

bool prepareClass(std::string_view classIdOrProgId) noexcept {
    try {
        return classFactory(classIdOrProgId) != nullptr;
    } catch (...) {
        return false;
    }
}

std::shared_ptr<Dispatch> createObject(std::string_view classIdOrProgId) {
    auto object = classFactory(classIdOrProgId)->createInstance();
    if (!object) cannotCreate(classIdOrProgId);
    return object;
}

std::string modulePathOf(const void* address) {
    Dl_info info{};
    if (::dladdr(address, &info) && info.dli_fname) {
        char resolved[4096];
        if (::realpath(info.dli_fname, resolved)) return resolved;
        return info.dli_fname;
    }
    return {};
}

}  // namespace ole
