// The stutter loop: a short stretch of the deck's track around the stutter point, in a movie
// of its own that the stutter player repeats without a gap. The output modes give the movie
// its device, channels and level.
#include "audio/ModQuicktimeExtensions.h"
#include "audio/environment/AMB_Base.h"
#include "audio/environment/DeckIndex.h"
#include "prefs/ModPrefs.h"
#include "texts/ModLocalisation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace ModQuicktimeExtensions;

// Seconds as whole units of a movie's time scale, the nearest unit (halfway rounds away
// from zero), kept inside the 32-bit times of the movie calls; 0 for no number.
int32_t ToUnits(double seconds, int32_t scale) {
    const double units = seconds * scale;
    if (std::isnan(units))
        return 0;
    const double limit = std::numeric_limits<int32_t>::max();
    return int32_t(std::llround(std::clamp(units, -limit, limit)));
}

} // namespace

StutterMoviePlayer& AMB_Base::CheckedStutterPlayer(int deck) const {
    StutterMoviePlayer* player = AtDeck(StutterMoviePlayers, deck);
    if (player == nullptr)
        throw NilObjectException(QStringLiteral("Deck %1 has no stutter player").arg(deck));
    return *player;
}

bool AMB_Base::StutterMovieIsLoaded(int deck) {
    return CheckedStutterPlayer(deck).Movie() != nullptr;
}

void AMB_Base::MakeStutterMovie(int deck, double position) {
    const double loopLength = ModPrefs::PrefsStutterLengthOfStutterLoop;
    const double offset = ModPrefs::PrefsStutterOffsetFromActualTrackPosition;
    StutterMoviePlayer& player = CheckedStutterPlayer(deck);
    player.SetMovie(nullptr);
    MovieRef loop = NewBlankStutterMovie(deck);
    if (!loop)
        return;

    // The loop begins `offset` before the point; what would lie before the track's start is
    // silence, so the loop keeps its length.
    double pad = 0;
    double start = position - offset;
    double length = loopLength;
    if (position < offset) {
        pad = std::min(offset - position, loopLength);
        start = 0;
        length = loopLength - pad;
    }

    const MasterMoviePlayer* master = AtDeck(MasterMoviePlayers, deck);
    if (master == nullptr || !master->Movie())
        throw NilObjectException(QStringLiteral("Deck %1's master player shows no movie").arg(deck));
    const int32_t track = master->Movie()->Handle();
    const int32_t trackScale = QTGetMovieTimeScale(track);
    const int32_t padUnits = ToUnits(pad, QTGetMovieTimeScale(loop->Handle()));
    const int32_t startUnits = ToUnits(start, trackScale);
    const int32_t lengthUnits = ToUnits(length, trackScale);
    // Nothing to repeat: the loop is not made.
    if (lengthUnits <= 0 || !std::isfinite(position))
        return;

    QTInsertMovieSegment(track, loop->Handle(), startUnits, lengthUnits, 0);
    if (padUnits > 0)
        QTInsertEmptyMovieSegment(loop->Handle(), 0, padUnits);
    player.SetMovie(std::move(loop));
    player.SetLooping(true);
    SetStutterOutput(deck);
}

void AMB_Base::RouteStutterMovie(int deck, ChannelRoute route, int channel) {
    if (!MovieIsLoaded(deck) || !StutterMovieIsLoaded(deck))
        return;
    ShowRoutingFailure(ModLocalisation::Text_CouldntMapChannelsForCDPlayer(), deck,
                       route(CheckedStutterPlayer(deck).Movie()->Handle(), channel));
    SetStutterGain(deck);
    SetStutterVolume(deck);
}

void AMB_Base::PlayStutterMovie(int deck) {
    if (StutterMovieIsLoaded(deck))
        CheckedStutterPlayer(deck).Play();
}

void AMB_Base::RemoveStutterMovie(int deck) {
    if (!StutterMovieIsLoaded(deck))
        return;
    StutterMoviePlayer& player = CheckedStutterPlayer(deck);
    player.Stop();
    player.SetMovie(nullptr);
}
