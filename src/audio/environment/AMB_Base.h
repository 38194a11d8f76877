#pragma once
// The audio environment: the one object through which the four decks reach audio. Every
// operation takes the deck index 1-4; arrays are indexed by deck and index 0 stays empty.
// This base holds the decks' players, movies and EQ inserts and gives every operation its
// base behaviour; the output-mode classes override the ones that depend on devices and the
// mixer. Main thread only; the time-base callbacks of ModAmbiro run inside TaskAllChannels.
//
// Units: rates as Double (1.0 normal speed forwards), positions and durations in seconds,
// pitch as a frequency ratio, render quality as the movie layer's level (0 to 0x7F).
#include "audio/DJInsert.h"
#include "audio/environment/ChannelRouting.h"
#include "audio/environment/Movie.h"
#include "audio/environment/MoviePlayerControl.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QObject;

class AMB_Base {
public:
    template <typename T>
    using PerDeck = std::array<T, 5>;

    // Starts the servicing of the movies; binds the rack's players when asked.
    explicit AMB_Base(bool inInitialiseMoviePlayers);
    virtual ~AMB_Base();
    AMB_Base(const AMB_Base&) = delete;
    AMB_Base& operator=(const AMB_Base&) = delete;

    PerDeck<MasterMoviePlayer*> MasterMoviePlayers{};
    PerDeck<SlaveMoviePlayer*> SlaveMoviePlayers{};
    PerDeck<StutterMoviePlayer*> StutterMoviePlayers{};
    PerDeck<MovieRef> MasterMovies{};
    PerDeck<MovieRef> SlaveMovies{};
    PerDeck<bool> MovieIsAProtectedAAC{};
    PerDeck<std::shared_ptr<DJInsert>> MasterDJInserts{};
    PerDeck<std::shared_ptr<DJInsert>> SlaveDJInserts{};

    // --- Queries -------------------------------------------------------------------------
    virtual bool MovieIsLoaded(int deck);
    virtual int NumberOfMoviesNeeded();
    virtual bool UsesInternalMixerAndCrossfader();
    virtual int32_t GetAudioDeviceID(int deck, int movieNumber);
    virtual QString GetAudioDeviceUniqueID(int deck, int movieNumber);

    // --- Transport -----------------------------------------------------------------------
    virtual void SetRate(int deck, double inRate);
    virtual void SetPreferredRate(int deck, double inRate);
    virtual void StartMovie(int deck);
    virtual void StopMovie(int deck);
    virtual void SetPosition(int deck, double seconds);
    virtual double GetPosition(int deck);
    virtual double GetDuration(int deck);
    virtual void SetPitch(int deck, double ratio);
    virtual void SetRenderQuality(int deck, uint32_t quality);
    virtual void RateCheck(int deck);
    virtual void TaskAllChannels();
    virtual void PrerollMovie(int deck);
    virtual void SyncPosition(int deck);

    // --- Mixer ---------------------------------------------------------------------------
    virtual void SetBassAndTreble(int deck, int bass, int treble);
    virtual void SetChannelVolume(int deck);
    virtual void SetAllChannelVolumes();
    virtual void SetChannelGain(int deck);
    virtual void ZeroChannelVolume(int deck);
    virtual void SetEQTreble(int deck, float value);
    virtual void SetEQBass(int deck, float value);
    virtual void SetEQMid(int deck, float value);
    // Returns 0 and leaves the levels as they were: only two-movie modes meter.
    virtual int32_t GetAudioLevels(int deck, bool master, int32_t& left, int32_t& right);

    // --- Stutter loop --------------------------------------------------------------------
    // The deck's stutter loop: the loop-length preference's seconds of the track that begin
    // the offset preference's seconds before `position` (seconds), any part before the
    // track's start as silence, shown in the stutter player and looping, not started.
    virtual void MakeStutterMovie(int deck, double position);
    virtual void PlayStutterMovie(int deck);
    // Stops the loop and empties the stutter player.
    virtual void RemoveStutterMovie(int deck);
    // Whether the deck's stutter player shows a movie; the nil-object error without a player.
    virtual bool StutterMovieIsLoaded(int deck);
    virtual void SetStutterOutput(int deck);
    virtual void SetStutterGain(int deck);
    virtual void SetStutterVolume(int deck);
    virtual void SetAllStutterVolumes();
    virtual MovieRef NewBlankStutterMovie(int deck);

    // --- Deck movies ---------------------------------------------------------------------
    // Adopts the song loader's movie handles (0 or below: keep what the deck held).
    virtual void ConvertMovieHandlesToMovies(int deck, int64_t handle1, int64_t handle2);
    // Lets go of everything the deck holds: callbacks, inserts, movies.
    virtual void RemoveMovie(int deck);
    virtual void PostLoadInitialisation(int deck);
    virtual void SetChannelOutput(int deck);
    // A new, active, empty movie playing to the device, or null.
    virtual MovieRef NewMovieFromProperties(int32_t deviceID);
    virtual int32_t NumberOfChannelsInTrack(int32_t movie, int32_t trackIndex);
    virtual double GetMultiplicativeGainModifier(int deck, int32_t movie, int32_t trackIndex);
    // Binds the rack window's twelve players; raises the nil-object error without a rack.
    virtual void InitialiseMoviePlayers();

protected:
    // The deck's master movie, or the nil-object error.
    Movie& CheckedMasterMovie(int deck) const;
    // The deck's stutter player, or the nil-object error.
    StutterMoviePlayer& CheckedStutterPlayer(int deck) const;
    // While the deck's track and loop are there: the loop to `channel` of its device, then
    // its gain and volume, also after a failed routing.
    void RouteStutterMovie(int deck, ChannelRoute route, int channel);
    // Takes the insert off its movie's sound track and drops it; nothing when either is missing.
    static void RemoveDJInsert(const MovieRef& movie, std::shared_ptr<DJInsert>& insert);

private:
    void SetMoviesProperty(int deck, uint32_t propID, const QByteArray& value);
    std::unique_ptr<QObject> tasking_;
};
