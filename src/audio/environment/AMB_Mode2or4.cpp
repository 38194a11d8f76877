/*
 * Plays each deck through one movie at fixed levels and sends it where the current output mode
 * says. SetChannelOutput and SetStutterOutput read the mode and pass on to the mode-2 or mode-4
 * method, doing nothing in another mode. Stutter routing runs through the inherited
 * RouteStutterMovie, which calls back into SetStutterGain and SetStutterVolume here. With a single
 * movie per deck, the cue movie slots play no part.
 */
#include "audio/environment/AMB_Mode2or4.h"

#include "audio/ModCoreAudioExtensions.h"
#include "audio/ModOutputs.h"
#include "audio/ModQuicktimeExtensions.h"
#include "audio/environment/DeckIndex.h"
#include "core/ModLogging.h"
#include "roles/rack/Rack.h"
#include "texts/ModLocalisation.h"

namespace {

using namespace ModQuicktimeExtensions;
using ModLogging::LogInfoEvent;

// QuickTime volumes are 8.8 fixed point, so 256 is 1.0 and the 255 below is 255/256, about 0.996.
constexpr int32_t kUnityGain = 256;
// Just under unity (256): the deck's level as the external mixer gets it.
constexpr int32_t kDeckVolume = 255;

void SetGainOfFirstSoundTrack(int32_t movie) {
    LogInfoEvent(QStringLiteral("Going to set Gain to %1").arg(kUnityGain));
    QTSetTrackVolume(movie, 1, kUnityGain);
}

} // namespace

// The master movie alone decides; the two-movie modes ask for the cue movie as well.
bool AMB_Mode2or4::MovieIsLoaded(int deck) {
    return AtDeck(MasterMovies, deck) != nullptr;
}

void AMB_Mode2or4::SetPosition(int deck, double seconds) {
    if (MovieIsLoaded(deck)) {
        MasterMoviePlayer* player = MasterMoviePlayers[size_t(deck)];
        // A loaded deck must have its player; the exception also skips the redraw below.
        if (player == nullptr)
            throw NilObjectException(QStringLiteral("Deck %1 has no master player").arg(deck));
        player->SetPosition(seconds);
    }
    if (const Rack* rack = ModPrefs::myRack())
        rack->Checked<RackTrackPosition>(RackControls::CDTrackPositionSlider, deck).DrawTrackPosition();
}

void AMB_Mode2or4::SetChannelVolume(int deck) {
    if (MovieIsLoaded(deck))
        QTSetMovieVolume(MasterMovies[size_t(deck)]->Handle(), kDeckVolume);
}

void AMB_Mode2or4::SetChannelOutput(int deck) {
    if (!MovieIsLoaded(deck))
        return;
    if (ModOutputs::OutputMode == 2)
        SetChannelOutputMode2(deck);
    else if (ModOutputs::OutputMode == 4)
        SetChannelOutputMode4(deck);
}

void AMB_Mode2or4::SetStutterOutput(int deck) {
    if (!MovieIsLoaded(deck))
        return;
    if (ModOutputs::OutputMode == 2)
        SetStutterOutputMode2(deck);
    else if (ModOutputs::OutputMode == 4)
        SetStutterOutputMode4(deck);
}

// Needs only the loop, not the deck's own movie. StutterMovieIsLoaded throws for a deck without a
// stutter player instead of answering false.
void AMB_Mode2or4::SetStutterGain(int deck) {
    LogInfoEvent(QStringLiteral("Starting SetStutterGain"));
    if (StutterMovieIsLoaded(deck))
        SetGainOfFirstSoundTrack(CheckedStutterPlayer(deck).Movie()->Handle());
}

void AMB_Mode2or4::SetStutterVolume(int deck) {
    if (StutterMovieIsLoaded(deck))
        QTSetMovieVolume(CheckedStutterPlayer(deck).Movie()->Handle(), kDeckVolume);
}

void AMB_Mode2or4::SetChannelGain(int deck) {
    LogInfoEvent(QStringLiteral("Starting SetChannelGain"));
    // The deck's gain knob belongs to the external mixer.
    if (MovieIsLoaded(deck))
        SetGainOfFirstSoundTrack(MasterMovies[size_t(deck)]->Handle());
}

void AMB_Mode2or4::PrerollMovie(int deck) {
    if (!MovieIsLoaded(deck))
        return;
    const int32_t movie = MasterMovies[size_t(deck)]->Handle();
    // Prepares playback from the current time at the preferred rate, which is the rate StartMovie
    // sets.
    QTPrerollMovie(movie, QTGetMovieTime(movie), QTGetMoviePreferredRate(movie));
}

// The loop is tied to its device when it is created; SetStutterOutput later only maps channels on
// it, so the device must be chosen here.
MovieRef AMB_Mode2or4::NewBlankStutterMovie(int deck) {
    const QString& device = ModOutputs::OutputMode == 2
                                ? ModOutputs::Mode2StereoOutputDeviceUniqueID
                                : AtDeck(ModOutputs::Mode4CDPlayerOutputDeviceUniqueID, deck);
    return NewMovieFromProperties(
        ModCoreAudioExtensions::GetAudioDeviceIDOrDefaultDeviceFromUniqueID(device));
}

// With 1, the base class leaves the cue movie out of RateCheck and SetMoviesProperty, which would
// otherwise throw over the empty slot.
int AMB_Mode2or4::NumberOfMoviesNeeded() {
    return 1;
}

int32_t AMB_Mode2or4::GetAudioDeviceID(int deck, int movieNumber) {
    // Tested before the lookup, because the lookup falls back on the default device and could not
    // tell callers that the mode is a different one.
    if (ModOutputs::OutputMode != 2 && ModOutputs::OutputMode != 4)
        return 0;
    return ModCoreAudioExtensions::GetAudioDeviceIDOrDefaultDeviceFromUniqueID(
        GetAudioDeviceUniqueID(deck, movieNumber));
}

QString AMB_Mode2or4::GetAudioDeviceUniqueID(int deck, int) {
    if (ModOutputs::OutputMode == 2)
        return ModOutputs::Mode2StereoOutputDeviceUniqueID;
    if (ModOutputs::OutputMode == 4)
        return AtDeck(ModOutputs::Mode4CDPlayerOutputDeviceUniqueID, deck);
    return QString();
}

// Silences the movie without touching its track gain; SetChannelVolume brings it back to 255.
void AMB_Mode2or4::ZeroChannelVolume(int deck) {
    if (MovieIsLoaded(deck))
        QTSetMovieVolume(MasterMovies[size_t(deck)]->Handle(), 0);
}

bool AMB_Mode2or4::UsesInternalMixerAndCrossfader() {
    return false;
}

// Tests for the movie again because this method is public and can be called without going through
// SetChannelOutput.
void AMB_Mode2or4::SetChannelOutputMode2(int deck) {
    if (MovieIsLoaded(deck))
        ShowRoutingFailure(ModLocalisation::Text_CouldntMapChannelsForCDPlayer(), deck,
                           MapMovieToMonoDeviceChannel(MasterMovies[size_t(deck)]->Handle(),
                                                       ModOutputs::Mode2CDPlayerChannel[size_t(deck)]));
}

void AMB_Mode2or4::SetChannelOutputMode4(int deck) {
    if (MovieIsLoaded(deck))
        ShowRoutingFailure(
            ModLocalisation::Text_CouldntMapChannelsForCDPlayer(), deck,
            MapMovieToStereoDeviceChannels(MasterMovies[size_t(deck)]->Handle(),
                                           ModOutputs::Mode4CDPlayerOutputChannel[size_t(deck)]));
}

// Needs no test of its own: RouteStutterMovie returns when the deck's movie or the loop is absent.
void AMB_Mode2or4::SetStutterOutputMode2(int deck) {
    RouteStutterMovie(deck, MapMovieToMonoDeviceChannel, AtDeck(ModOutputs::Mode2CDPlayerChannel, deck));
}

void AMB_Mode2or4::SetStutterOutputMode4(int deck) {
    RouteStutterMovie(deck, MapMovieToStereoDeviceChannels,
                      AtDeck(ModOutputs::Mode4CDPlayerOutputChannel, deck));
}
