#pragma once
// Output mode 1: one device carries everything, every deck's live mix on the master mono
// channel and its cue movie and stutter loop on the cue mono channel (ModOutputs' mode-1
// settings, read at each call). Main thread only.
#include "audio/environment/AMB_SlavedMovies.h"

class AMB_Mode1 : public AMB_SlavedMovies {
public:
    using AMB_SlavedMovies::AMB_SlavedMovies;

    void SetChannelOutput(int deck) override;
    void SetStutterOutput(int deck) override;
    MovieRef NewBlankStutterMovie(int deck) override;
    // The mode-1 device for every deck and movie, with the default device for one not attached.
    int32_t GetAudioDeviceID(int deck, int movieNumber) override;
    QString GetAudioDeviceUniqueID(int deck, int movieNumber) override;
};
