// The four entry points of qbankdb.dll: self-registration and the class object. A component
// created by name, the first in the process, has its bank files read before it is handed out
// (see prepareBanks).
#include <mutex>

#include "automation/class_module.h"
#include "mdbdll.h"

namespace {
ole::ClassModule module({qbankdb::kClassId, qbankdb::kProgId, qbankdb::kInterfaceId, qbankdb::kTypeLibId,
                         qbankdb::kTypeLibVersion, ""},
                        [] {
                            auto* bank = new qbankdb::MDbDll;
                            // Once a process: later draws find the bank's pages kept anyway.
                            static std::once_flag prepared;
                            std::call_once(prepared, [bank] { bank->prepareBanks(); });
                            return bank;
                        });
}  // namespace

OLE_ENTRY_POINTS(module)
