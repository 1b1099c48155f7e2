// The platform's virtual-key codes, shift states and mouse-button masks, from Qt's events.
#pragma once

#include <Qt>

namespace forms {

enum VirtualKey : int {
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyClear = 12,
    vbKeyReturn = 13,
    vbKeyShift = 16,
    vbKeyControl = 17,
    vbKeyMenu = 18,
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeyInsert = 45,
    vbKeyDelete = 46,
    vbKeyNumpad0 = 96,
    vbKeyMultiply = 106,
    vbKeyAdd = 107,
    vbKeySubtract = 109,
    vbKeyDecimal = 110,
    vbKeyDivide = 111,
    vbKeyF1 = 112,
};

/// The virtual-key code of a key, 0 when it has none. Keys of the numeric keypad give the
/// keypad codes with Num Lock on (96–105, 107 for +) and the cursor codes with it off.
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
/// Shift state as the platform passes it: 1 Shift, 2 Ctrl, 4 Alt.
int shiftMask(Qt::KeyboardModifiers modifiers);
/// Mouse buttons as the platform passes them: 1 left, 2 right, 4 middle.
int buttonMask(Qt::MouseButtons buttons);

}  // namespace forms
