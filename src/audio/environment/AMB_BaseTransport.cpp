// Rate, preferred rate, start and stop, position, duration, pitch and render quality: only
// the master movie is driven; the cue movie follows its clock. Pitch and render quality
// belong to each movie's sound and are set on both.
#include "audio/ModQuicktimeExtensions.h"
#include "audio/NativeBytes.h"
#include "audio/environment/AMB_Base.h"
#include "audio/environment/DeckIndex.h"
#include "audio/environment/MovieRate.h"
#include "fourcc/FourCC.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"

#include <cmath>

namespace media = platform::media;

void AMB_Base::SetRate(int deck, double inRate) {
    const Movie& master = CheckedMasterMovie(deck);
    if (const auto rate = MovieRateFromDouble(inRate))
        media::SetMovieRate(master.Handle(), *rate);
    TaskAllChannels();
}

void AMB_Base::SetPreferredRate(int deck, double inRate) {
    const Movie& master = CheckedMasterMovie(deck);
    if (const auto rate = MovieRateFromDouble(inRate))
        media::SetMoviePreferredRate(master.Handle(), *rate);
    TaskAllChannels();
}

void AMB_Base::StartMovie(int deck) {
    const Movie& master = CheckedMasterMovie(deck);
    int32_t preferred = 0;
    media::GetMoviePreferredRate(master.Handle(), &preferred);
    media::SetMovieRate(master.Handle(), preferred);
    RateCheck(deck);
}

void AMB_Base::StopMovie(int deck) {
    media::SetMovieRate(CheckedMasterMovie(deck).Handle(), 0);
    RateCheck(deck);
}

double AMB_Base::GetPosition(int deck) {
    const MasterMoviePlayer* player = AtDeck(MasterMoviePlayers, deck);
    if (player == nullptr)
        throw NilObjectException(QStringLiteral("Deck %1 has no master player").arg(deck));
    return player->Position();
}

double AMB_Base::GetDuration(int deck) {
    if (!MovieIsLoaded(deck))
        return 0;
    const MasterMoviePlayer* player = AtDeck(MasterMoviePlayers, deck);
    if (player == nullptr || !player->Movie())
        throw NilObjectException(QStringLiteral("Deck %1's master player shows no movie").arg(deck));
    return player->Movie()->DurationSeconds();
}

// Both values only for diagnostics; nothing is changed.
void AMB_Base::RateCheck(int deck) {
    int32_t rate = 0;
    int32_t preferred = 0;
    const Movie& master = CheckedMasterMovie(deck);
    media::GetMovieRate(master.Handle(), &rate);
    media::GetMoviePreferredRate(master.Handle(), &preferred);
    if (NumberOfMoviesNeeded() == 2 && AtDeck(SlaveMovies, deck)) {
        media::GetMovieRate(SlaveMovies[size_t(deck)]->Handle(), &rate);
        media::GetMoviePreferredRate(SlaveMovies[size_t(deck)]->Handle(), &preferred);
    }
}

void AMB_Base::TaskAllChannels() {
    ModQuicktimeExtensions::QTMoviesTask();
}

// The movie and, with two movies per deck, the cue movie. A movie that does not keep its
// pitch is left alone for 'pitc': its rate moves the pitch already, and a shift on top would
// move it twice.
void AMB_Base::SetMoviesProperty(int deck, uint32_t propID, const QByteArray& value) {
    const bool pitch = propID == platform::FourCC("pitc");
    const auto set = [&](const MovieRef& movie) {
        if (!movie)
            throw NilObjectException(QStringLiteral("Deck %1 lacks a movie").arg(deck));
        bool keepsPitch = false;
        if (pitch && (media::GetMoviePreservesPitch(movie->Handle(), &keepsPitch) != 0 || !keepsPitch))
            return;
        ModQuicktimeExtensions::QTSetMovieProperty(movie->Handle(), platform::FourCC("audi"), propID,
                                                   int(value.size()), value);
    };
    set(AtDeck(MasterMovies, deck));
    if (NumberOfMoviesNeeded() == 2)
        set(SlaveMovies[size_t(deck)]);
}

void AMB_Base::SetPitch(int deck, double ratio) {
    // A ratio without a logarithm changes nothing.
    if (!MovieIsLoaded(deck) || !(ratio > 0) || !std::isfinite(ratio))
        return;
    const auto cents = float(1200.0 * std::log2(ratio));
    SetMoviesProperty(deck, platform::FourCC("pitc"), NativeBytes::Of(cents));
}

void AMB_Base::SetRenderQuality(int deck, uint32_t quality) {
    if (!MovieIsLoaded(deck))
        return;
    SetMoviesProperty(deck, platform::FourCC("qual"), NativeBytes::Of(quality));
}
