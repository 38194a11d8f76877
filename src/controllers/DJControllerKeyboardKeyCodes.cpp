/*
 * Translates keys reported by the desktop into Mac virtual key codes through one constant table.
 * ForEvent chooses the route: the native scan code where the platform delivers evdev codes,
 * otherwise the Qt key. Both lookups walk kKeys from the top and return the first match, or
 * nullopt for a key the table lacks. IsModifierKey then works on the resulting Mac code, not on
 * the desktop's. Nothing here keeps state between calls.
 */
#include "controllers/DJControllerKeyboardKeyCodes.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <linux/input-event-codes.h>

namespace DJControllerKeyboardKeyCodes {

namespace {

// One way of naming a Mac key. The same Mac code may stand in several rows: 18 is listed for the 1
// key and again, for Qt alone, for the exclamation mark on that key.
struct KeyRow {
    int mac;
    int evdev; // 0: the row serves Qt keys only
    int qtKey; // 0: the row serves evdev codes only
    // Compared by the Qt lookup alone. Evdev has separate codes for the keypad, such as KEY_KP1
    // beside KEY_1, but Qt reports Key_1 for both.
    bool keypad;
};

// A nonzero evdev code, and a nonzero Qt key together with its keypad flag, should each occur
// once: the lookups stop at the first match, so a later duplicate would have no effect.
constexpr KeyRow kKeys[] = {
    // Letters, digits, punctuation, editing and function keys, at their US-layout positions.
    {0, KEY_A, Qt::Key_A, false},
    {1, KEY_S, Qt::Key_S, false},
    {2, KEY_D, Qt::Key_D, false},
    {3, KEY_F, Qt::Key_F, false},
    {4, KEY_H, Qt::Key_H, false},
    {5, KEY_G, Qt::Key_G, false},
    {6, KEY_Z, Qt::Key_Z, false},
    {7, KEY_X, Qt::Key_X, false},
    {8, KEY_C, Qt::Key_C, false},
    {9, KEY_V, Qt::Key_V, false},
    {10, KEY_102ND, 0, false},
    {11, KEY_B, Qt::Key_B, false},
    {12, KEY_Q, Qt::Key_Q, false},
    {13, KEY_W, Qt::Key_W, false},
    {14, KEY_E, Qt::Key_E, false},
    {15, KEY_R, Qt::Key_R, false},
    {16, KEY_Y, Qt::Key_Y, false},
    {17, KEY_T, Qt::Key_T, false},
    {18, KEY_1, Qt::Key_1, false},
    {19, KEY_2, Qt::Key_2, false},
    {20, KEY_3, Qt::Key_3, false},
    {21, KEY_4, Qt::Key_4, false},
    {22, KEY_6, Qt::Key_6, false},
    {23, KEY_5, Qt::Key_5, false},
    {24, KEY_EQUAL, Qt::Key_Equal, false},
    {25, KEY_9, Qt::Key_9, false},
    {26, KEY_7, Qt::Key_7, false},
    {27, KEY_MINUS, Qt::Key_Minus, false},
    {28, KEY_8, Qt::Key_8, false},
    {29, KEY_0, Qt::Key_0, false},
    {30, KEY_RIGHTBRACE, Qt::Key_BracketRight, false},
    {31, KEY_O, Qt::Key_O, false},
    {32, KEY_U, Qt::Key_U, false},
    {33, KEY_LEFTBRACE, Qt::Key_BracketLeft, false},
    {34, KEY_I, Qt::Key_I, false},
    {35, KEY_P, Qt::Key_P, false},
    {36, KEY_ENTER, Qt::Key_Return, false},
    {37, KEY_L, Qt::Key_L, false},
    {38, KEY_J, Qt::Key_J, false},
    {39, KEY_APOSTROPHE, Qt::Key_Apostrophe, false},
    {40, KEY_K, Qt::Key_K, false},
    {41, KEY_SEMICOLON, Qt::Key_Semicolon, false},
    {42, KEY_BACKSLASH, Qt::Key_Backslash, false},
    {43, KEY_COMMA, Qt::Key_Comma, false},
    {44, KEY_SLASH, Qt::Key_Slash, false},
    {45, KEY_N, Qt::Key_N, false},
    {46, KEY_M, Qt::Key_M, false},
    {47, KEY_DOT, Qt::Key_Period, false},
    {48, KEY_TAB, Qt::Key_Tab, false},
    {49, KEY_SPACE, Qt::Key_Space, false},
    {50, KEY_GRAVE, Qt::Key_QuoteLeft, false},
    {51, KEY_BACKSPACE, Qt::Key_Backspace, false},
    {53, KEY_ESC, Qt::Key_Escape, false},
    {64, KEY_F17, Qt::Key_F17, false},
    {79, KEY_F18, Qt::Key_F18, false},
    {80, KEY_F19, Qt::Key_F19, false},
    {90, KEY_F20, Qt::Key_F20, false},
    {96, KEY_F5, Qt::Key_F5, false},
    {97, KEY_F6, Qt::Key_F6, false},
    {98, KEY_F7, Qt::Key_F7, false},
    {99, KEY_F3, Qt::Key_F3, false},
    {100, KEY_F8, Qt::Key_F8, false},
    {101, KEY_F9, Qt::Key_F9, false},
    {103, KEY_F11, Qt::Key_F11, false},
    {105, KEY_F13, Qt::Key_F13, false},
    {106, KEY_F16, Qt::Key_F16, false},
    {107, KEY_F14, Qt::Key_F14, false},
    {109, KEY_F10, Qt::Key_F10, false},
    {111, KEY_F12, Qt::Key_F12, false},
    {113, KEY_F15, Qt::Key_F15, false},
    {114, KEY_INSERT, Qt::Key_Insert, false},
    {115, KEY_HOME, Qt::Key_Home, false},
    {116, KEY_PAGEUP, Qt::Key_PageUp, false},
    {117, KEY_DELETE, Qt::Key_Delete, false},
    {118, KEY_F4, Qt::Key_F4, false},
    {119, KEY_END, Qt::Key_End, false},
    {120, KEY_F2, Qt::Key_F2, false},
    {121, KEY_PAGEDOWN, Qt::Key_PageDown, false},
    {122, KEY_F1, Qt::Key_F1, false},
    {123, KEY_LEFT, Qt::Key_Left, false},
    {124, KEY_RIGHT, Qt::Key_Right, false},
    {125, KEY_DOWN, Qt::Key_Down, false},
    {126, KEY_UP, Qt::Key_Up, false},
    {72, KEY_VOLUMEUP, Qt::Key_VolumeUp, false},
    {73, KEY_VOLUMEDOWN, Qt::Key_VolumeDown, false},
    {74, KEY_MUTE, Qt::Key_VolumeMute, false},
    // The numeric keypad.
    {65, KEY_KPDOT, Qt::Key_Period, true},
    {67, KEY_KPASTERISK, Qt::Key_Asterisk, true},
    {69, KEY_KPPLUS, Qt::Key_Plus, true},
    {71, KEY_NUMLOCK, Qt::Key_NumLock, true},
    {75, KEY_KPSLASH, Qt::Key_Slash, true},
    {76, KEY_KPENTER, Qt::Key_Enter, true},
    {78, KEY_KPMINUS, Qt::Key_Minus, true},
    {81, KEY_KPEQUAL, Qt::Key_Equal, true},
    {82, KEY_KP0, Qt::Key_0, true},
    {83, KEY_KP1, Qt::Key_1, true},
    {84, KEY_KP2, Qt::Key_2, true},
    {85, KEY_KP3, Qt::Key_3, true},
    {86, KEY_KP4, Qt::Key_4, true},
    {87, KEY_KP5, Qt::Key_5, true},
    {88, KEY_KP6, Qt::Key_6, true},
    {89, KEY_KP7, Qt::Key_7, true},
    {91, KEY_KP8, Qt::Key_8, true},
    {92, KEY_KP9, Qt::Key_9, true},
    // The modifier keys: Ctrl is Command, Meta is Option and Alt is Control, as in the
    // program's modifier table.
    {56, KEY_LEFTSHIFT, Qt::Key_Shift, false},
    {60, KEY_RIGHTSHIFT, 0, false},
    {57, KEY_CAPSLOCK, Qt::Key_CapsLock, false},
    {55, KEY_LEFTCTRL, Qt::Key_Control, false},
    {54, KEY_RIGHTCTRL, 0, false},
    {58, KEY_LEFTMETA, Qt::Key_Meta, false},
    {61, KEY_RIGHTMETA, 0, false},
    {59, KEY_LEFTALT, Qt::Key_Alt, false},
    {62, KEY_RIGHTALT, 0, false},
    // Without a scan code, the shifted symbols of the US layout name the key they are on.
    {18, 0, Qt::Key_Exclam, false},
    {19, 0, Qt::Key_At, false},
    {20, 0, Qt::Key_NumberSign, false},
    {21, 0, Qt::Key_Dollar, false},
    {23, 0, Qt::Key_Percent, false},
    {22, 0, Qt::Key_AsciiCircum, false},
    {26, 0, Qt::Key_Ampersand, false},
    {28, 0, Qt::Key_Asterisk, false},
    {25, 0, Qt::Key_ParenLeft, false},
    {29, 0, Qt::Key_ParenRight, false},
    {27, 0, Qt::Key_Underscore, false},
    {24, 0, Qt::Key_Plus, false},
    {33, 0, Qt::Key_BraceLeft, false},
    {30, 0, Qt::Key_BraceRight, false},
    {42, 0, Qt::Key_Bar, false},
    {41, 0, Qt::Key_Colon, false},
    {39, 0, Qt::Key_QuoteDbl, false},
    {43, 0, Qt::Key_Less, false},
    {47, 0, Qt::Key_Greater, false},
    {44, 0, Qt::Key_Question, false},
    {50, 0, Qt::Key_AsciiTilde, false},
    {48, 0, Qt::Key_Backtab, false},
};

// The Mac codes of the nine modifier rows in kKeys, left and right keys alike. A modifier row
// added there needs its code here too, or IsModifierKey will treat it as an ordinary key.
constexpr int kModifierKeys[] = {54, 55, 56, 57, 58, 59, 60, 61, 62};

// Scan codes are evdev codes on these platforms only; elsewhere (offscreen, VNC) the Qt key
// is all there is.
bool ScanCodesAreEvdev() {
    // A prefix test, so that variants such as wayland-egl count as well.
    const QString platform = QGuiApplication::platformName();
    return platform.startsWith(QLatin1String("xcb")) || platform.startsWith(QLatin1String("wayland"));
}

} // namespace

// Finds the key by position, whatever the layout prints on it. On a French keyboard the key
// labelled A sits where the US layout has Q, so it reports KEY_Q and gives 12.
std::optional<int> ForEvdevCode(int evdevCode) {
    // 0 marks the rows that serve Qt keys only. Looked up as a code, it would match the first of
    // them, the exclamation mark, and wrongly give 18.
    if (evdevCode <= 0)
        return std::nullopt;
    for (const KeyRow& row : kKeys)
        if (row.evdev == evdevCode)
            return row.mac;
    return std::nullopt;
}

std::optional<int> ForQtKey(int qtKey, bool keypad) {
    // 0 marks the rows that serve evdev codes only. Without this test it would match the KEY_102ND
    // row and give 10 for an unknown key off the keypad.
    if (qtKey == 0)
        return std::nullopt;
    // The keypad flag has to agree as well: Key_1 gives 18 without it and 83 with it, and Key_Plus
    // gives 24 or 69.
    for (const KeyRow& row : kKeys)
        if (row.qtKey == qtKey && row.keypad == keypad)
            return row.mac;
    return std::nullopt;
}

std::optional<int> ForEvent(const QKeyEvent& event) {
    const int scanCode = int(event.nativeScanCode());
    // Scan code 38 less 8 is 30, which is KEY_A and gives Mac code 0. A scan code of 8 or less
    // would leave no positive evdev code, so it goes to the Qt key instead. Once this route is
    // taken its answer is final: a code the table lacks gives nullopt, and the Qt key is not
    // tried.
    if (scanCode > kScanCodeOffset && ScanCodesAreEvdev())
        return ForEvdevCode(scanCode - kScanCodeOffset);
    // The Qt key follows the layout and Shift, so this route finds the US position of the symbol
    // rather than the physical key. That is what the rows for shifted symbols serve.
    return ForQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

// Expects a Mac code as the lookups return it. 56 and 60, the two Shift keys, give true; 49, the
// space bar, gives false.
bool IsModifierKey(int macKeyCode) {
    for (int modifier : kModifierKeys)
        if (modifier == macKeyCode)
            return true;
    return false;
}

} // namespace DJControllerKeyboardKeyCodes
