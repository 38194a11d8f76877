// Rate, preferred rate, start and stop, pitch and render quality of a deck, read back from
// its movies and heard on the virtual device.
#include "audio/ModQuicktimeExtensions.h"
#include "audio/environment/EnvironmentFixtures.h"
#include "media/MoviePlayback.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace envtest;
namespace media = platform::media;

namespace {

// Starts at -1 so that a call that writes nothing can't pass for a pitch of 0 cents.
float PitchOf(const MovieRef& movie) {
    float cents = -1;
    media::GetMoviePitch(movie->Handle(), &cents);
    return cents;
}

// Starts at 999 for the same reason: an unwritten result must not look like a real quality.
uint32_t QualityOf(const MovieRef& movie) {
    uint32_t quality = 999;
    media::GetMovieRenderQuality(movie->Handle(), &quality);
    return quality;
}

// A deck with a master and a cue movie of one mono tone; master heard on channel 0, cue on 1.
struct TwoMovieDeck {
    explicit TwoMovieDeck(bool preservesPitch, double frequency = 220) {
        // Master and cue play the same tone, so they can be told apart only by channel. Mapping
        // them to separate ones lets Heard measure both from a single render.
        env.ConvertMovieHandlesToMovies(1, tones.Make({frequency}, 4, preservesPitch),
                                        tones.Make({frequency}, 4, preservesPitch));
        EXPECT_EQ(ModQuicktimeExtensions::MapMovieToMonoDeviceChannel(env.MasterMovies[1]->Handle(), 0), 0);
        EXPECT_EQ(ModQuicktimeExtensions::MapMovieToMonoDeviceChannel(env.SlaveMovies[1]->Handle(), 1), 0);
    }
    // The tone each movie plays once both play, measured after the stretchers settled.
    std::pair<double, double> Heard() {
        // The environment starts only the master; the cue has no running clock to follow here and
        // is started by hand.
        env.StartMovie(1);
        media::StartMovie(env.SlaveMovies[1]->Handle());
        const auto out = tones.Render(kRate);
        return {testsupport::ToneFrequency(out[0], kRate, kRate / 2),
                testsupport::ToneFrequency(out[1], kRate, kRate / 2)};
    }
    // The environment is declared after the tones and therefore destroyed first, while the tone
    // maker still exists.
    ToneMovies tones;
    TestEnvironment env{2};
};

} // namespace

TEST(Transport, RatesReachTheMasterMovieAsFixedPointWithNormalSpeedAHairFast) {
    ToneMovies tones;
    TestEnvironment env(2);
    env.ConvertMovieHandlesToMovies(1, tones.Make({220}), tones.Make({220}));
    const int32_t master = env.MasterMovies[1]->Handle();
    const int32_t cue = env.SlaveMovies[1]->Handle();
    struct Case {
        double rate;
        int32_t expected;
    };
    // A rate is multiplied by 65536 and the fraction dropped: 1.08 gives 70778.88, so 70778, and
    // 0.99999 gives 65535. A result of exactly 65536 is raised to 65537, which is why 1.00001, cut
    // from 65536.66 to 65536, also ends there. Reverse speed, -65536, gets no such step.
    for (const Case& c : {Case{1.0, 65537}, Case{1.00001, 65537}, Case{0.99999, 65535}, Case{1.08, 70778},
                          Case{-1.0, -65536}, Case{2.0, 131072}, Case{0, 0}}) {
        env.SetRate(1, c.rate);
        EXPECT_EQ(RateOf(master), c.expected) << c.rate;
        EXPECT_EQ(RateOf(cue), 0) << "the cue movie follows the master's clock only";
    }
    // Beyond 32 bits the value saturates and the movie layer refuses it (> 64x); NaN sets nothing.
    env.SetRate(1, 1.5);
    for (const double wild :
         {1e12, -1e12, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        env.SetRate(1, wild);
        EXPECT_EQ(RateOf(master), 98304) << wild;
        env.SetPreferredRate(1, wild);
        // The preferred rate was not set before in this test, so 65536 is the value a new movie
        // has, without the extra step of 1.
        EXPECT_EQ(PreferredRateOf(master), 65536) << wild;
    }
}

TEST(Transport, StartMovieStartsAtThePreferredRateAndStopMovieStops) {
    ToneMovies tones;
    TestEnvironment env(2);
    env.ConvertMovieHandlesToMovies(1, tones.Make({220}), tones.Make({220}));
    const int32_t master = env.MasterMovies[1]->Handle();
    env.SetPreferredRate(1, 1.0);
    EXPECT_EQ(PreferredRateOf(master), 65537);
    EXPECT_EQ(RateOf(master), 0) << "setting the preferred rate does not start";
    env.StartMovie(1);
    EXPECT_EQ(RateOf(master), 65537);
    env.SetPreferredRate(1, 0.5);
    // Starting a movie that is already running applies the new preferred rate: 0.5 * 65536 =
    // 32768.
    env.StartMovie(1);
    EXPECT_EQ(RateOf(master), 32768);
    // Gives the cue movie a rate of its own, since at 0 it couldn't show whether StopMovie had
    // left it alone.
    media::SetMovieRate(env.SlaveMovies[1]->Handle(), 65536);
    env.StopMovie(1);
    EXPECT_EQ(RateOf(master), 0);
    EXPECT_EQ(RateOf(env.SlaveMovies[1]->Handle()), 65536) << "the cue stops by its slaved clock, untouched";
}

TEST(Transport, PitchMovesBothMoviesOfAPitchKeepingDeckAnOctaveUp) {
    TwoMovieDeck deck(true);
    // A ratio becomes cents as 1200 * log2(ratio), so 2.0 is 1200 cents and the 220 Hz tone is
    // heard at 440 Hz.
    deck.env.SetPitch(1, 2.0);
    EXPECT_FLOAT_EQ(PitchOf(deck.env.MasterMovies[1]), 1200.0f);
    EXPECT_FLOAT_EQ(PitchOf(deck.env.SlaveMovies[1]), 1200.0f);
    const auto [master, cue] = deck.Heard();
    EXPECT_NEAR(master, 440, 2);
    EXPECT_NEAR(cue, 440, 2);
}

TEST(Transport, WithPitchLockOffTheTempoMovesThePitchOnce) {
    TwoMovieDeck deck(false);
    deck.env.SetPreferredRate(1, 1.08);
    // Rate and pitch get the same ratio. If both took effect, the tone would rise by 1.08 * 1.08 =
    // 1.166 to about 256.6 Hz; with the pitch left at 0 cents it rises once, to 237.6 Hz.
    deck.env.SetPitch(1, 1.08);
    EXPECT_FLOAT_EQ(PitchOf(deck.env.MasterMovies[1]), 0.0f) << "the rate moves the pitch already";
    // Gives the cue the master's tempo in raw fixed point, 1.08 * 65536 with the fraction dropped,
    // so that both channels can be held to the same frequency.
    media::SetMoviePreferredRate(deck.env.SlaveMovies[1]->Handle(), 70778);
    const auto [master, cue] = deck.Heard();
    EXPECT_NEAR(master, 220 * 1.08, 1.5) << "8 % up, not 16.6 %";
    EXPECT_NEAR(cue, 220 * 1.08, 1.5);
}

TEST(Transport, PitchAndRenderQualityGoToTheMoviesTheModeHas) {
    ToneMovies tones;
    for (const int moviesNeeded : {1, 2}) {
        SCOPED_TRACE(moviesNeeded);
        TestEnvironment env(moviesNeeded);
        // Both modes are handed two movies. With one movie needed, the second is still stored but
        // must get neither pitch nor quality.
        env.ConvertMovieHandlesToMovies(1, tones.Make({220}, 1, true), tones.Make({220}, 1, true));
        env.SetPitch(1, 1.08);
        // 1200 * log2(1.08) is about 133.24 cents.
        EXPECT_NEAR(PitchOf(env.MasterMovies[1]), 133.24f, 0.01f);
        EXPECT_EQ(PitchOf(env.SlaveMovies[1]), moviesNeeded == 2 ? PitchOf(env.MasterMovies[1]) : 0.0f);
        // Leaves a pitch other than 0, so that an invalid ratio that reset it would be noticed.
        env.SetPitch(1, 0.5);
        EXPECT_FLOAT_EQ(PitchOf(env.MasterMovies[1]), -1200.0f);
        // A ratio without a logarithm changes nothing.
        for (const double none :
             {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
            env.SetPitch(1, none);
        EXPECT_FLOAT_EQ(PitchOf(env.MasterMovies[1]), -1200.0f);
        env.SetPitch(1, 1.0);
        EXPECT_FLOAT_EQ(PitchOf(env.MasterMovies[1]), 0.0f);

        env.SetRenderQuality(1, media::kRenderQualityMax);
        EXPECT_EQ(QualityOf(env.MasterMovies[1]), media::kRenderQualityMax);
        // Checks both directions: the cue movie has the maximum quality when the mode needs two
        // movies, and must not have it when it needs one.
        EXPECT_EQ(QualityOf(env.SlaveMovies[1]) == media::kRenderQualityMax, moviesNeeded == 2);

        // Without a movie on the deck nothing changes, and the duration is 0.
        env.SetPitch(2, 2.0);
        env.SetRenderQuality(2, 0);
        EXPECT_EQ(env.GetDuration(2), 0.0);
    }
}

TEST(Transport, PositionAndDurationComeFromTheMasterPlayer) {
    ToneMovies tones;
    // The environment keeps a plain pointer to this player, so the player is declared first and
    // outlives it.
    MasterMoviePlayer player;
    TestEnvironment env(1);
    env.MasterMoviePlayers[1] = &player;
    // The second handle is 0 because this deck has no cue movie.
    env.ConvertMovieHandlesToMovies(1, tones.Make({220}, 2.5), 0);
    EXPECT_THROW(env.GetDuration(1), NilObjectException) << "the player shows no movie yet";
    // Converting the handle fills the environment's movie slot but not the player. GetDuration
    // asks the player, so it works only from here on.
    player.SetMovie(env.MasterMovies[1]);
    EXPECT_NEAR(env.GetDuration(1), 2.5, 0.01);
    // Set on the player itself and read back through the environment, which shows that the
    // environment keeps no position of its own.
    player.SetPosition(1.25);
    EXPECT_NEAR(env.GetPosition(1), 1.25, 0.01);
}
