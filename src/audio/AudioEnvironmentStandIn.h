#pragma once
// Stands in for the creation of the audio environment until the output modes' environments
// exist: it only remembers that it was created, and installs no song-loader handler. The
// other operations act on the environment in ModAmbiro::Ambiro, which only the output modes
// will make: until then there is none.
#include "audio/AudioEnvironment.h"

class AudioEnvironmentStandIn : public AudioEnvironment {
public:
    void InitialiseAmbiro(bool) override { exists_ = true; }
    bool Exists() const override { return exists_; }
    void InstallSongLoaderThreadMessageProc() override {}
    void MasterMovieStop_RemoveAllCallbacks() override;
    void ReleaseDeckMovies(int deck) override;
    void TaskAllChannels() override;
    bool MovieIsLoaded(int deck) override;
    bool UsesInternalMixerAndCrossfader() override;

private:
    bool exists_ = false;
};
