#pragma once
// Output mode 3: the live mix on a stereo pair of the master device, the cue movies and
// stutter loops on a stereo pair of the cue device, which may be the same device (ModOutputs'
// mode-3 settings, read at each call). Main thread only.
#include "audio/environment/AMB_SlavedMovies.h"

class AMB_Mode3 : public AMB_SlavedMovies {
public:
    using AMB_SlavedMovies::AMB_SlavedMovies;

    void SetChannelOutput(int deck) override;
    void SetStutterOutput(int deck) override;
    MovieRef NewBlankStutterMovie(int deck) override;
    // Movie 1 (the master movie) on the master device, any other on the cue device, with the
    // default device for one not attached.
    int32_t GetAudioDeviceID(int deck, int movieNumber) override;
    QString GetAudioDeviceUniqueID(int deck, int movieNumber) override;
};
