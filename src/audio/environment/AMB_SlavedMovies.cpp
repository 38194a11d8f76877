/*
 * Plays each deck as two movies, one for the live mix and one for cueing, and turns the rack's
 * controls into their volumes, gain and EQ. PostLoadInitialisation has to run once a deck's movies
 * are in place: it puts the EQ inserts on them and ties the cue movie to the master. After that,
 * gain, EQ and position go to both movies, while each gets a volume of its own. Operations that
 * need the rack or both movies return quietly when these are absent.
 */
#include "audio/environment/AMB_SlavedMovies.h"

#include "audio/ModOutputs.h"
#include "audio/ModQuicktimeExtensions.h"
#include "audio/QTAudioContextInsert.h"
#include "audio/environment/DeckIndex.h"
#include "audio/environment/ModAmbiro.h"
#include "core/ModLogging.h"
#include "roles/rack/Rack.h"
#include "texts/ModLocalisation.h"

#include <array>
#include <cmath>

namespace {

using namespace ModQuicktimeExtensions;
using ModLogging::LogInfoEvent;
namespace Controls = RackControls;

// Index 0 is the fader that scales all decks; a deck number gives that deck's own.
int Fader(const Rack& rack, int index) {
    return rack.Checked<RackFader>(Controls::ChannelVolSlider, index).knobVal0to255();
}

// The reading is used unscaled as a track volume, where 256 is unity, so the middle of the knob's
// range leaves the level as it is.
int GainKnob(const Rack& rack, int deck) {
    return rack.Checked<RackKnob>(Controls::ChannelGain, deck).knobVal0to512();
}

int CueLevel(const Rack& rack) {
    return rack.Checked<RackKnob>(Controls::CueLevelTwister).knobVal0to255();
}

const RackDeck& DeckControl(const Rack& rack, int deck) {
    return rack.Checked<RackDeck>(Controls::CDPlayer, deck);
}

void SetGainOfFirstSoundTrack(int32_t movie, int gain) {
    LogInfoEvent(QStringLiteral("Going to set Gain to %1").arg(gain));
    QTSetTrackVolume(movie, 1, gain);
}

// A new insert on the movie's sound track; null when Ambiro gives none.
std::shared_ptr<DJInsert> RegisteredInsert(const Movie& movie, const QString& side) {
    std::shared_ptr<DJInsert> insert = DJInsert::New();
    if (!insert)
        return nullptr;
    // Must come before registration, which reads the handle back from the insert, as
    // RemoveDJInsert does later.
    insert->SetInMovieHandle(movie.Handle());
    LogInfoEvent(QStringLiteral("Initialised %1 insert with osErr = %2").arg(side).arg(insert->Initialise()));
    // Both statuses are only logged; the insert is returned whatever they are.
    const int32_t status =
        QTAudioContextInsert::RegisterTrackInsert(insert.get(), insert->inMovieHandle(), 1);
    LogInfoEvent(QStringLiteral("Registered %1 insert with osErr = %2").arg(side).arg(status));
    return insert;
}

void Preroll(const Movie& movie) {
    const int32_t handle = movie.Handle();
    QTPrerollMovie(handle, QTGetMovieTime(handle), QTGetMoviePreferredRate(handle));
}

} // namespace

bool AMB_SlavedMovies::MovieIsLoaded(int deck) {
    return AtDeck(MasterMovies, deck) != nullptr && SlaveMovies[size_t(deck)] != nullptr;
}

// With 2, the base class also covers the cue movie in RateCheck and SetMoviesProperty.
int AMB_SlavedMovies::NumberOfMoviesNeeded() {
    return 2;
}

bool AMB_SlavedMovies::UsesInternalMixerAndCrossfader() {
    return true;
}

void AMB_SlavedMovies::SetChannelVolume(int deck) {
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr || !MovieIsLoaded(deck))
        return;
    // Two readings of 0 to 255 are multiplied and scaled back to that range. Faders at 200 and 128
    // give 100.4, and a crossfader amount of 0.5 makes that 50.2, set as 50. Rounding waits until
    // the end so that the crossfader works on the unrounded level.
    double live = double(Fader(*rack, deck) * Fader(*rack, 0)) / 255.0;
    if (ModOutputs::UseCrossfader())
        live *= rack->Checked<RackCrossfader>(Controls::CrossFader).ChannelAmount0to1(deck);
    SetChannelVolumeLive(deck, int(std::lround(live)));
    // The cue volume ignores the faders and the crossfader, so a deck can be heard on the cue side
    // while its fader is down.
    SetChannelVolumeHeadphones(deck, DeckControl(*rack, deck).OutputIsCue() ? CueLevel(*rack) : 0);
}

void AMB_SlavedMovies::ZeroChannelVolume(int deck) {
    if (!MovieIsLoaded(deck))
        return;
    SetChannelVolumeLive(deck, 0);
    SetChannelVolumeHeadphones(deck, 0);
}

void AMB_SlavedMovies::SetChannelVolumeLive(int deck, int volume) {
    if (MovieIsLoaded(deck))
        QTSetMovieVolume(MasterMovies[size_t(deck)]->Handle(), volume);
}

void AMB_SlavedMovies::SetChannelVolumeHeadphones(int deck, int volume) {
    if (MovieIsLoaded(deck))
        QTSetMovieVolume(SlaveMovies[size_t(deck)]->Handle(), volume);
}

void AMB_SlavedMovies::SetChannelGain(int deck) {
    LogInfoEvent(QStringLiteral("Starting SetChannelGain"));
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr || !MovieIsLoaded(deck))
        return;
    const int gain = GainKnob(*rack, deck);
    // Both movies get the same gain, so the cue side is heard with the gain the mix has.
    SetGainOfFirstSoundTrack(MasterMovies[size_t(deck)]->Handle(), gain);
    SetGainOfFirstSoundTrack(SlaveMovies[size_t(deck)]->Handle(), gain);
}

void AMB_SlavedMovies::SetStutterGain(int deck) {
    LogInfoEvent(QStringLiteral("Starting SetStutterGain"));
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr || !StutterMovieIsLoaded(deck))
        return;
    SetGainOfFirstSoundTrack(CheckedStutterPlayer(deck).Movie()->Handle(), GainKnob(*rack, deck));
}

void AMB_SlavedMovies::SetStutterVolume(int deck) {
    const Rack* rack = ModPrefs::myRack();
    // The loop's volume is touched only while the deck is stuttering. The loop is asked about last
    // because that question throws when the deck has no stutter player.
    if (rack == nullptr || !MovieIsLoaded(deck) || !DeckControl(*rack, deck).IsStuttering() ||
        !StutterMovieIsLoaded(deck))
        return;
    QTSetMovieVolume(CheckedStutterPlayer(deck).Movie()->Handle(),
                     DeckControl(*rack, deck).OutputIsCue() ? CueLevel(*rack) : 0);
}

void AMB_SlavedMovies::SetEQBass(int deck, float value) {
    SetEQBand(deck, value, &DJInsert::SetBass, true);
}

void AMB_SlavedMovies::SetEQMid(int deck, float value) {
    SetEQBand(deck, value, &DJInsert::SetMid, false);
}

void AMB_SlavedMovies::SetEQTreble(int deck, float value) {
    SetEQBand(deck, value, &DJInsert::SetTreble, true);
}

// Common path of the three EQ setters: `band` is the insert's setter, and `shelf` tells whether
// the movie layer has a counterpart for protected movies.
void AMB_SlavedMovies::SetEQBand(int deck, float value, int32_t (DJInsert::*band)(float), bool shelf) {
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr || !MovieIsLoaded(deck))
        return;
    // Protected movies get no inserts in PostLoadInitialisation, so `value` is not used for them.
    // The knobs are read instead, 0 to 512 becoming -256 to 256 with 0 in the middle, and a change
    // of the mid band has no effect.
    if (MovieIsAProtectedAAC[size_t(deck)]) {
        // The movie layer has a bass and a treble shelf only, both set from the knobs.
        if (shelf)
            SetBassAndTreble(deck, rack->Checked<RackKnob>(Controls::ChannelLow, deck).knobVal0to512() - 256,
                             rack->Checked<RackKnob>(Controls::ChannelHi, deck).knobVal0to512() - 256);
        return;
    }
    // A value of 0.5 becomes 10 dB, -1 becomes -20 dB, and 0 leaves the band flat.
    const float decibels = value * 20.0f;
    for (const std::shared_ptr<DJInsert>& insert :
         {MasterDJInserts[size_t(deck)], SlaveDJInserts[size_t(deck)]})
        if (insert)
            ((*insert).*band)(decibels);
}

// Skips an empty slot, so it does not depend on both movies being there.
void AMB_SlavedMovies::SetBassAndTreble(int deck, int bass, int treble) {
    for (const MovieRef& movie : {AtDeck(MasterMovies, deck), SlaveMovies[size_t(deck)]})
        if (movie)
            QTMediaSetSoundBassAndTreble(movie->Handle(), 1, bass, treble);
}

void AMB_SlavedMovies::SetPosition(int deck, double seconds) {
    const Rack* rack = ModPrefs::myRack();
    // Without a rack the movies are not moved either, unlike in AMB_Mode2or4, where only the
    // redraw is skipped.
    if (rack == nullptr)
        return;
    if (MovieIsLoaded(deck)) {
        // Both movies are set to the same second, which keeps cue and mix at the same place in the
        // track.
        const std::array<MoviePlayerControl*, 2> players{MasterMoviePlayers[size_t(deck)],
                                                         SlaveMoviePlayers[size_t(deck)]};
        for (MoviePlayerControl* player : players) {
            if (player == nullptr)
                throw NilObjectException(QStringLiteral("Deck %1 lacks a movie player").arg(deck));
            player->SetPosition(seconds);
        }
    }
    rack->Checked<RackTrackPosition>(Controls::CDTrackPositionSlider, deck).DrawTrackPosition();
}

// Reads the master player's position and sets it on both movies, which brings a cue movie that has
// strayed back in line.
void AMB_SlavedMovies::SyncPosition(int deck) {
    if (ModPrefs::myRack() != nullptr && MovieIsLoaded(deck))
        SetPosition(deck, GetPosition(deck));
}

void AMB_SlavedMovies::PrerollMovie(int deck) {
    if (!MovieIsLoaded(deck))
        return;
    Preroll(*MasterMovies[size_t(deck)]);
    Preroll(*SlaveMovies[size_t(deck)]);
}

// Readies freshly loaded movies. MovieIsAProtectedAAC must already be right for the deck, since it
// decides whether inserts are registered.
void AMB_SlavedMovies::PostLoadInitialisation(int deck) {
    const Rack& rack = ModPrefs::CheckedRack();
    for (const std::string_view knob : {Controls::ChannelLow, Controls::ChannelMid, Controls::ChannelHi})
        rack.Checked<RackKnob>(knob, deck).CurrentMovieHasChanged();
    // References to the deck's slots; either may be null, so each side is tested separately below.
    const MovieRef& master = AtDeck(MasterMovies, deck);
    const MovieRef& cue = SlaveMovies[size_t(deck)];
    if (!MovieIsAProtectedAAC[size_t(deck)]) {
        // An insert still on the track would go on using the record of the one it replaces.
        RemoveDJInsert(master, MasterDJInserts[size_t(deck)]);
        RemoveDJInsert(cue, SlaveDJInserts[size_t(deck)]);
        if (master)
            MasterDJInserts[size_t(deck)] = RegisteredInsert(*master, QStringLiteral("master"));
        if (cue)
            SlaveDJInserts[size_t(deck)] = RegisteredInsert(*cue, QStringLiteral("slave"));
    }
    EnableAudioMetering(deck);
    // Tying the movies together takes both handles, so a deck with only one movie skips it.
    if (master && cue)
        ModAmbiro::Slaved_Shared_EnslaveMovies(deck, master->Handle(), cue->Handle());
}

void AMB_SlavedMovies::RouteDeckMovies(int deck, ChannelRoute route, int masterChannel, int cueChannel) {
    if (!MovieIsLoaded(deck))
        return;
    // The two mappings are independent: a failure of the master one is reported and the cue one is
    // still tried, with a message of its own.
    ShowRoutingFailure(ModLocalisation::Text_CouldntMapMasterChannelsForCDPlayer(), deck,
                       route(MasterMovies[size_t(deck)]->Handle(), masterChannel));
    ShowRoutingFailure(ModLocalisation::Text_CouldntMapCueChannelsForCDPlayer(), deck,
                       route(SlaveMovies[size_t(deck)]->Handle(), cueChannel));
}
