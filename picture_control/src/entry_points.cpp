// The four entry points of signpix.ocx: self-registration and the class object.
#include "automation/class_module.h"
#include "pncox_control.h"

namespace {
ole::ClassModule module({signpix::kClassId, signpix::kProgId, signpix::kInterfaceId, signpix::kTypeLibId,
                         signpix::kTypeLibVersion, signpix::kEventInterfaceId},
                        [] { return new signpix::PNCox; });
}  // namespace

OLE_ENTRY_POINTS(module)
