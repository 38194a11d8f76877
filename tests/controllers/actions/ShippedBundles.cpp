#include "ShippedBundles.h"

#include "audio/songloading/LoadFixtures.h"
#include "controllers/ControllerDiscovery.h"
#include "controllers/DJControllerKeyboardKeyCodes.h"
#include "controllers/DJControllerSubsystem.h"
#include "core/BuildInfo.h"
#include "deck/QuendalF.h"
#include "support/qt/MouseEvents.h"

#include <QApplication>

namespace actions {

void ShippedBundles::SetUp() {
    ActionsOnRack::SetUp();
}

void ShippedBundles::TearDown() {
    // The timers made on the stepped clock go with the rack and the controllers, before it.
    ActionsOnRack::TearDown();
    clock.reset();
}

void ShippedBundles::LoadBundles(const std::optional<std::filesystem::path>& userPlugIns) {
    ModDJControllers::LoadAllDJControllers(
        subsystem->Registry(),
        {std::filesystem::path(BuildInfo::ResourcesFolder().toStdString()), userPlugIns, std::nullopt});
    ASSERT_TRUE(subsystem->InitialiseAllDJControllers());
    rack->activateWindow();
    QApplication::processEvents();
    clock = std::make_unique<SteppedClock>();
}

Qt::Key ShippedBundles::QtKey(int macKeyCode) {
    // Every key the program knows without a scan code, searched through its own table.
    for (int key = Qt::Key_Space; key <= Qt::Key_AsciiTilde; ++key)
        if (DJControllerKeyboardKeyCodes::ForQtKey(key, false) == macKeyCode)
            return Qt::Key(key);
    for (int key = Qt::Key_Escape; key <= Qt::Key_F20; ++key)
        if (DJControllerKeyboardKeyCodes::ForQtKey(key, false) == macKeyCode)
            return Qt::Key(key);
    ADD_FAILURE() << "no Qt key for Mac key code " << macKeyCode;
    return Qt::Key_unknown;
}

void ShippedBundles::Click(int deck, QPoint at) {
    SendMouse(rack->Deck(deck), QEvent::MouseButtonPress, at);
    SendMouse(rack->Deck(deck), QEvent::MouseButtonRelease, at);
}

bool ShippedBundles::Settle(int deck) {
    return loadtest::RunLoopUntil([&] {
        clock->AdvanceMs(10);
        return Settled(deck);
    });
}

int ShippedBundles::ReadInt(const char* getter, std::vector<Value> arguments) {
    return int(Call(getter, std::move(arguments)).integer);
}

bool ShippedBundles::ReadBool(const char* getter, std::vector<Value> arguments) {
    return Call(getter, std::move(arguments)).integer != 0;
}

} // namespace actions
