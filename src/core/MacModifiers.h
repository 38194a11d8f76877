#pragma once
// The one table that maps the Mac modifier keys to this desktop's, for menu shortcuts, clicks
// and the modifier bits sent to controller scripts.
//
//   Mac       here    why
//   Command   Ctrl    the application key of every Linux desktop (Cut, Copy, Quit ...)
//   Shift     Shift
//   Option    Meta    (the Super / Windows key) Ctrl+Alt is the desktops' own: Ctrl+Alt+L locks
//                     the screen on KDE Plasma and Xfce, Ctrl+Alt+T opens a terminal, Ctrl+Alt
//                     with arrows or F-keys switches workspaces and consoles; Ctrl+Meta with a
//                     letter or digit is left to applications by GNOME, KDE Plasma and Xfce
//   Control   Alt
#include <QKeySequence>
#include <QString>
#include <cstdint>
#include <optional>

namespace MacModifiers {

struct Mapping {
    const char* macName; // as the menu tables write it: "Cmd", "Shift", "Option", "Control"
    Qt::KeyboardModifier here;
    uint16_t macBit; // the Mac event-record bit: cmdKey, shiftKey, optionKey, controlKey
};

inline constexpr uint16_t kCommandBit = 0x0100;
inline constexpr uint16_t kShiftBit = 0x0200;
inline constexpr uint16_t kOptionBit = 0x0800;
inline constexpr uint16_t kControlBit = 0x1000;

inline constexpr Mapping kTable[] = {
    {"Cmd", Qt::ControlModifier, kCommandBit},
    {"Shift", Qt::ShiftModifier, kShiftBit},
    {"Option", Qt::MetaModifier, kOptionBit},
    {"Control", Qt::AltModifier, kControlBit},
};

// A shortcut written with Mac modifiers ("Cmd+Shift+Option+L") as this desktop's keys.
QKeySequence ShortcutFromMacText(const QString& text);
// The Mac modifier bits of the modifiers held here.
uint16_t MacModifierBits(Qt::KeyboardModifiers modifiers);

// The Mac modifiers held, as the program's click and key handlers read them.
struct Keys {
    bool command = false;
    bool option = false;
    bool control = false;
    bool shift = false;
};
Keys KeysFrom(Qt::KeyboardModifiers modifiers);
// The Mac modifiers held at this moment, asked of the keyboard (not the last event's).
Keys HeldNow();

// Tests: HeldNow answers `keys` while it lives, then what it answered before.
class ScopedHeldKeys {
public:
    explicit ScopedHeldKeys(Qt::KeyboardModifiers keys);
    ~ScopedHeldKeys();
    ScopedHeldKeys(const ScopedHeldKeys&) = delete;
    ScopedHeldKeys& operator=(const ScopedHeldKeys&) = delete;

private:
    std::optional<Qt::KeyboardModifiers> previous_;
};

} // namespace MacModifiers
