#pragma once
// The one table from the keyboard's modifier keys to the ones the program's handlers and
// controller scripts name: Command is Ctrl, Option is Alt and Control is Meta (the
// Windows/Super key on most keyboards), as the menu bar maps its shortcuts.
#include <Qt>

struct MacModifiers {
    bool command = false;
    bool option = false;
    bool control = false;
    bool shift = false;

    static MacModifiers From(Qt::KeyboardModifiers keys) {
        return {keys.testFlag(Qt::ControlModifier), keys.testFlag(Qt::AltModifier),
                keys.testFlag(Qt::MetaModifier), keys.testFlag(Qt::ShiftModifier)};
    }
};
