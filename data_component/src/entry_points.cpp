// The four entry points of qbankdb.dll: self-registration and the class object.
#include "automation/class_module.h"
#include "mdbdll.h"
#include "settings.h"

namespace {
// The component sets itself up when its class object is first asked for, so that a program that
// takes it ahead of time finds the libraries and the bank's key ready at its first draw.
ole::ClassModule module(
    {qbankdb::kClassId, qbankdb::kProgId, qbankdb::kInterfaceId, qbankdb::kTypeLibId, qbankdb::kTypeLibVersion, ""},
    [] { return new qbankdb::MDbDll; }, [] { qbankdb::prepareComponent(); });
}  // namespace

OLE_ENTRY_POINTS(module)
