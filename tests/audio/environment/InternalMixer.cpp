/*
 * Builds a two-movie environment, hands its ownership to ModAmbiro::Ambiro and works through a
 * reference to it. The constructor writes the output settings after the environment exists, and
 * Load then routes a deck by them. The destructor takes the environment down before the fixture's
 * own members go.
 */
#include "audio/environment/InternalMixer.h"

#include "audio/ModOutputs.h"
#include "audio/environment/AMB_Mode1.h"
#include "audio/environment/AMB_Mode3.h"
#include "audio/environment/ModAmbiro.h"

namespace envtest {

namespace {

// Installed as the program's environment.
AMB_SlavedMovies& Installed(std::unique_ptr<AMB_SlavedMovies> made) {
    // The reference is taken before the move empties `made`; it stays valid as long as
    // ModAmbiro::Ambiro holds this object.
    AMB_SlavedMovies& env = *made;
    ModAmbiro::Ambiro = std::move(made);
    return env;
}

std::unique_ptr<AMB_SlavedMovies> ModeEnvironment(int mode) {
    if (mode == 1)
        return std::make_unique<AMB_Mode1>(true);
    return std::make_unique<AMB_Mode3>(true);
}

} // namespace

InternalMixer::InternalMixer(int mode, const std::function<std::unique_ptr<AMB_SlavedMovies>()>& make)
    : movies(mode == 1 ? 2 : 4), env(Installed(make ? make() : ModeEnvironment(mode))) {
    // The settings are written only now, after `saved` has been constructed and the environment
    // made.
    ModOutputs::OutputMode = mode;
    ModOutputs::Mode1StereoOutputDeviceUniqueID = kVirtualDevice;
    ModOutputs::Mode1MasterOutputChannel = 0;
    ModOutputs::Mode1CueOutputChannel = 1;
    ModOutputs::Mode3MasterOutputDeviceUniqueID = kVirtualDevice;
    ModOutputs::Mode3MasterOutputChannel = 0;
    ModOutputs::Mode3CueOutputDeviceUniqueID = kVirtualDevice;
    ModOutputs::Mode3CueOutputChannel = 2;
    ModPrefs::PrefsStutterLengthOfStutterLoop = 0.25;
    ModPrefs::PrefsStutterOffsetFromActualTrackPosition = 0.15;
}

InternalMixer::~InternalMixer() {
    // The slaving callbacks hold the decks' clocks.
    ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
    // The global would otherwise outlive the rack and the virtual device, which are members and
    // are destroyed after this body.
    ModAmbiro::Ambiro.reset();
}

testsupport::FakeFader& InternalMixer::Fader(int index) const {
    return rack.Get<testsupport::FakeFader>(RackControls::ChannelVolSlider, index);
}

testsupport::FakeKnob& InternalMixer::Knob(std::string_view name, int deck) const {
    return rack.Get<testsupport::FakeKnob>(name, deck);
}

// Adoption must come first, because the players are given the entries it fills in MasterMovies and
// SlaveMovies.
void InternalMixer::Load(int deck, int32_t master, int32_t cue) {
    env.ConvertMovieHandlesToMovies(deck, master, cue);
    env.PostLoadInitialisation(deck);
    env.SetChannelOutput(deck);
    env.MasterMoviePlayers[size_t(deck)]->SetMovie(env.MasterMovies[size_t(deck)]);
    env.SlaveMoviePlayers[size_t(deck)]->SetMovie(env.SlaveMovies[size_t(deck)]);
    env.SetChannelGain(deck);
    env.SetChannelVolume(deck);
}

// Master and cue are two separate movies of the same tone, so each can be routed, started and
// metered by itself.
void InternalMixer::LoadTone(int deck, double frequency, double amplitude) {
    Load(deck, movies.StoppedMovie({frequency}, 4, false, amplitude),
         movies.StoppedMovie({frequency}, 4, false, amplitude));
}

} // namespace envtest
