#pragma once
// The action set on the real rack window offscreen: a controller of the test's own in the
// controllers subsystem (every deck's notifications run its output scripts, which write their
// names to its log), decks given generated WAV tracks and loaded through the real song loader
// and the environment of output mode 2 (or 1, with the on-screen mixer in play) on the virtual
// device. Actions are called through the
// controller's binding table, as a script's call reaches them.
//
// The track fixtures (ActionsTracks.cpp) and the controller (ActionsControllers.cpp) live in
// files of their own: the song database's headers and the controllers' name one MemoryBlock
// each, so no file may see both.
#include "core/ConsoleCapture.h"
#include "core/ModalRecorder.h"
#include "rack/RackFixture.h"
#include "script/Value.h"

#include <memory>
#include <vector>

#include <ostream>

// Texts as gtest shows them in a failure.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class CDPlayerPlaylist;
class DJController;
class DJControllerSubsystem;

namespace actions {

using platform::script::TypeKind;
using platform::script::Value;

inline Value Int(int value) {
    return platform::script::IntegerValue(TypeKind::Int32, value);
}
inline Value Real(double value) {
    return platform::script::RealValue(TypeKind::Double, value);
}
inline Value Bool(bool value) {
    return platform::script::BooleanValue(value);
}

struct TrackFiles;

struct ActionsOnRack : RackFixture {
    ActionsOnRack();
    ~ActionsOnRack() override;
    void SetUp() override;
    void TearDown() override;

    // A new list of the three tracks (BPM 128 on entry 1; start points 2 s, none, 1 s).
    std::shared_ptr<CDPlayerPlaylist> NewList() const;
    // Gives deck `deck` the three tracks and starts loading entry `entry` as a new list does.
    void StartLoad(int deck, int entry);
    // Whether deck `deck` is unlocked and the queue is empty.
    bool Settled(int deck);
    // Runs the loop until the deck has settled; false after 120 s.
    bool Settle(int deck);
    bool LoadDeck(int deck, int entry = 1) {
        StartLoad(deck, entry);
        return Settle(deck);
    }
    // Hides deck pair 1 or 2 as its hide button does.
    void HidePair(int pair);

    // Calls the action `name` with `arguments` as a script does.
    Value Call(const char* name, std::vector<Value> arguments = {});
    // The output scripts run since the last look, by name.
    QStringList Sent();

    // 2, or 1 for the internal mixer and crossfader; chosen before SetUp.
    int outputMode = 2;
    bool usePitchLock;
    std::unique_ptr<TrackFiles> tracks;
    std::unique_ptr<ConsoleCapture> console;
    ModalRecorder boxes;
    DJControllerSubsystem* subsystem = nullptr;
    std::shared_ptr<DJController> controller;

private:
    void SetUpTracks();
    void StartEnvironment();
    void TearDownTracks();
    void AddOutputScripts();
};

} // namespace actions
