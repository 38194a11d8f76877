// The real PortAudio path through ALSA: a file PCM of our own configuration stands in for a
// sound card, so what the movies sent to each channel can be read back. Runs in its own
// executable: ALSA reads its configuration once per process.
#include "media/DataRef.h"
#include "media/MoviePlayback.h"
#include "media/MoviePlayer.h"
#include "media/Movies.h"
#include "platform/audio/AudioContext.h"
#include "platform/audio/DeviceRegistry.h"
#include "platform/audio/Status.h"
#include "support/AudioFixtures.h"
#include "support/TempDir.h"
#include "support/Tones.h"
#include "tasks/Task.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace audio = platform::audio;
namespace media = platform::media;
namespace status = platform::status;

namespace {

constexpr const char* kDeviceID = "alsa:quendaltest";

// A movie of a tone on the device of `context`, sounding on device channel `channel` only.
int32_t OpenTone(const std::filesystem::path& file, double frequency, int32_t context, uint32_t channel) {
    testsupport::WriteToneWav(file, 44100, {frequency}, 2.0, 0.5);
    media::DataRef ref;
    EXPECT_EQ(media::DataRefFromURL(testsupport::FileURL(file), &ref), 0);
    media::NewMovieProperties properties;
    properties.dataRef = ref;
    properties.audioContext = context;
    int32_t movie = 0;
    EXPECT_EQ(media::NewMovieFromProperties(properties, &movie), 0);
    media::ChannelLayout layout;
    layout.descriptions.resize(2);
    layout.descriptions[channel].label = media::kLabelMono;
    EXPECT_EQ(media::SetMovieDeviceChannelLayout(movie, layout), 0);
    return movie;
}

// The capture file: interleaved 32-bit float stereo, one vector per channel.
std::vector<std::vector<float>> ReadStereoFloat(const std::filesystem::path& file) {
    const std::string bytes = testsupport::ReadBytes(file);
    std::vector<std::vector<float>> channels(2);
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8)
        for (size_t c = 0; c < 2; ++c) {
            float sample = 0;
            std::memcpy(&sample, bytes.data() + at + 4 * c, 4);
            channels[c].push_back(sample);
        }
    return channels;
}

class PortAudioOutput : public ::testing::Test {
protected:
    void SetUp() override {
        capture_ = home_.path() / "capture.raw";
        // A stereo float device whose samples land in a file; the null PCM paces nothing.
        std::ofstream(home_.path() / ".asoundrc")
            << "pcm.quendalfile {\n"
               "  type file\n"
               "  slave.pcm \"null\"\n"
               "  file \""
            << capture_.string()
            << "\"\n"
               "  format \"raw\"\n"
               "}\n"
               "pcm.quendaltest {\n"
               "  type plug\n"
               "  slave { pcm \"quendalfile\" format FLOAT_LE channels 2 "
               "rate 44100 }\n"
               "}\n"
               // The same, with a description for the device lists.
               "pcm.quendalcue {\n"
               "  type plug\n"
               "  slave.pcm \"quendaltest\"\n"
               "  hint { show on description \"Quendal Cue\" }\n"
               "}\n"
               // A helper whose hint hides it from device lists, and one hidden by a value
               // of the configuration: neither is listed.
               "pcm.quendalhidden {\n"
               "  type plug\n"
               "  slave.pcm \"quendaltest\"\n"
               "  hint { show off description \"Quendal Hidden\" }\n"
               "}\n"
               "quendal.listed off\n"
               "pcm.quendalreferred {\n"
               "  type plug\n"
               "  slave.pcm \"quendaltest\"\n"
               "  hint.show { @func refer name quendal.listed }\n"
               "}\n"
               // A device whose samples go down a pipe to a command, which notes its nice value.
               "pcm.quendalpipe {\n"
               "  type plug\n"
               "  slave {\n"
               "    pcm { type file slave.pcm \"null\" format \"raw\" file \"|"
            << (home_.path() / "nice.sh").string() << " " << niceFile().string()
            << "\" }\n"
               "    format FLOAT_LE channels 2 rate 44100\n"
               "  }\n"
               "}\n";
        std::ofstream(home_.path() / "nice.sh")
            << "#!/bin/sh\nps -o ni= -p $$ > \"$1\"\nexec cat > /dev/null\n";
        std::filesystem::permissions(home_.path() / "nice.sh", std::filesystem::perms::owner_all);
        setenv("HOME", home_.path().c_str(), 1);
        ASSERT_EQ(audio::DeviceRegistry::ScanSoundSystemDevices(), 0);
        if (audio::DeviceRegistry::FindDevice(kDeviceID, &device_) != 0) {
            if (!std::filesystem::exists("/usr/share/alsa/alsa.conf"))
                GTEST_SKIP() << "ALSA is not installed: no alsa.conf";
            FAIL() << "PortAudio did not list the test PCM";
        }
    }

    std::filesystem::path niceFile() const { return home_.path() / "nice.txt"; }

    testsupport::TempDir home_;
    std::filesystem::path capture_;
    audio::AudioDevice device_;
};

TEST_F(PortAudioOutput, ListsTheSoundSystemsDevicesWithStableIDs) {
    EXPECT_EQ(device_.kind, audio::DeviceKind::PortAudio);
    EXPECT_EQ(device_.name, "quendaltest") << "without a description: the PCM's name";
    audio::AudioDevice described;
    ASSERT_EQ(audio::DeviceRegistry::FindDevice("alsa:quendalcue", &described), 0);
    EXPECT_EQ(described.name, "Quendal Cue") << "the description ALSA gives it";
    for (const char* hidden : {"alsa:quendalhidden", "alsa:quendalreferred"}) {
        audio::AudioDevice device;
        EXPECT_NE(audio::DeviceRegistry::FindDevice(hidden, &device), 0)
            << hidden << " is listed as " << device.name;
    }
    EXPECT_EQ(device_.outputChannels, 2) << "a plug PCM takes any count: it is a stereo output";
    EXPECT_EQ(audio::DeviceRegistry::DefaultDevice().kind, audio::DeviceKind::PortAudio)
        << "a real device takes the null device's place as the default";
    ASSERT_EQ(audio::DeviceRegistry::ScanSoundSystemDevices(), 0);
    audio::AudioDevice again;
    ASSERT_EQ(audio::DeviceRegistry::FindDevice(kDeviceID, &again), 0);
    EXPECT_EQ(again.id, device_.id) << "the registry ID stays across scans";
}

TEST_F(PortAudioOutput, MoviesSoundOnTheChannelsTheirLabelsNameThroughTheBackend) {
    int32_t context = 0;
    ASSERT_EQ(audio::AudioContextCreateForDevice(kDeviceID, &context), 0);
    const int32_t low = OpenTone(home_.path() / "low.wav", 300, context, 1);    // right
    const int32_t high = OpenTone(home_.path() / "high.wav", 1200, context, 0); // left
    audio::AudioContextRelease(context);
    EXPECT_EQ(audio::DeviceRegistry::ScanSoundSystemDevices(), status::kAudioDeviceBusy);
    ASSERT_EQ(media::StartMovie(low), 0);
    ASSERT_EQ(media::StartMovie(high), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(media::DisposeMovie(low), 0);
    ASSERT_EQ(media::DisposeMovie(high), 0); // the last user closes the stream and the file

    const auto captured = ReadStereoFloat(capture_);
    ASSERT_GT(captured[0].size(), 4096u);
    EXPECT_NEAR(testsupport::ToneFrequency(captured[0], 44100), 1200, 5);
    EXPECT_NEAR(testsupport::ToneFrequency(captured[1], 44100), 300, 5);
    // The stream ran before the movies started and after they ended: full scale is the tone's peak.
    for (const auto& channel : captured)
        EXPECT_NEAR(*std::max_element(channel.begin(), channel.end()), 0.5f, 0.01f);
}

TEST_F(PortAudioOutput, ADeviceOpenedFromAWeightedTaskStartsWhatServesItAtTheProgramsShare) {
    // A load opens its deck's movies from a task at the lowest weight. What opening the device
    // starts (a sound server's plug-in threads, here a pipe's command) must keep the program's
    // share: at the load's, a busy machine starves it and the device falls silent or late.
    int32_t context = 0;
    ASSERT_EQ(audio::AudioContextCreateForDevice("alsa:quendalpipe", &context), 0);
    int32_t movie = 0;
    platform::tasks::Task load;
    ASSERT_EQ(load.start(
                  [&] {
                      platform::tasks::SetCurrentTaskWeight(1);
                      movie = OpenTone(home_.path() / "tone.wav", 440, context, 0);
                      return int32_t(0);
                  },
                  0),
              0);
    load.join();
    audio::AudioContextRelease(context);
    std::string nice;
    for (int wait = 0; wait < 500 && nice.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        nice = testsupport::ReadBytes(niceFile());
    }
    ASSERT_EQ(media::DisposeMovie(movie), 0);
    ASSERT_FALSE(nice.empty()) << "the pipe's command did not run";
    EXPECT_EQ(std::stoi(nice), getpriority(PRIO_PROCESS, id_t(gettid())));
}

} // namespace
