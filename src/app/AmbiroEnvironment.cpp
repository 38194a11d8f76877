/*
 * Passes each environment call from start-up, shutdown and the decks on to the one environment
 * held in ModAmbiro::Ambiro. No state is kept here, so Exists() follows that pointer. Before
 * InitialiseAmbiro() and after ReleaseAmbiro() the pointer is null: queries then answer false, and
 * per-deck or tasking calls do nothing.
 */
#include "app/AmbiroEnvironment.h"

#include "audio/environment/ModAmbiro.h"
#include "platform/audio/DeviceOutputs.h"
#include "songloading/ModSongLoader.h"

void AmbiroEnvironment::InitialiseAmbiro(bool initialiseMoviePlayers) {
    ModAmbiro::InitialiseAmbiro(initialiseMoviePlayers);
}

bool AmbiroEnvironment::Exists() const {
    return ModAmbiro::Ambiro != nullptr;
}

void AmbiroEnvironment::InstallSongLoaderThreadMessageProc() {
    ModSongLoader::InstallSongLoaderThreadMessageProc();
}

void AmbiroEnvironment::MasterMovieStop_RemoveAllCallbacks() {
    ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
}

void AmbiroEnvironment::ReleaseDeckMovies(int deck) {
    // The deck number is used directly as the index below, so only 1 to 4 may pass; deck 0 or 5 is
    // ignored.
    if (!ModAmbiro::Ambiro || deck < 1 || deck > 4)
        return;
    AMB_Base& ambiro = *ModAmbiro::Ambiro;
    ambiro.MasterMovies[size_t(deck)].reset();
    ambiro.SlaveMovies[size_t(deck)].reset();
    ambiro.MasterMoviePlayers[size_t(deck)] = nullptr;
    ambiro.SlaveMoviePlayers[size_t(deck)] = nullptr;
}

void AmbiroEnvironment::ReleaseAmbiro() {
    // Loads still running end first: their tasks use the devices and the movie layer.
    ModSongLoader::ReleaseSongLoaders();
    // The audio threads stop first: the inserts' callbacks run there until then.
    platform::audio::DeviceOutputs::StopAllStreams();
    // Destroyed last, once neither loads nor audio callbacks can still reach it.
    ModAmbiro::Ambiro.reset();
}

void AmbiroEnvironment::TaskAllChannels() {
    if (ModAmbiro::Ambiro)
        ModAmbiro::Ambiro->TaskAllChannels();
}

bool AmbiroEnvironment::MovieIsLoaded(int deck) {
    return ModAmbiro::Ambiro && ModAmbiro::Ambiro->MovieIsLoaded(deck);
}

bool AmbiroEnvironment::UsesInternalMixerAndCrossfader() {
    return ModAmbiro::Ambiro && ModAmbiro::Ambiro->UsesInternalMixerAndCrossfader();
}
