// The four entry points of qbankdb.dll: self-registration and the class object.
#include "automation/class_module.h"
#include "mdbdll.h"

namespace {
ole::ClassModule module({qbankdb::kClassId, qbankdb::kProgId, qbankdb::kInterfaceId, qbankdb::kTypeLibId,
                         qbankdb::kTypeLibVersion, ""},
                        [] { return new qbankdb::MDbDll; });
}  // namespace

OLE_ENTRY_POINTS(module)
