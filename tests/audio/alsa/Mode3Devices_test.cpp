// Mode 3 with the live mix on one sound card and the headphones on another: each deck's master
// movie plays on the master card's pair, its cue movie and stutter loop on the cue card's.
#include "audio/ModOutputs.h"
#include "audio/MovieReadBack.h"
#include "audio/SavedOutputSettings.h"
#include "audio/alsa/TwoCards.h"
#include "audio/environment/AMB_Mode3.h"
#include "core/ModalRecorder.h"
#include "media/MoviePlayback.h"
#include "prefs/ModPrefs.h"
#include "support/qt/FakeRack.h"

#include <vector>

using moviereadback::DeviceOf;

namespace {

using Mode3Devices = TwoCards;

// Gives one label per description in the layout's order, so comparing the whole list checks the
// number of channels as well as their order.
std::vector<uint32_t> LabelsOf(int32_t movie) {
    platform::media::ChannelLayout layout;
    platform::media::GetMovieDeviceChannelLayout(movie, &layout);
    std::vector<uint32_t> labels;
    for (const auto& description : layout.descriptions)
        labels.push_back(description.label);
    return labels;
}

TEST_F(Mode3Devices, MasterAndCuePlayOnTheirOwnCards) {
    // Copies the output mode and stutter preferences as it is made, so it must stand before the
    // assignments to them. Declared first, it is destroyed last, after the environment that reads
    // those settings.
    SavedOutputSettings saved;
    ModPrefs::PrefsStutterLengthOfStutterLoop = 0.25;
    ModPrefs::PrefsStutterOffsetFromActualTrackPosition = 0.15;
    ModOutputs::OutputMode = 3;
    ModOutputs::Mode3MasterOutputDeviceUniqueID = kCardA;
    ModOutputs::Mode3MasterOutputChannel = 0;
    ModOutputs::Mode3CueOutputDeviceUniqueID = kCardB;
    ModOutputs::Mode3CueOutputChannel = 0;
    testsupport::FakeRack rack;
    ModalRecorder boxes;
    AMB_Mode3 env(true);
    // Core Audio's labels for left and right. With channel setting 0 on a two-channel card, each
    // movie must fill the card's only pair.
    const std::vector<uint32_t> pair{1, 2};
    for (int deck = 1; deck <= 4; ++deck) {
        SCOPED_TRACE(testing::Message() << "deck " << deck);
        // The second argument picks the role: 1 asks for the deck's master device, 2 for its cue
        // device.
        EXPECT_EQ(env.GetAudioDeviceID(deck, 1), cardA);
        EXPECT_EQ(env.GetAudioDeviceID(deck, 2), cardB);
        const std::string name = "deck" + std::to_string(deck);
        // The tracks are made on the devices the environment names, not on the constants, so a
        // wrong answer would also show in the movies' devices below. Deck and role are both in the
        // name because the tracks share one folder, and equal names would mean one file.
        env.ConvertMovieHandlesToMovies(deck, TrackOn(env.GetAudioDeviceUniqueID(deck, 1), name + "master"),
                                        TrackOn(env.GetAudioDeviceUniqueID(deck, 2), name + "cue"));
        env.MasterMoviePlayers[size_t(deck)]->SetMovie(env.MasterMovies[size_t(deck)]);
        env.SlaveMoviePlayers[size_t(deck)]->SetMovie(env.SlaveMovies[size_t(deck)]);
        env.SetChannelOutput(deck);
        env.MakeStutterMovie(deck, 0.5);
        const int32_t master = env.MasterMovies[size_t(deck)]->Handle();
        const int32_t cue = env.SlaveMovies[size_t(deck)]->Handle();
        // An assertion, not an expectation, because the next line goes through the loop's movie
        // pointer.
        ASSERT_TRUE(env.StutterMovieIsLoaded(deck));
        const int32_t loop = env.StutterMoviePlayers[size_t(deck)]->Movie()->Handle();
        EXPECT_EQ(DeviceOf(master), kCardA);
        EXPECT_EQ(DeviceOf(cue), kCardB);
        // The loop is made from a deck that has movies on both cards, and it must land on the cue
        // card, not the master's.
        EXPECT_EQ(DeviceOf(loop), kCardB);
        EXPECT_EQ(LabelsOf(master), pair);
        EXPECT_EQ(LabelsOf(cue), pair);
        EXPECT_EQ(LabelsOf(loop), pair);
    }
    // Any message box raised for any of the four decks fails the test, and its text is printed.
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Messages().join(", ").toStdString();
}

} // namespace
