#pragma once
// An audio environment that only counts how often a long job on the main thread let the
// decks play (TaskAllChannels).
#include "roles/audio/AudioEnvironment.h"

class CountingEnvironment : public AudioEnvironment {
public:
    int tasks = 0;
    void InitialiseAmbiro(bool) override {}
    bool Exists() const override { return true; }
    void InstallSongLoaderThreadMessageProc() override {}
    void MasterMovieStop_RemoveAllCallbacks() override {}
    void ReleaseDeckMovies(int) override {}
    void ReleaseAmbiro() override {}
    void TaskAllChannels() override { ++tasks; }
    bool MovieIsLoaded(int) override { return false; }
    bool UsesInternalMixerAndCrossfader() override { return false; }
};
