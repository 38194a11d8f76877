#pragma once
// An environment of mode 2 or 4 on the virtual device as a user with the default output
// settings has it: in mode 2 decks 1 and 3 on channel 0 and decks 2 and 4 on channel 1, in
// mode 4 every deck on the first pair; the default stutter preferences; the fake rack's
// players bound, and boxes answered. The settings are put back when it goes.
#include "audio/MovieReadBack.h"
#include "audio/SavedOutputSettings.h"
#include "audio/VirtualDeviceMovies.h"
#include "audio/environment/AMB_Mode2or4.h"
#include "audio/environment/EnvironmentFixtures.h"
#include "core/ModalRecorder.h"
#include "support/qt/FakeRack.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace envtest {

class ExternalMixer {
public:
    // `channels`: the virtual device's channel count; `make` makes the environment, with
    // the players bound (by default an AMB_Mode2or4).
    explicit ExternalMixer(int mode, int32_t channels = 2,
                           const std::function<std::unique_ptr<AMB_Mode2or4>()>& make = {});

    // Loads the movie as a finished load does: adopted, shown by the master player, routed,
    // at the deck's gain and volume.
    void Load(int deck, int32_t movie);
    // The deck's stutter movie; 0 without one.
    int32_t StutterMovie(int deck) const;

    SavedOutputSettings saved;
    testsupport::FakeRack rack;
    ModalRecorder boxes;
    VirtualDeviceMovies movies;

private:
    std::unique_ptr<AMB_Mode2or4> made_;

public:
    AMB_Mode2or4& env;
};

using moviereadback::DeviceOf;
using moviereadback::MovieVolume;
using moviereadback::TrackVolume;

} // namespace envtest
