/*
 * Sets up two distinct sound cards without hardware and makes tone movies on them. SetUp points
 * ALSA at a configuration of its own, has the registry scan the devices and looks up both cards'
 * IDs; TrackOn then relies on those cards being listed.
 */
#include "audio/alsa/TwoCards.h"

#include "audio/ModCoreAudioExtensions.h"
#include "media/DataRef.h"
#include "media/Movies.h"
#include "platform/audio/AudioContext.h"
#include "platform/audio/DeviceRegistry.h"
#include "support/AudioFixtures.h"
#include "support/Tones.h"

#include <cstdlib>
#include <filesystem>

namespace audio = platform::audio;
namespace media = platform::media;

namespace {

constexpr const char* kConfiguration =
    "pcm.quendalsilence { type null }\n"
    "pcm.quendalcarda { type plug slave { pcm \"quendalsilence\" channels 2 "
    "rate 44100 } }\n"
    "pcm.quendalcardb { type plug slave { pcm \"quendalsilence\" channels 2 "
    "rate 44100 } }\n"
    "pcm.default { type plug slave { pcm \"quendalsilence\" channels 2 "
    "rate 44100 } }\n";

} // namespace

// These IDs are "alsa:" followed by the PCM names in kConfiguration, so a renamed PCM needs the
// same change here.
const QString TwoCards::kCardA = QStringLiteral("alsa:quendalcarda");
const QString TwoCards::kCardB = QStringLiteral("alsa:quendalcardb");

void TwoCards::SetUp() {
    const auto configuration = folder.write("asound.conf", kConfiguration);
    // Both variables must be set before the scan, which is when the devices are probed. The second
    // keeps the JACK library from starting a server.
    setenv("ALSA_CONFIG_PATH", configuration.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    ASSERT_EQ(audio::DeviceRegistry::ScanSoundSystemDevices(), 0);
    cardA = ModCoreAudioExtensions::GetAudioDeviceIDFromUniqueID(kCardA);
    cardB = ModCoreAudioExtensions::GetAudioDeviceIDFromUniqueID(kCardB);
    // An ID of 0 means the card was not found. That is excused only where ALSA's own alsa.conf is
    // absent; otherwise the scan itself has failed the test.
    if (cardA == 0) {
        if (!std::filesystem::exists("/usr/share/alsa/alsa.conf"))
            GTEST_SKIP() << "ALSA is not installed: no alsa.conf";
        FAIL() << "PortAudio did not list the test's cards";
    }
    ASSERT_GT(cardB, 0);
    ASSERT_NE(cardA, cardB);
}

// The name must be unique within a test, since a second track of the same name would write to the
// same file.
int32_t TwoCards::TrackOn(const QString& device, const std::string& name) {
    const std::filesystem::path file = folder.path() / (name + ".wav");
    testsupport::WriteToneWav(file, 44100, {440}, 1.0, 0.5);
    media::NewMovieProperties properties;
    EXPECT_EQ(media::DataRefFromURL(testsupport::FileURL(file), &properties.dataRef.emplace()), 0);
    EXPECT_EQ(audio::AudioContextCreateForDevice(device.toStdString(), &properties.audioContext), 0);
    int32_t movie = 0;
    EXPECT_EQ(media::NewMovieFromProperties(properties, &movie), 0);
    audio::AudioContextRelease(properties.audioContext);
    return movie;
}
