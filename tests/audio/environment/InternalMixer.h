#pragma once
// An environment of mode 1 or 3 on the virtual device: in mode 1 master on channel 0 and cue
// on channel 1; in mode 3 the master pair at channel 0 and the cue pair at channel 2 of a
// four-channel device. The default stutter preferences, the fake rack's players bound and
// its mixer at the top with the cue switches off, boxes answered. The environment is the
// program's (ModAmbiro::Ambiro) while this lives; the settings are put back when it goes.
#include "audio/MovieReadBack.h"
#include "audio/SavedOutputSettings.h"
#include "audio/VirtualDeviceMovies.h"
#include "audio/environment/AMB_SlavedMovies.h"
#include "audio/environment/EnvironmentFixtures.h"
#include "core/ModalRecorder.h"
#include "support/qt/FakeRack.h"

#include <functional>
#include <memory>

namespace envtest {

class InternalMixer {
public:
    // `make` makes the environment with its players bound; by default the mode's class.
    explicit InternalMixer(int mode, const std::function<std::unique_ptr<AMB_SlavedMovies>()>& make = {});
    ~InternalMixer();
    InternalMixer(const InternalMixer&) = delete;
    InternalMixer& operator=(const InternalMixer&) = delete;

    // Loads the two movies as a finished load does: adopted, post-load initialisation,
    // routed, shown by the players, at the mixer's gain and volumes.
    void Load(int deck, int32_t master, int32_t cue);
    // Mono tone movies of one frequency (Hz), for the master and the cue.
    void LoadTone(int deck, double frequency, double amplitude = 0.25);

    int32_t Master(int deck) const { return env.MasterMovies[size_t(deck)]->Handle(); }
    int32_t Cue(int deck) const { return env.SlaveMovies[size_t(deck)]->Handle(); }
    testsupport::FakeFader& Fader(int index) const;
    testsupport::FakeKnob& Knob(std::string_view name, int deck = RackControls::kNoIndex) const;

    SavedOutputSettings saved;
    testsupport::FakeRack rack;
    ModalRecorder boxes;
    VirtualDeviceMovies movies;
    AMB_SlavedMovies& env;
};

using moviereadback::DeviceOf;
using moviereadback::MovieVolume;
using moviereadback::TrackVolume;

} // namespace envtest
