// The picture control's early-bound interface and identity. A window that hosts the control
// includes this header, creates the class by identity, places the object it gets (as
// forms::Control) and reaches `_PNCox` through queryInterface.
#pragma once

#include <cstdint>

#include "automation/dispatch.h"

namespace signpix {

inline constexpr const char* kClassId = "{88A39E82-6A95-49A8-8626-D6C0224BA1EA}";
inline constexpr const char* kProgId = "signpix.PNCox";
inline constexpr const char* kInterfaceId = "{1C16BAC8-5E22-4844-A8E4-0332DCC3ECC6}";
/// `__PNCox`: the class's event interface. It has no members; the id is still part of the
/// class's identity.
inline constexpr const char* kEventInterfaceId = "{2E8BE510-7946-412F-88BA-B8BB0BF55AFF}";
inline constexpr const char* kTypeLibId = "{8D5004DF-4902-4F31-9A51-EF0A695EFEE7}";
inline constexpr const char* kTypeLibVersion = "1.0";
inline constexpr const char* kLibraryFileName = "signpix.ocx";

/// The one dispatch id of the class, the same for reading and writing: the exam screen writes
/// the number late-bound by this id.
enum : ole::DispId { kDispPosY = 0x68030001 };

/// Pictures in the control's list, numbered 1..kPictureCount.
inline constexpr int kPictureCount = 207;

/// The class's default interface, members in the order of its table.
class _PNCox {
public:
    virtual ~_PNCox() = default;
    /// Shows picture `n` (1..207) stretched over the whole control; 0 clears the picture and
    /// keeps the number. Any other number raises "index out of bounds" (35600) after it was
    /// stored, and the picture on show stays.
    virtual void put_PosY(int16_t n) = 0;
    /// The last non-zero number written, 0 before the first.
    virtual int16_t get_PosY() = 0;
};

}  // namespace signpix
