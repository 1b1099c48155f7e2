#include "forms/keys.h"

namespace forms {

int shiftMask(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int buttonMask(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

int virtualKeyCode(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return vbKeyNumpad0 + (key - Qt::Key_0);
        switch (key) {
            case Qt::Key_Plus:
                return vbKeyAdd;
            case Qt::Key_Minus:
                return vbKeySubtract;
            case Qt::Key_Asterisk:
                return vbKeyMultiply;
            case Qt::Key_Slash:
                return vbKeyDivide;
            case Qt::Key_Period:
                return vbKeyDecimal;
            default:
                break;  // with Num Lock off the keypad sends the cursor keys below
        }
    }
    if (modifiers & Qt::ShiftModifier) {
        // Shift does not change the key code: a shifted digit arrives as its symbol (the
        // keyboard's usual layout) and stands for the digit key.
        switch (key) {
            case Qt::Key_ParenRight:
                return '0';
            case Qt::Key_Exclam:
                return '1';
            case Qt::Key_At:
                return '2';
            case Qt::Key_NumberSign:
                return '3';
            case Qt::Key_Dollar:
                return '4';
            case Qt::Key_Percent:
                return '5';
            case Qt::Key_AsciiCircum:
                return '6';
            case Qt::Key_Ampersand:
                return '7';
            case Qt::Key_Asterisk:
                return '8';
            case Qt::Key_ParenLeft:
                return '9';
            default:
                break;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return vbKeyF1 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace:
            return vbKeyBack;
        case Qt::Key_Tab:
            return vbKeyTab;
        case Qt::Key_Clear:
            return vbKeyClear;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return vbKeyReturn;
        case Qt::Key_Shift:
            return vbKeyShift;
        case Qt::Key_Control:
            return vbKeyControl;
        case Qt::Key_Alt:
            return vbKeyMenu;
        case Qt::Key_Escape:
            return vbKeyEscape;
        case Qt::Key_Space:
            return vbKeySpace;
        case Qt::Key_PageUp:
            return vbKeyPageUp;
        case Qt::Key_PageDown:
            return vbKeyPageDown;
        case Qt::Key_End:
            return vbKeyEnd;
        case Qt::Key_Home:
            return vbKeyHome;
        case Qt::Key_Left:
            return vbKeyLeft;
        case Qt::Key_Up:
            return vbKeyUp;
        case Qt::Key_Right:
            return vbKeyRight;
        case Qt::Key_Down:
            return vbKeyDown;
        case Qt::Key_Insert:
            return vbKeyInsert;
        case Qt::Key_Delete:
            return vbKeyDelete;
        case Qt::Key_Plus:
            return 187;  // the main keyboard's =/+ key
        case Qt::Key_Equal:
            return 187;
        case Qt::Key_Minus:
            return 189;
        case Qt::Key_Comma:
            return 188;
        case Qt::Key_Period:
            return 190;
        case Qt::Key_Slash:
            return 191;
        default:
            return 0;
    }
}

}  // namespace forms
