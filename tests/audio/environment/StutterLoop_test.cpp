// The stutter loop: which stretch of the track it holds, heard on the virtual device, and
// when there is none. Built in mode 2 on deck 2, whose channel is the device's second.
#include "audio/environment/ExternalMixer.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "prefs/ModPrefs.h"
#include "support/AudioFixtures.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace envtest;
namespace media = platform::media;

namespace {

constexpr int kDeck = 2;
constexpr int kTrackFrames = 450000; // 10.2 s
constexpr float kVolume = 255.0f / 256.0f;

int64_t DurationOf(int32_t movie) {
    int64_t duration = -1;
    media::GetMovieDuration(movie, &duration);
    return duration;
}

// Deck 2 in mode 2 with the pattern track loaded, its tempo up 8 %.
struct StutteringDeck {
    StutteringDeck() {
        mixer.Load(kDeck, mixer.movies.PatternMovie(kTrackFrames));
        mixer.env.SetPreferredRate(kDeck, 1.08);
    }
    int32_t Track() const { return mixer.env.MasterMovies[kDeck]->Handle(); }
    StutterMoviePlayer& Player() const { return *mixer.env.StutterMoviePlayers[kDeck]; }

    ExternalMixer mixer{2};
    const std::vector<int16_t> samples = testsupport::TestSignal(kTrackFrames, 1, kRate);
};

} // namespace

TEST(StutterLoop, HoldsTheWindowAroundThePointAndRepeatsItWithoutAGapAtNormalSpeed) {
    StutteringDeck deck;
    struct Case {
        double position;    // seconds
        int32_t trackScale; // units per second of the master movie
        int64_t padFrames;  // silence before the track's samples
        int64_t startFrame; // first frame of the track in the loop
        int64_t lengthFrames;
    };
    // At 0.1499 s the 0.0001 s of silence rounds to no unit of 600, and at time scale 600
    // the 149.94 units of audio to 150. The last row gives 9.7 units from the start and 0.5
    // units of length: halfway rounds away from zero.
    const Case cases[] = {
        {10.0, kRate, 0, 434385, 11025}, {0.05, kRate, 4410, 0, 6615}, {0.0, kRate, 6615, 0, 4410},
        {0.15, kRate, 0, 0, 11025},      {0.1499, kRate, 0, 0, 11021}, {10.0, 600, 0, 434385, 11025},
        {0.05, 600, 4410, 0, 6615},      {0.0, 600, 6615, 0, 4410},    {0.15, 600, 0, 0, 11025},
        {0.1499, 600, 0, 0, 11025},      {5.0, 2, 0, 220500, 22050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p = " << c.position << ", time scale " << c.trackScale);
        ASSERT_EQ(media::SetMovieTimeScale(deck.Track(), c.trackScale), 0);
        deck.mixer.env.MakeStutterMovie(kDeck, c.position);
        ASSERT_TRUE(deck.mixer.env.StutterMovieIsLoaded(kDeck));
        const int32_t loop = deck.mixer.StutterMovie(kDeck);
        const int64_t loopFrames = c.padFrames + c.lengthFrames;
        EXPECT_EQ(DurationOf(loop), std::llround(double(loopFrames) * 600 / kRate))
            << "in the blank movie's 600ths";
        EXPECT_TRUE(deck.Player().Looping());
        EXPECT_EQ(TrackVolume(loop), 256);
        EXPECT_EQ(MovieVolume(loop), 255);
        EXPECT_EQ(DeviceOf(loop), kVirtualDevice);

        deck.mixer.env.PlayStutterMovie(kDeck);
        const auto out = deck.mixer.movies.Render(int32_t(2 * loopFrames + 100));
        for (size_t i = 0; i < out[1].size(); ++i) {
            const int64_t at = int64_t(i) % loopFrames;
            const float expected =
                at < c.padFrames ? 0.0f
                                 : deck.samples[size_t(c.startFrame + at - c.padFrames)] / 32768.0f * kVolume;
            ASSERT_NEAR(out[1][i], expected, 2e-6) << "output frame " << i;
            ASSERT_EQ(out[0][i], 0.0f) << "only the deck's own channel; output frame " << i;
        }
        deck.mixer.env.RemoveStutterMovie(kDeck);
        EXPECT_FALSE(deck.mixer.env.StutterMovieIsLoaded(kDeck));
    }
    EXPECT_TRUE(deck.mixer.boxes.Messages().isEmpty());
}

TEST(StutterLoop, ALoopIsMadeStoppedAndRemovingItSilencesTheDeck) {
    StutteringDeck deck;
    AMB_Mode2or4& env = deck.mixer.env;
    env.MakeStutterMovie(kDeck, 3.0);
    const auto made = deck.mixer.movies.Render(512);
    EXPECT_EQ(testsupport::Rms(made[1]), 0.0) << "made, not started";
    env.PlayStutterMovie(kDeck);
    EXPECT_GT(testsupport::Rms(deck.mixer.movies.Render(512)[1]), 0.01);

    // Moving the point: the new loop replaces the playing one and waits to be played.
    const int32_t first = deck.mixer.StutterMovie(kDeck);
    env.MakeStutterMovie(kDeck, 4.0);
    EXPECT_NE(deck.mixer.StutterMovie(kDeck), first);
    int32_t scale = 0;
    EXPECT_NE(media::GetMovieTimeScale(first, &scale), 0) << "the old loop is gone";
    EXPECT_EQ(testsupport::Rms(deck.mixer.movies.Render(512)[1]), 0.0);

    env.PlayStutterMovie(kDeck);
    env.RemoveStutterMovie(kDeck);
    EXPECT_EQ(deck.Player().Movie(), nullptr);
    EXPECT_EQ(testsupport::Rms(deck.mixer.movies.Render(512)[1]), 0.0);
    // Without a loop both do nothing.
    env.RemoveStutterMovie(kDeck);
    env.PlayStutterMovie(kDeck);
    EXPECT_EQ(deck.Player().Movie(), nullptr);
}

TEST(StutterLoop, NothingToRepeatMakesNoLoopAndDropsTheOldOne) {
    struct Case {
        const char* name;
        double length, position;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {Case{"loop length 0", 0, 5.0}, Case{"silence takes the whole loop", 0.25, -0.2},
                          Case{"negative loop length", -0.25, 5.0}, Case{"no position", 0.25, nan}}) {
        SCOPED_TRACE(c.name);
        StutteringDeck deck;
        deck.mixer.env.MakeStutterMovie(kDeck, 5.0);
        ASSERT_TRUE(deck.mixer.env.StutterMovieIsLoaded(kDeck));
        ModPrefs::PrefsStutterLengthOfStutterLoop = c.length;
        deck.mixer.env.MakeStutterMovie(kDeck, c.position);
        EXPECT_FALSE(deck.mixer.env.StutterMovieIsLoaded(kDeck));
        deck.mixer.env.PlayStutterMovie(kDeck);
        EXPECT_EQ(testsupport::Rms(deck.mixer.movies.Render(512)[1]), 0.0);
    }
}

TEST(StutterLoop, NeedsTheStutterPlayerAndTheTrackTheMasterPlayerShows) {
    {
        SavedOutputSettings saved;
        testsupport::FakeRack rack;
        rack.Remove(RackControls::StutterCDSoundPlayer, kDeck);
        AMB_Mode2or4 env(true);
        EXPECT_THROW(env.MakeStutterMovie(kDeck, 1.0), NilObjectException);
        EXPECT_THROW(env.StutterMovieIsLoaded(kDeck), NilObjectException);
        EXPECT_THROW(env.PlayStutterMovie(kDeck), NilObjectException);
        EXPECT_THROW(env.RemoveStutterMovie(kDeck), NilObjectException);
        EXPECT_THROW(env.StutterMovieIsLoaded(5), OutOfBoundsException);
    }
    ExternalMixer mixer(2);
    mixer.env.ConvertMovieHandlesToMovies(kDeck, mixer.movies.PatternMovie(44100), 0);
    EXPECT_THROW(mixer.env.MakeStutterMovie(kDeck, 0.5), NilObjectException) << "the master player is empty";
    EXPECT_FALSE(mixer.env.StutterMovieIsLoaded(kDeck));
}
