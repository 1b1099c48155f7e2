// A component library whose class identity comes from the environment it is registered in, so
// that one library can stand for many classes registered at once.
#include <cstdlib>
#include <string>

#include "automation/class_module.h"

namespace {

std::string fromEnv(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

int prepared = 0;  // times the one-time set-up ran
int made = 0;      // objects created

ole::ClassModule module(
    {fromEnv("PROBE_CLASS_ID", "{0E1F2A3B-0000-4000-8000-000000000001}"), "probe.Component",
     "{0E1F2A3B-0000-4000-8000-000000000002}", "{0E1F2A3B-0000-4000-8000-000000000003}", "1.0", ""},
    [] {
        ++made;
        return new ole::DispatchObject;
    },
    [] { ++prepared; });

}  // namespace

OLE_ENTRY_POINTS(module)

OLE_EXPORT void probeCounts(int* preparedTimes, int* objectsMade) {
    *preparedTimes = prepared;
    *objectsMade = made;
}
