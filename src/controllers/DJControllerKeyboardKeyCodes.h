#pragma once
// The Mac virtual key codes the keyboard controller speaks (0 the A key, 49 the space bar,
// 126 the up arrow ...), so that keyboard bundles stay the same on every desktop. A key is
// known by its position: the evdev code of the key the desktop reports (the X11 and Wayland
// scan code less 8), or, where the platform gives no scan code, by its Qt key. The modifier
// keys get the codes of the Mac modifiers the program's modifier table maps them to.
#include <optional>

class QKeyEvent;

namespace DJControllerKeyboardKeyCodes {

// The X11 and Wayland scan code of a key is its evdev code plus this.
inline constexpr int kScanCodeOffset = 8;

std::optional<int> ForEvdevCode(int evdevCode);
// keypad: the key is on the numeric keypad (Qt::KeypadModifier).
std::optional<int> ForQtKey(int qtKey, bool keypad);
// The key of the event: by its scan code when it has one, else by its Qt key.
std::optional<int> ForEvent(const QKeyEvent& event);
// Shift, Caps Lock, Command, Option and Control alone reach no controller.
bool IsModifierKey(int macKeyCode);

} // namespace DJControllerKeyboardKeyCodes
