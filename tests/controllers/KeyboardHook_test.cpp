// The program's one key and wheel listener on the real rack window: every key reaches every
// keyboard controller once, with the Mac key code and modifier bits, unless a dialog or
// another window is in front or the key belongs to the focused search field or list; held
// keys are known until released, or until the program stops being the active application;
// the wheel scrolls the rack within its range, except over the lists.
#include "KeyboardHookFixture.h"

#include "controllers/DJControllerKeyboard.h"
#include "controllers/DJControllerKeyboardKeyCodes.h"
#include "core/ModMsgBox.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <linux/input-event-codes.h>

using namespace keyhook;
using platform::script::IntegerValue;
using platform::script::TypeKind;

namespace {

TEST(KeyboardKeyCodes, EvdevCodesAndQtKeysGiveTheMacCodesOfTheSameKeys) {
    namespace Codes = DJControllerKeyboardKeyCodes;
    struct Case {
        int evdev;
        Qt::Key qtKey;
        bool keypad;
        int mac;
    };
    const Case cases[] = {
        {KEY_A, Qt::Key_A, false, 0},
        {KEY_SPACE, Qt::Key_Space, false, 49},
        {KEY_UP, Qt::Key_Up, false, 126},
        {KEY_DOWN, Qt::Key_Down, false, 125},
        {KEY_HOME, Qt::Key_Home, false, 115},
        {KEY_END, Qt::Key_End, false, 119},
        {KEY_PAGEUP, Qt::Key_PageUp, false, 116},
        {KEY_PAGEDOWN, Qt::Key_PageDown, false, 121},
        {KEY_1, Qt::Key_1, false, 18},
        {KEY_KP1, Qt::Key_1, true, 83},
        {KEY_ENTER, Qt::Key_Return, false, 36},
        {KEY_KPENTER, Qt::Key_Enter, true, 76},
        {KEY_F1, Qt::Key_F1, false, 122},
        {KEY_LEFTSHIFT, Qt::Key_Shift, false, 56},
        {KEY_LEFTCTRL, Qt::Key_Control, false, 55},
        {KEY_LEFTMETA, Qt::Key_Meta, false, 58},
        {KEY_LEFTALT, Qt::Key_Alt, false, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mac);
        EXPECT_EQ(Codes::ForEvdevCode(c.evdev), c.mac);
        EXPECT_EQ(Codes::ForQtKey(c.qtKey, c.keypad), c.mac);
    }
    // Shifted symbols name the key they are on; unknown keys have no code.
    EXPECT_EQ(Codes::ForQtKey(Qt::Key_Exclam, false), 18);
    EXPECT_EQ(Codes::ForEvdevCode(0), std::nullopt);
    EXPECT_EQ(Codes::ForEvdevCode(KEY_POWER), std::nullopt);
    EXPECT_EQ(Codes::ForQtKey(Qt::Key_Launch0, false), std::nullopt);
    EXPECT_TRUE(Codes::IsModifierKey(56));
    EXPECT_FALSE(Codes::IsModifierKey(49));
}

TEST(KeyboardController, MultipliersFollowShiftThenControlThenOptionOfTheModifierTable) {
    struct Case {
        Qt::KeyboardModifiers held;
        int move, angle;
    };
    // Through the modifier table: Ctrl is Command, Alt is Control, Meta is Option.
    const Case cases[] = {
        {Qt::NoModifier, 1, 2},
        {Qt::ShiftModifier, 65535, 64},
        {Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier, 65535, 64},
        {Qt::AltModifier, 12, 24},
        {Qt::AltModifier | Qt::MetaModifier, 12, 24},
        {Qt::MetaModifier, 6, 12},
        {Qt::ControlModifier, 1, 2},
    };
    DJControllerRegistry registry;
    DJControllerKeyboard keyboard(registry);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.held));
        const MacModifiers::ScopedHeldKeys held(c.held);
        EXPECT_EQ(keyboard.MoveMultiplier(), c.move);
        EXPECT_EQ(keyboard.AngleMoveMultiplier(), c.angle);
    }
}

class KeyboardHook : public KeysOnTheRack {
protected:
    // The control, or the text field inside it that takes the focus (the search field's).
    QWidget& Focusable(const QString& name) {
        QWidget& control = Control(name);
        auto* edit = control.findChild<QLineEdit*>();
        return edit != nullptr ? *edit : control;
    }
};

TEST_F(KeyboardHook, EveryKeyReachesEachKeyboardControllerOnceWithTheMacCodeAndModifierBits) {
    Start();
    EXPECT_EQ(Received(), QStringList()) << "initialising made one listener, no key";
    Press(Qt::Key_Up);
    Press(Qt::Key_Up, Qt::NoModifier, true); // the desktop's repeat
    Release(Qt::Key_Up);
    Press(Qt::Key_Shift, Qt::ShiftModifier);
    Press(Qt::Key_A, Qt::ShiftModifier);
    Release(Qt::Key_A, Qt::ShiftModifier);
    Release(Qt::Key_Shift);
    // Ctrl is the Command key, Alt the Control key, Meta the Option key.
    Press(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    Release(Qt::Key_Space);
    // The second bundle loaded is initialised first, and was added second.
    EXPECT_EQ(Received(), (QStringList{"One 126 1 0", "Two 126 1 0", "One 126 0 0", "Two 126 0 0",
                                       "One 0 1 512", "Two 0 1 512", "One 0 0 512", "Two 0 0 512",
                                       "One 49 1 6400", "Two 49 1 6400", "One 49 0 0", "Two 49 0 0"}));
}

TEST_F(KeyboardHook, TheSearchFieldKeepsEveryKeyAndTheListsTheirNavigationKeys) {
    Start();
    struct Case {
        const char* focused; // nullptr: a deck
        Qt::Key key;
        bool reaches;
    };
    const Case cases[] = {
        {nullptr, Qt::Key_Up, true},
        {"LibrarySearchField", Qt::Key_A, false},
        {"LibrarySearchField", Qt::Key_Space, false},
        {"LibrarySearchField", Qt::Key_Up, false},
        {"RackSourcesTreeView", Qt::Key_Up, false},
        {"RackSourcesTreeView", Qt::Key_Down, false},
        {"RackSourcesTreeView", Qt::Key_A, true},
        {"RackLibraryDataGrid", Qt::Key_Home, false},
        {"RackLibraryDataGrid", Qt::Key_End, false},
        {"RackLibraryDataGrid", Qt::Key_PageUp, false},
        {"RackLibraryDataGrid", Qt::Key_PageDown, false},
        {"RackLibraryDataGrid", Qt::Key_Space, true},
        {"RackLibraryDataGrid", Qt::Key_Left, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focused ? c.focused : "deck") + " " + std::to_string(int(c.key)));
        if (c.focused)
            Focusable(QString::fromLatin1(c.focused)).setFocus();
        else
            rack->SetCurrentTabbableControl(1);
        QApplication::processEvents();
        Press(c.key);
        Release(c.key);
        EXPECT_EQ(Received().size(), c.reaches ? 4 : 0);
        EXPECT_TRUE(Registry().HeldKeys.empty());
    }
    // Typed into the search field, the letter reached it.
    auto& edit = dynamic_cast<QLineEdit&>(Focusable(QStringLiteral("LibrarySearchField")));
    edit.setFocus();
    QTest::keyClick(Window(), Qt::Key_Q, Qt::NoModifier);
    EXPECT_TRUE(Received().isEmpty());
    EXPECT_TRUE(edit.text().contains(u'q'));
}

TEST_F(KeyboardHook, NoKeyReachesAControllerUnderAMessageBoxOrWithAnotherWindowInFront) {
    Start();
    boxes.SetWhileShown([this](const MessageDialog&) {
        Press(Qt::Key_Space);
        EXPECT_TRUE(Keyboard().ButtonIsDown(IntegerValue(TypeKind::Int32, 49)))
            << "held, whatever is in front";
        Release(Qt::Key_Space);
    });
    ModMsgBox::ErrorMessageBox(QStringLiteral("In front"));
    ASSERT_EQ(boxes.Dialogs().size(), 1);
    EXPECT_EQ(Received(), QStringList());

    QDialog other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    Press(Qt::Key_Space);
    EXPECT_TRUE(Keyboard().ButtonIsDown(IntegerValue(TypeKind::Int32, 49)));
    Release(Qt::Key_Space);
    EXPECT_FALSE(Keyboard().ButtonIsDown(IntegerValue(TypeKind::Int32, 49)));
    EXPECT_EQ(Received(), QStringList());
    other.close();
    rack->activateWindow();
    QApplication::processEvents();
    Press(Qt::Key_Space);
    Release(Qt::Key_Space);
    EXPECT_EQ(Received().size(), 4);
}

TEST_F(KeyboardHook, LeavingTheProgramReleasesEveryHeldKeyOnce) {
    Start();
    Press(Qt::Key_A);
    Press(Qt::Key_Right);
    EXPECT_EQ(Received().size(), 4);
    EXPECT_TRUE(Keyboard().Keyboard_AsyncKeyDown(124));
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &inactive);
    EXPECT_EQ(Received(), (QStringList{"One 0 0 0", "Two 0 0 0", "One 124 0 0", "Two 124 0 0"}));
    EXPECT_FALSE(Keyboard().Keyboard_AsyncKeyDown(0));
    EXPECT_FALSE(Keyboard().Keyboard_AsyncKeyDown(124));
    // The release itself, later, in another program's window: nothing more.
    Release(Qt::Key_A);
    EXPECT_EQ(Received(), QStringList());
}

TEST_F(KeyboardHook, TheWheelScrollsTheRackWithinItsRangeExceptOverTheLists) {
    Start();
    SetContentSize(1025, 600);
    QScrollBar& bar = ScrollBar();
    ASSERT_GT(bar.maximum(), 40);
    CustomCarbonEvents& hook = *Hook();
    const QRect grid = WindowRect(QStringLiteral("RackLibraryDataGrid"));
    const QRect tree = WindowRect(QStringLiteral("RackSourcesTreeView"));
    const QPoint offset = rack->Content().mapTo(rack.get(), QPoint(0, 0));
    const QPoint away = offset + QPoint(300, 20);
    // Over a list (its right and bottom edges included) the list takes the wheel.
    for (const QPoint over : {grid.center(), grid.topLeft(),
                              QPoint(grid.x() + grid.width(), grid.y() + grid.height()), tree.center()}) {
        EXPECT_FALSE(hook.Event_MouseWheelMoved(-120, offset + over));
        EXPECT_EQ(bar.value(), 0);
    }
    EXPECT_TRUE(hook.Event_MouseWheelMoved(120, away)) << "at the top already";
    EXPECT_EQ(bar.value(), 0);
    EXPECT_TRUE(hook.Event_MouseWheelMoved(-120 * 3, away));
    EXPECT_EQ(bar.value(), 12);
    EXPECT_TRUE(hook.Event_MouseWheelMoved(60, away));
    EXPECT_EQ(bar.value(), 10);
    // A turn past the end stops at it.
    EXPECT_TRUE(hook.Event_MouseWheelMoved(-120 * 10000, away));
    EXPECT_EQ(bar.value(), bar.maximum());
    EXPECT_TRUE(hook.Event_MouseWheelMoved(-120, away));
    EXPECT_EQ(bar.value(), bar.maximum());
    EXPECT_TRUE(hook.Event_MouseWheelMoved(120 * 10000, away));
    EXPECT_EQ(bar.value(), 0);

    // As the desktop sends it: over the grid the rack stays where it is.
    const auto wheel = [this](QPoint at, int delta) {
        QWheelEvent event(at, Window()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Window(), &event);
    };
    wheel(offset + grid.center(), -120);
    EXPECT_EQ(bar.value(), 0);
    wheel(away, -120);
    EXPECT_EQ(bar.value(), 4);
}

} // namespace
