/*
 * Loads the shipped controller bundles onto the test rack and gives the keyboard and mouse tests
 * their common tools. LoadBundles runs first, since it creates the stepped clock on which Hold and
 * Settle depend. Tests then send keys or clicks to the rack and read the outcome through the
 * action set's getters. DeckOneTapChecks packs the expected effect of each shared action into a
 * closure that is handed the way to fire it, so one set of expectations serves both input devices.
 */
#include "ShippedBundles.h"

#include "controllers/ControllerDiscovery.h"
#include "controllers/DJControllerKeyboardKeyCodes.h"
#include "controllers/DJControllerSubsystem.h"
#include "core/BuildInfo.h"
#include "deck/QuendalF.h"
#include "library/CDPlayerPlaylist.h"
#include "songloading/LoadFixtures.h"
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
    // The controllers have to be in the registry before this call, and a failure here ends
    // LoadBundles before the clock exists.
    ASSERT_TRUE(subsystem->InitialiseAllDJControllers());
    rack->activateWindow();
    // Lets the activation be processed before a test sends its first key.
    QApplication::processEvents();
    clock = std::make_unique<SteppedClock>();
}

// Runs the program's table backwards by trying candidate keys until one gives the wanted Mac code;
// the first match wins. Two ranges are needed because Qt numbers Escape and the function keys far
// above the printable characters. Without a match the test is marked as failed but goes on with
// Key_unknown.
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
        // Time moves 10 ms at every poll, before the state is tested, because timers on the
        // stepped clock would otherwise never fire and the wait could not end.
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

// The closures capture the deck and getter by value, as they outlive this function, but they also
// hold `this`, so the map must not outlive the fixture.
std::map<QString, ShippedBundles::TapCheck> ShippedBundles::DeckOneTapChecks() {
    const auto deck = std::vector<Value>{Int(1)};
    // Tapping twice checks both directions from whatever state the deck is in, and leaves that
    // state as it was found.
    const auto toggles = [this, deck](const char* getter) {
        return [this, deck, getter](const std::function<void()>& tap) {
            const bool before = ReadBool(getter, deck);
            tap();
            EXPECT_NE(ReadBool(getter, deck), before) << getter;
            tap();
            EXPECT_EQ(ReadBool(getter, deck), before) << getter << ", tapped again";
        };
    };
    // The mode wraps round: from 2 a tap gives 3, and from 3 it gives (3 + 1) % 4 = 0. The deck is
    // left one mode further on.
    const auto stepsModulo4 = [this, deck](const char* getter) {
        return [this, deck, getter](const std::function<void()>& tap) {
            const int before = ReadInt(getter, deck);
            tap();
            EXPECT_EQ(ReadInt(getter, deck), (before + 1) % 4) << getter;
        };
    };
    const auto movesFromTo = [this](int from, int to) {
        return [this, from, to](const std::function<void()>& tap) {
            Call("CDPlayer_GoToTrack", {Int(from), Int(1)});
            // A failed ASSERT in here leaves this closure alone, not the calling test. The deck
            // has to settle before the tap, or the tap would meet a deck still changing tracks.
            ASSERT_TRUE(Settle(1));
            tap();
            ASSERT_TRUE(Settle(1));
            EXPECT_EQ(rack->Deck(1).props.myPlaylist->CurrentTrackIndex, to);
        };
    };
    return {
        {"CDPlayer_PlayPauseCDPlayer", toggles("CDPlayer_GetIsPlaying")},
        {"CDPlayer_TogglePitchLock", toggles("CDPlayer_GetPitchLockState")},
        {"CDPlayer_TogglePlayMode", stepsModulo4("CDPlayer_GetPlayMode")},
        {"CDPlayer_ToggleTimeMode", stepsModulo4("CDPlayer_GetTimeMode")},
        {"CDPlayer_CueCDPlayer",
         [this, deck](const std::function<void()>& tap) {
             // Starting from a playing deck makes sure that the cued state read below is the work
             // of the tap.
             Call("CDPlayer_PlayCDPlayer", deck);
             ASSERT_TRUE(ReadBool("CDPlayer_GetIsPlaying", deck));
             tap();
             EXPECT_TRUE(ReadBool("CDPlayer_GetIsCued", deck));
         }},
        {"CDPlayer_NextTrack", movesFromTo(1, 2)},
        // Entry 2 has no start point: at its start the action goes to entry 1.
        {"CDPlayer_PreviousTrack", movesFromTo(2, 1)},
        {"TempoSlider_Centre",
         [this, deck](const std::function<void()>& tap) {
             // Moved off centre first, because a slider already at 0 would pass without the tap
             // doing anything.
             Call("TempoSlider_SetPosition1000to1000", {Int(500), Int(1)});
             ASSERT_EQ(ReadInt("TempoSlider_GetPosition1000to1000", deck), 500);
             tap();
             EXPECT_EQ(ReadInt("TempoSlider_GetPosition1000to1000", deck), 0);
         }},
    };
}

} // namespace actions
