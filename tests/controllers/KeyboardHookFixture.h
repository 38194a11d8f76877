#pragma once
// The real rack window in front, offscreen, with the program's controllers loaded from
// bundles of the test's own (and, when asked, the shipped ones): keys and wheel turns are
// sent to the rack's window as the desktop sends them, and what the keyboard controllers
// receive is read from their debug lines.
#include "LoaderFixture.h"

#include "controllers/CustomCarbonEvents.h"
#include "controllers/DJControllerKeyboard.h"
#include "controllers/DJControllerSubsystem.h"
#include "core/App.h"
#include "core/ModalRecorder.h"
#include "rack/RackFixture.h"

#include <QTest>
#include <QWindow>

#include <memory>

namespace keyhook {

// A keyboard bundle that logs "<name> <key code> <1 or 0> <modifier bits>" for every key.
controllertest::FixtureBundle KeyLogger(const char* identity, const char* name);

class KeysOnTheRack : public RackFixture {
protected:
    // Loads and initialises the bundles written so far (two key loggers unless the test
    // wrote others), then opens the rack and brings it to the front.
    void Start(bool withTwoLoggers = true, bool withShippedBundles = false);
    void TearDown() override;

    DJControllerRegistry& Registry() { return subsystem->Registry(); }
    CustomCarbonEvents* Hook() { return Registry().CustomCarbonEventsHolder.get(); }
    QWindow* Window() { return rack->windowHandle(); }
    // The first keyboard controller.
    DJControllerKeyboard& Keyboard() {
        return static_cast<DJControllerKeyboard&>(Registry().KeyboardControllers->ValueAt(0));
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
        QTest::simulateEvent(Window(), true, key, modifiers, QString(), autoRepeat);
    }
    void Release(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::simulateEvent(Window(), false, key, modifiers, QString(), false);
    }
    // What the key loggers logged since the last call.
    QStringList Received();

    App app;
    ModalRecorder boxes;
    controllertest::LoaderFolders folders;
    DJControllerSubsystem* subsystem = nullptr;

private:
    std::unique_ptr<ConsoleCapture> console_;
    qsizetype read_ = 0;
};

} // namespace keyhook
