// The component registry: which library file serves a class id or registered name. A plain
// file, so that a staged program folder or a test can keep a registry of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ole {

/// What a component records about one of its classes when it registers itself.
struct ClassIdentity {
    std::string classId;      ///< "{XXXXXXXX-...}"
    std::string progId;       ///< registered name, "library.Class"
    std::string interfaceId;  ///< default interface
    std::string typeLibId;
    std::string typeLibVersion;    ///< "major.minor"
    std::string eventInterfaceId;  ///< empty when the class raises no events
};

struct RegisteredClass {
    ClassIdentity identity;
    std::string libraryPath;
};

/// Path of the registry file: $DRILLHALL_REGISTRY, else the user's configuration folder.
std::string registryPath();

/// Records a class served by a library file (replaces an earlier record of the same class id).
/// Throws when the registry cannot be written.
void registerClass(const ClassIdentity& identity, const std::string& libraryPath);
/// Removes a class; removing one that is not there is not an error.
void unregisterClass(std::string_view classId);
/// Finds a class by class id or registered name, both without regard to case.
std::optional<RegisteredClass> findClass(std::string_view classIdOrProgId);
/// Every registered class, in file order.
std::vector<RegisteredClass> registeredClasses();

}  // namespace ole
