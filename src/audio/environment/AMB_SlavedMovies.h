#pragma once
// The environment of the output modes with the on-screen mixer: each deck plays its track as
// two movies, the master movie on the live output and the cue movie on the headphones, the
// cue following the master's clock. Faders, crossfader, cue switch and cue level become the
// two movies' volumes, the gain knob their tracks' volume, the EQ knobs their EQ inserts (or
// the movie layer's bass and treble for a protected track). Mixer values are read from the
// rack window at each call. The stutter loop sounds on the cue side. The output-mode classes
// add the devices and channels. Main thread only.
#include "audio/QTAudioVolumeLevels.h"
#include "audio/environment/AMB_Base.h"

#include <optional>

class AMB_SlavedMovies : public AMB_Base {
public:
    using AMB_Base::AMB_Base;

    // Both movies of the deck are there.
    bool MovieIsLoaded(int deck) override;
    // Both players to the position (seconds); the position bar is redrawn also without a track.
    void SetPosition(int deck, double seconds) override;
    // Bass and treble of a protected track, -256 to 256 (0 flat), on each movie there is.
    void SetBassAndTreble(int deck, int bass, int treble) override;
    // Live: channel fader x master fader / 255, times the crossfader's amount while it is in
    // play; headphones: the cue level while the cue switch is on, else 0 (8.8 volumes).
    void SetChannelVolume(int deck) override;
    void SetStutterGain(int deck) override;
    // The cue side's volume while the deck stutters.
    void SetStutterVolume(int deck) override;
    // The gain knob (0-512, 256 unity) as both movies' track volume.
    void SetChannelGain(int deck) override;
    // Returns 0 or the metering status; left and right keep their values on failure.
    int32_t GetAudioLevels(int deck, bool master, int32_t& left, int32_t& right) override;
    void PrerollMovie(int deck) override;
    int NumberOfMoviesNeeded() override;
    // EQ inserts, meters and the cue's slaving, after the deck's two movies arrived.
    void PostLoadInitialisation(int deck) override;
    void ZeroChannelVolume(int deck) override;
    bool UsesInternalMixerAndCrossfader() override;
    // Band gains in dB / 20, as the EQ knobs give them.
    void SetEQTreble(int deck, float value) override;
    void SetEQBass(int deck, float value) override;
    void SetEQMid(int deck, float value) override;
    // Brings the cue movie back to the master's place.
    void SyncPosition(int deck) override;

    // Meter values, 256 for a 0 dB track at unity: the live side scaled by gain, faders and
    // crossfader, the cue side by the gain alone.
    virtual int32_t GetMasterAudioLevels(int deck, int32_t& left, int32_t& right);
    virtual int32_t GetCueAudioLevels(int deck, int32_t& left, int32_t& right);

    // One set of records for all decks, sized by the last load; none before the first.
    std::optional<QTAudioVolumeLevels> MasterAverageLevels;
    std::optional<QTAudioVolumeLevels> CueAverageLevels;
    std::optional<QTAudioVolumeLevels> MasterPeakLevels;
    std::optional<QTAudioVolumeLevels> CuePeakLevels;

protected:
    // Fills the records in place with the levels of the movie's first sound track: 0 or the
    // movie layer's status.
    virtual int32_t ReadTrackLevels(int32_t movie, QTAudioVolumeLevels& average, QTAudioVolumeLevels& peak);
    // While the deck's two movies are there: the master movie to `masterChannel` of its
    // device, then the cue movie to `cueChannel` of its own, each failure told apart.
    void RouteDeckMovies(int deck, ChannelRoute route, int masterChannel, int cueChannel);

private:
    void SetChannelVolumeLive(int deck, int volume);
    void SetChannelVolumeHeadphones(int deck, int volume);
    void EnableAudioMetering(int deck);
    // One band on both inserts, or bass and treble from the knobs for a protected track.
    void SetEQBand(int deck, float value, int32_t (DJInsert::*band)(float), bool shelf);
};
