#pragma once
// Stands in for the audio environment until the audio layer exists: it only remembers
// that it was created.
#include "audio/AudioEnvironment.h"

class AudioEnvironmentStandIn : public AudioEnvironment {
public:
    void InitialiseAmbiro(bool) override { exists_ = true; }
    bool Exists() const override { return exists_; }
    void InstallSongLoaderThreadMessageProc() override {}
    void MasterMovieStop_RemoveAllCallbacks() override {}
    void ReleaseDeckMovies(int) override {}

private:
    bool exists_ = false;
};
