#pragma once
// The two bundles the program ships, loaded as start-up loads them beside the action tests'
// controller, on the real rack with its decks loaded from generated tracks: keys go to the
// rack's window and clicks to its decks as the desktop sends them. The key-repeat timers run
// on a stepped clock.
#include "ActionsOnRack.h"
#include "BundleTables.h"

#include "support/qt/SteppedClock.h"

#include <QTest>
#include <QWindow>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace actions {

struct ShippedBundles : ActionsOnRack {
    void SetUp() override;
    void TearDown() override;

    // Loads the shipped bundles, and the bundles of `userPlugIns` (a "Plug-Ins" folder's
    // parent), and initialises every controller.
    void LoadBundles(const std::optional<std::filesystem::path>& userPlugIns = std::nullopt);

    QWindow* Window() { return rack->windowHandle(); }
    // The Qt key of the key of that Mac key code.
    static Qt::Key QtKey(int macKeyCode);
    void Press(int macKeyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::simulateEvent(Window(), true, QtKey(macKeyCode), modifiers, QString(), false);
    }
    void Release(int macKeyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::simulateEvent(Window(), false, QtKey(macKeyCode), modifiers, QString(), false);
    }
    // A press and a release on deck `deck` at (x, y) of the deck.
    void Click(int deck, QPoint at);
    // Lets the key-repeat timers tick for that long.
    void Hold(int ms) { clock->AdvanceMs(ms); }
    // Settles as ActionsOnRack does, the stepped clock moving on meanwhile: a load in the
    // two-movie modes waits on its warm-up timers.
    bool Settle(int deck);

    // Values read through the action set's getters.
    int ReadInt(const char* getter, std::vector<Value> arguments = {});
    bool ReadBool(const char* getter, std::vector<Value> arguments = {});

    // What a tapped key or click of these actions does on deck 1, keyed by action; `tap` fires
    // the row once. Shared by the keyboard's and the mouse's maps.
    using TapCheck = std::function<void(const std::function<void()>& tap)>;
    std::map<QString, TapCheck> DeckOneTapChecks();

    std::unique_ptr<SteppedClock> clock;
};

} // namespace actions
