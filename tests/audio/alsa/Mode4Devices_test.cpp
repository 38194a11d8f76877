// Mode 4 with its decks on two sound cards: each deck's movie, made where the environment
// tells the song loader, and its stutter loop play on the device the deck's setting names.
#include "audio/ModOutputs.h"
#include "audio/MovieReadBack.h"
#include "audio/SavedOutputSettings.h"
#include "audio/alsa/TwoCards.h"
#include "audio/environment/AMB_Mode2or4.h"
#include "core/ModalRecorder.h"
#include "prefs/ModPrefs.h"
#include "support/qt/FakeRack.h"

using moviereadback::DeviceOf;

namespace {

using Mode4Devices = TwoCards;

TEST_F(Mode4Devices, EachDecksMoviesPlayOnTheCardItsSettingNames) {
    // Holds the former mode, the Mode 4 devices and channels and the stutter preferences, which is
    // all this test changes, and puts them back after env is gone.
    SavedOutputSettings saved;
    ModPrefs::PrefsStutterLengthOfStutterLoop = 0.25;
    ModPrefs::PrefsStutterOffsetFromActualTrackPosition = 0.15;
    ModOutputs::OutputMode = 4;
    // Decks count from 1, so entry 0 is a filler. Odd decks get card A and even decks card B,
    // which makes neighbouring decks differ and exposes an index that is off by one.
    ModOutputs::Mode4CDPlayerOutputDeviceUniqueID = {QString(), kCardA, kCardB, kCardA, kCardB};
    ModOutputs::Mode4CDPlayerOutputChannel = {0, 0, 0, 0, 0};
    testsupport::FakeRack rack;
    ModalRecorder boxes;
    AMB_Mode2or4 env(true);
    for (int deck = 1; deck <= 4; ++deck) {
        SCOPED_TRACE(testing::Message() << "deck " << deck);
        const QString card = deck % 2 == 1 ? kCardA : kCardB;
        EXPECT_EQ(env.GetAudioDeviceID(deck, 1), deck % 2 == 1 ? cardA : cardB);
        const QString named = env.GetAudioDeviceUniqueID(deck, 1);
        EXPECT_EQ(named, card);
        // Just a master track is made here; 0 is passed in the place of the cue movie's handle.
        env.ConvertMovieHandlesToMovies(deck, TrackOn(named, "deck" + std::to_string(deck)), 0);
        env.MasterMoviePlayers[size_t(deck)]->SetMovie(env.MasterMovies[size_t(deck)]);
        env.SetChannelOutput(deck);
        env.MakeStutterMovie(deck, 0.5);
        EXPECT_EQ(DeviceOf(env.MasterMovies[size_t(deck)]->Handle()), card);
        ASSERT_TRUE(env.StutterMovieIsLoaded(deck));
        // Mode 4 has one device per deck, so the loop must share the card of the deck's movie,
        // where Mode 3 sends it to the cue card.
        EXPECT_EQ(DeviceOf(env.StutterMoviePlayers[size_t(deck)]->Movie()->Handle()), card);
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Messages().join(", ").toStdString();
}

} // namespace
