#pragma once
// The audio environment as start-up, shutdown and the rest of the program reach it: every
// operation acts on the environment in ModAmbiro::Ambiro.
#include "roles/audio/AudioEnvironment.h"

class AmbiroEnvironment : public AudioEnvironment {
public:
    void InitialiseAmbiro(bool initialiseMoviePlayers) override;
    bool Exists() const override;
    void InstallSongLoaderThreadMessageProc() override;
    void MasterMovieStop_RemoveAllCallbacks() override;
    void ReleaseDeckMovies(int deck) override;
    void ReleaseAmbiro() override;
    void TaskAllChannels() override;
    bool MovieIsLoaded(int deck) override;
    bool UsesInternalMixerAndCrossfader() override;
};
