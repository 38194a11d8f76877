/*
 * Puts an external-mixer environment on the virtual device and loads decks without the song
 * loader. The constructor builds the environment and then writes the output settings, and Load
 * routes by those settings, so a test changes them between the two.
 */
#include "audio/environment/ExternalMixer.h"

#include "audio/ModOutputs.h"

namespace envtest {

namespace {

void SetDefaults(int mode) {
    ModOutputs::OutputMode = mode;
    ModOutputs::Mode2StereoOutputDeviceUniqueID = kVirtualDevice;
    ModOutputs::Mode2CDPlayerChannel = {0, 0, 1, 0, 1};
    ModOutputs::Mode4CDPlayerOutputDeviceUniqueID = {QString(), kVirtualDevice, kVirtualDevice,
                                                     kVirtualDevice, kVirtualDevice};
    ModOutputs::Mode4CDPlayerOutputChannel = {0, 0, 0, 0, 0};
    ModPrefs::PrefsStutterLengthOfStutterLoop = 0.25;
    ModPrefs::PrefsStutterOffsetFromActualTrackPosition = 0.15;
}

} // namespace

// Members initialise in the order the class declares them: the settings are saved and the rack
// exists before the environment is made, and SetDefaults overwrites the settings last.
ExternalMixer::ExternalMixer(int mode, int32_t channels,
                             const std::function<std::unique_ptr<AMB_Mode2or4>()>& make)
    : movies(channels), made_(make ? make() : std::make_unique<AMB_Mode2or4>(true)), env(*made_) {
    SetDefaults(mode);
}

// Adoption comes first, since the later calls work on MasterMovies[deck].
void ExternalMixer::Load(int deck, int32_t movie) {
    env.ConvertMovieHandlesToMovies(deck, movie, 0);
    env.MasterMoviePlayers[size_t(deck)]->SetMovie(env.MasterMovies[size_t(deck)]);
    env.SetChannelOutput(deck);
    env.SetChannelGain(deck);
    env.SetChannelVolume(deck);
}

int32_t ExternalMixer::StutterMovie(int deck) const {
    const MovieRef& movie = env.StutterMoviePlayers[size_t(deck)]->Movie();
    return movie ? movie->Handle() : 0;
}

} // namespace envtest
