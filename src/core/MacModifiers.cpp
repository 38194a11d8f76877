/*
 * Turns Mac modifier names into Qt shortcuts and Qt modifiers into Mac bits, with kTable as the
 * one source for both. HeldNow passes the keyboard's state through KeysFrom, unless a
 * ScopedHeldKeys has filled heldForTests, which the whole process shares.
 */
#include "core/MacModifiers.h"

#include <QGuiApplication>
#include <QStringList>

namespace MacModifiers {

QKeySequence ShortcutFromMacText(const QString& text) {
    if (text.isEmpty())
        return {};
    QStringList parts = text.split(u'+');
    // The last part is the key and the rest are modifiers: "Cmd+Shift+A" leaves "Cmd" and "Shift"
    // in `parts`.
    const QString keyText = parts.takeLast();
    Qt::KeyboardModifiers modifiers;
    for (const QString& part : parts) {
        bool known = false;
        for (const Mapping& mapping : kTable) {
            if (part == QLatin1String(mapping.macName)) {
                modifiers |= mapping.here;
                known = true;
            }
        }
        // One unknown name voids the whole shortcut, rather than binding the key with fewer
        // modifiers.
        if (!known)
            return {};
    }
    const QKeySequence keyOnly = QKeySequence::fromString(keyText, QKeySequence::PortableText);
    if (keyOnly.count() != 1)
        return {};
    return QKeySequence(keyOnly[0].key() | modifiers);
}

uint16_t MacModifierBits(Qt::KeyboardModifiers modifiers) {
    uint16_t bits = 0;
    for (const Mapping& mapping : kTable)
        if (modifiers.testFlag(mapping.here))
            bits |= mapping.macBit;
    return bits;
}

Keys KeysFrom(Qt::KeyboardModifiers modifiers) {
    const uint16_t bits = MacModifierBits(modifiers);
    return {(bits & kCommandBit) != 0, (bits & kOptionBit) != 0, (bits & kControlBit) != 0,
            (bits & kShiftBit) != 0};
}

namespace {
std::optional<Qt::KeyboardModifiers> heldForTests;
} // namespace

Keys HeldNow() {
    return KeysFrom(heldForTests ? *heldForTests : QGuiApplication::queryKeyboardModifiers());
}

// Keeps the value it replaces, so nested scopes must end in reverse order.
ScopedHeldKeys::ScopedHeldKeys(Qt::KeyboardModifiers keys) : previous_(heldForTests) {
    heldForTests = keys;
}

ScopedHeldKeys::~ScopedHeldKeys() {
    heldForTests = previous_;
}

} // namespace MacModifiers
