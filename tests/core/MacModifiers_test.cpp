#include "core/MacModifiers.h"
#include "core/Menu.h"
#include "core/MenuItem.h"

#include <gtest/gtest.h>

namespace {

TEST(MacModifiers, ShortcutsAndScriptBitsFollowTheOneTable) {
    const struct {
        const char* mac;
        const char* here;
    } cases[] = {
        {"Cmd+X", "Ctrl+X"},
        {"Cmd+Shift+,", "Ctrl+Shift+,"},
        {"Cmd+Option+L", "Ctrl+Meta+L"},
        {"Cmd+Shift+Option+L", "Ctrl+Shift+Meta+L"},
        {"Control+Option+1", "Alt+Meta+1"},
        {"Esc", "Esc"},
        {"", ""},
        {"Hyper+L", ""}, // a modifier the table does not know: no shortcut rather than a wrong one
    };
    for (const auto& c : cases)
        EXPECT_EQ(MacModifiers::ShortcutFromMacText(QString::fromLatin1(c.mac)),
                  QKeySequence::fromString(QString::fromLatin1(c.here), QKeySequence::PortableText))
            << c.mac;
    EXPECT_EQ(MacModifiers::MacModifierBits(Qt::ControlModifier | Qt::MetaModifier), 0x0900);
    EXPECT_EQ(MacModifiers::MacModifierBits(Qt::ShiftModifier | Qt::AltModifier), 0x1200);
    EXPECT_EQ(MacModifiers::MacModifierBits(Qt::KeypadModifier), 0);
}

TEST(MacModifiers, NoMenuShortcutIsOneTheDesktopsKeepForThemselves) {
    // Desktop-wide shortcuts of GNOME, KDE Plasma and Xfce: screen lock, terminal, workspace
    // and console switching, log-out, window moves.
    const QStringList desktop{
        "Ctrl+Alt+L",  "Ctrl+Alt+T",    "Ctrl+Alt+Del", "Ctrl+Alt+D", "Ctrl+Alt+Left", "Ctrl+Alt+Right",
        "Ctrl+Alt+Up", "Ctrl+Alt+Down", "Ctrl+Alt+F1",  "Ctrl+F1",    "Ctrl+F2",       "Ctrl+F3",
        "Ctrl+F4",     "Meta+L",        "Meta+1",       "Meta+2",     "Meta+3",        "Meta+4",
        "Alt+Tab",     "Alt+F2",        "Alt+F4",       "Ctrl+Esc",   "Alt+Space"};
    int shortcuts = 0;
    for (MenuItem* item : Menu::Instance()->Items()) {
        const QKeySequence shortcut = item->shortcut();
        if (shortcut.isEmpty())
            continue;
        ++shortcuts;
        const QKeyCombination combination = shortcut[0];
        EXPECT_FALSE(combination.keyboardModifiers().testFlags(Qt::ControlModifier | Qt::AltModifier))
            << item->Name().toStdString();
        for (const QString& reserved : desktop)
            EXPECT_NE(shortcut, QKeySequence::fromString(reserved, QKeySequence::PortableText))
                << item->Name().toStdString();
    }
    EXPECT_GT(shortcuts, 20) << "the menus are built";
}

} // namespace
