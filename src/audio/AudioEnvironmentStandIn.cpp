/*
 * Acts on ModAmbiro::Ambiro for everything except creation. Exists() reports only a flag here, so
 * it can be true while that pointer is null, which is why the deck, tasking and query calls test
 * the pointer itself.
 */
#include "audio/AudioEnvironmentStandIn.h"

#include "audio/environment/ModAmbiro.h"

void AudioEnvironmentStandIn::MasterMovieStop_RemoveAllCallbacks() {
    ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
}

void AudioEnvironmentStandIn::ReleaseDeckMovies(int deck) {
    // Decks count from 1 and index the arrays directly; other numbers are ignored.
    if (!ModAmbiro::Ambiro || deck < 1 || deck > 4)
        return;
    AMB_Base& ambiro = *ModAmbiro::Ambiro;
    ambiro.MasterMovies[size_t(deck)].reset();
    ambiro.SlaveMovies[size_t(deck)].reset();
    ambiro.MasterMoviePlayers[size_t(deck)] = nullptr;
    ambiro.SlaveMoviePlayers[size_t(deck)] = nullptr;
}

void AudioEnvironmentStandIn::TaskAllChannels() {
    if (ModAmbiro::Ambiro)
        ModAmbiro::Ambiro->TaskAllChannels();
}

bool AudioEnvironmentStandIn::MovieIsLoaded(int deck) {
    return ModAmbiro::Ambiro && ModAmbiro::Ambiro->MovieIsLoaded(deck);
}

bool AudioEnvironmentStandIn::UsesInternalMixerAndCrossfader() {
    return ModAmbiro::Ambiro && ModAmbiro::Ambiro->UsesInternalMixerAndCrossfader();
}
