// The four entry points of qbankdb.dll: self-registration and the class object.
#include "automation/class_module.h"
#include "mdbdll.h"
#include "store/store.h"

namespace {
// The store's libraries are set up when the class object is first asked for, so that a program
// that takes it ahead of time finds them ready at its first draw.
ole::ClassModule module(
    {qbankdb::kClassId, qbankdb::kProgId, qbankdb::kInterfaceId, qbankdb::kTypeLibId, qbankdb::kTypeLibVersion, ""},
    [] { return new qbankdb::MDbDll; }, [] { store::prepareLibraries(); });
}  // namespace

OLE_ENTRY_POINTS(module)
