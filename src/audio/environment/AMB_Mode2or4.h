#pragma once
// The environment of the two output modes that feed an external mixer: mode 2 puts each deck
// on its own mono channel of one device, mode 4 on its own stereo pair of a device chosen per
// deck (ModOutputs). A deck plays one movie, at unity track gain and movie volume 255; the
// external mixer does volume, EQ and cueing. The stutter loop sounds where its deck does.
// Each operation reads ModOutputs::OutputMode when it is called. Main thread only.
#include "audio/environment/AMB_Base.h"

class AMB_Mode2or4 : public AMB_Base {
public:
    using AMB_Base::AMB_Base;

    bool MovieIsLoaded(int deck) override;
    // Moves the deck's movie (seconds) and redraws its track position bar, which is redrawn
    // even without a movie.
    void SetPosition(int deck, double seconds) override;
    void SetChannelVolume(int deck) override;
    void SetChannelOutput(int deck) override;
    void SetStutterOutput(int deck) override;
    void SetStutterGain(int deck) override;
    void SetStutterVolume(int deck) override;
    void SetChannelGain(int deck) override;
    void PrerollMovie(int deck) override;
    MovieRef NewBlankStutterMovie(int deck) override;
    int NumberOfMoviesNeeded() override;
    // The device of the deck's movies, with the default output device for one that is not
    // attached; 0 in another mode. Every movie of a deck plays on one device.
    int32_t GetAudioDeviceID(int deck, int movieNumber) override;
    // The setting naming that device; empty in another mode.
    QString GetAudioDeviceUniqueID(int deck, int movieNumber) override;
    void ZeroChannelVolume(int deck) override;
    bool UsesInternalMixerAndCrossfader() override;

    // Route the deck's movie, or its stutter loop, to the deck's channel (mode 2) or stereo
    // pair (mode 4). A failure shows the error box with its status; the loop's level is set
    // whether or not its routing succeeded.
    void SetChannelOutputMode2(int deck);
    void SetChannelOutputMode4(int deck);
    void SetStutterOutputMode2(int deck);
    void SetStutterOutputMode4(int deck);
};
