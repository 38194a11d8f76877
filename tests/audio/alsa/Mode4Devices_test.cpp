// Mode 4 with its decks on two sound cards: two ALSA PCMs of the test's own configuration,
// listed through PortAudio. Each deck's movie, made where the environment tells the song
// loader, and its stutter loop play on the device the deck's setting names.
#include "audio/AudioContext.h"
#include "audio/DeviceRegistry.h"
#include "audio/ModCoreAudioExtensions.h"
#include "audio/ModOutputs.h"
#include "audio/MovieReadBack.h"
#include "audio/SavedOutputSettings.h"
#include "audio/environment/AMB_Mode2or4.h"
#include "core/ModPrefs.h"
#include "core/ModalRecorder.h"
#include "media/DataRef.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "support/AudioFixtures.h"
#include "support/TempDir.h"
#include "support/Tones.h"
#include "support/qt/FakeRack.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace audio = platform::audio;
namespace media = platform::media;
using moviereadback::DeviceOf;

namespace {

// Two stereo cards over a PCM that discards what it is given.
constexpr const char* kConfiguration =
    "pcm.quendalsilence { type null }\n"
    "pcm.quendalcarda { type plug slave { pcm \"quendalsilence\" channels 2 "
    "rate 44100 } }\n"
    "pcm.quendalcardb { type plug slave { pcm \"quendalsilence\" channels 2 "
    "rate 44100 } }\n"
    "pcm.default { type plug slave { pcm \"quendalsilence\" channels 2 "
    "rate 44100 } }\n";
const QString kCardA = QStringLiteral("alsa:quendalcarda");
const QString kCardB = QStringLiteral("alsa:quendalcardb");

// A tone movie on the device, as the song loader opens a track.
int32_t TrackOn(const QString& device, const std::filesystem::path& file) {
    testsupport::WriteToneWav(file, 44100, {440}, 1.0, 0.5);
    media::NewMovieProperties properties;
    EXPECT_EQ(media::DataRefFromURL(testsupport::FileURL(file), &properties.dataRef.emplace()), 0);
    EXPECT_EQ(audio::AudioContextCreateForDevice(device.toStdString(), &properties.audioContext), 0);
    int32_t movie = 0;
    EXPECT_EQ(media::NewMovieFromProperties(properties, &movie), 0);
    audio::AudioContextRelease(properties.audioContext);
    return movie;
}

TEST(Mode4Devices, EachDecksMoviesPlayOnTheCardItsSettingNames) {
    testsupport::TempDir folder;
    const auto configuration = folder.write("asound.conf", kConfiguration);
    setenv("ALSA_CONFIG_PATH", configuration.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    ASSERT_EQ(audio::DeviceRegistry::ScanSoundSystemDevices(), 0);
    const int32_t cardA = ModCoreAudioExtensions::GetAudioDeviceIDFromUniqueID(kCardA);
    const int32_t cardB = ModCoreAudioExtensions::GetAudioDeviceIDFromUniqueID(kCardB);
    if (cardA == 0) {
        if (!std::filesystem::exists("/usr/share/alsa/alsa.conf"))
            GTEST_SKIP() << "ALSA is not installed: no alsa.conf";
        FAIL() << "PortAudio did not list the test's cards";
    }
    ASSERT_GT(cardB, 0);
    ASSERT_NE(cardA, cardB);

    SavedOutputSettings saved;
    ModPrefs::PrefsStutterLengthOfStutterLoop = 0.25;
    ModPrefs::PrefsStutterOffsetFromActualTrackPosition = 0.15;
    ModOutputs::OutputMode = 4;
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
        env.ConvertMovieHandlesToMovies(deck, TrackOn(named, folder.path() / ("deck" + std::to_string(deck))),
                                        0);
        env.MasterMoviePlayers[size_t(deck)]->SetMovie(env.MasterMovies[size_t(deck)]);
        env.SetChannelOutput(deck);
        env.MakeStutterMovie(deck, 0.5);
        EXPECT_EQ(DeviceOf(env.MasterMovies[size_t(deck)]->Handle()), card);
        ASSERT_TRUE(env.StutterMovieIsLoaded(deck));
        EXPECT_EQ(DeviceOf(env.StutterMoviePlayers[size_t(deck)]->Movie()->Handle()), card);
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Messages().join(", ").toStdString();
}

} // namespace
