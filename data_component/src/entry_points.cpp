// The four entry points of qbankdb.dll: self-registration and the class object. A component
// created by name has its bank files read once before it is handed out (see prepareBanks).
#include "automation/class_module.h"
#include "mdbdll.h"

namespace {
ole::ClassModule module({qbankdb::kClassId, qbankdb::kProgId, qbankdb::kInterfaceId, qbankdb::kTypeLibId,
                         qbankdb::kTypeLibVersion, ""},
                        [] {
                            auto* bank = new qbankdb::MDbDll;
                            bank->prepareBanks();
                            return bank;
                        });
}  // namespace

OLE_ENTRY_POINTS(module)
