// Files at every rate a DJ's collection holds, played through a movie on a device at 44.1 and at
// 48 kHz, at normal speed and at the tempo fader's top, judged by their spectrum as a studio's
// analyser would: each of the file's tones comes out at its level (exactly, for a file at the
// device's rate at normal speed), and nothing else in the band stands above -90 dBFS: no tone
// above the device's band folded back into it, no image of the conversion.
#include "MediaFixtures.h"
#include "PlaybackFixtures.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "platform/audio/DeviceRegistry.h"
#include "support/AudioFixtures.h"
#include "support/Spectrum.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

namespace media = platform::media;
namespace audio = platform::audio;
using namespace playbacktest;

namespace {

constexpr double kToneDB = -20; // each tone of the files: six of them stay within full scale
constexpr double kFileSeconds = 2.5;
constexpr double kSettleSeconds = 0.1; // judged from here on: past the start's edge
constexpr double kTopTempo = 1.10;
constexpr double kDeckNormal =
    65537.0 / 65536; // a deck at tempo 0 runs its movie one step fast     // the tempo fader's top: +10 %
constexpr double kAudibleHz = 20000; // tones up to here keep their level
constexpr double kBandHz = 21500;    // nothing else stands out up to here
constexpr double kOtherLimitDB = -90;
constexpr double kGuardHz = 30; // a tone's own lobe

struct Play {
    int fileRate;
    int deviceRate;
    double tempo;
    bool pitchLock;
    std::vector<double> tones; // Hz in the file
    // Where the play starts, in movie units of 1/600 s: 7 is 514.5 frames at 44.1 kHz, between
    // two frames, where a deck's cue point in seconds may fall.
    int64_t startUnits = 0;
};

std::string Name(const ::testing::TestParamInfo<Play>& info) {
    const Play& p = info.param;
    return std::to_string(p.fileRate) + "_on_" + std::to_string(p.deviceRate) +
           (p.tempo == 1.0           ? "_normal"
            : p.tempo == kDeckNormal ? "_deck_normal"
                                     : "_top") +
           (p.pitchLock ? "_locked" : "_free") + (p.startUnits != 0 ? "_between_frames" : "");
}

// Sets the virtual device's rate for the scope.
class DeviceRate {
public:
    explicit DeviceRate(int rate) { EXPECT_EQ(audio::DeviceRegistry::SetVirtualDeviceRate(rate), 0); }
    ~DeviceRate() { audio::DeviceRegistry::SetVirtualDeviceRate(kRate); }
};

std::filesystem::path TonesFile(const Play& p) {
    std::string name = "spectrum-" + std::to_string(p.fileRate);
    for (const double hz : p.tones)
        name += "-" + std::to_string(int(hz));
    const auto file = mediatest::TheFixtures().path(name + ".wav");
    const auto frames = size_t(kFileSeconds * p.fileRate);
    const double amplitude = std::pow(10.0, kToneDB / 20);
    std::vector<float> samples(2 * frames);
    for (size_t n = 0; n < frames; ++n) {
        double x = 0;
        for (const double hz : p.tones)
            x += amplitude * std::sin(2 * std::numbers::pi * hz * double(n) / p.fileRate);
        samples[2 * n] = samples[2 * n + 1] = float(x);
    }
    testsupport::WriteWavFloat(file, p.fileRate, 2, samples);
    return file;
}

class RateSpectrum : public ::testing::TestWithParam<Play> {};

TEST_P(RateSpectrum, TheFilesTonesComeOutAtTheirLevelAndNothingElseInTheBand) {
    const Play& p = GetParam();
    DeviceRate deviceRate(p.deviceRate);
    const auto file = TonesFile(p);
    Movie movie(file, true);
    if (p.startUnits != 0) {
        ASSERT_EQ(media::SetMovieTimeScale(movie, 600), 0);
        ASSERT_EQ(media::SetMovieTimeValue(movie, p.startUnits), 0);
    }
    ASSERT_EQ(media::SetMoviePitch(movie, p.pitchLock ? 0.0f : float(1200.0 * std::log2(p.tempo))), 0);
    ASSERT_EQ(media::SetMovieRate(movie, int32_t(std::lround(p.tempo * 65536))), 0);
    const double pitch = p.pitchLock ? 1.0 : std::lround(p.tempo * 65536) / 65536.0;
    const auto out = RenderInBuffers(int32_t(1.7 * p.deviceRate), 256);
    const testsupport::Spectrum spectrum(out[0], p.deviceRate, size_t(kSettleSeconds * p.deviceRate));
    // A file at the device's rate at normal speed plays untouched; any conversion within 1 dB.
    const bool untouched = p.fileRate == p.deviceRate && std::abs(p.tempo - 1) <= 1.0 / 65536;
    const double tolerance = untouched ? 0.01 : 1.0;
    std::vector<double> heard;
    for (const double hz : p.tones) {
        const double played = hz * pitch;
        if (played > kAudibleHz * 1.001) // a deck at normal speed plays 15 ppm fast
            continue;
        heard.push_back(played);
        EXPECT_NEAR(spectrum.toneDB(played), kToneDB, tolerance) << "the tone of " << hz << " Hz";
    }
    const auto other = spectrum.strongestOther(20, kBandHz, heard, kGuardHz);
    EXPECT_LT(other.db, kOtherLimitDB) << "at " << other.hz << " Hz";
}

// Tones at 1 kHz and near the top of each file's band (the converter keeps 91 % of a file's band
// below the device's rate: 14 kHz of a 32 kHz file), and past the device's band where the file has
// room: each of those must be filtered out, not folded back.
INSTANTIATE_TEST_SUITE_P(
    MoviePlayback, RateSpectrum,
    ::testing::Values(Play{22050, 44100, 1.0, false, {1000, 10000}},
                      Play{32000, 44100, 1.0, false, {1000, 14000}},
                      Play{44100, 44100, 1.0, false, {125, 1000, 5000, 10000, 16000, 20000}},
                      Play{44100, 44100, 1.0, true, {125, 1000, 5000, 10000, 16000, 20000}},
                      Play{44100, 44100, kDeckNormal, false, {125, 1000, 5000, 10000, 16000, 20000}},
                      Play{44100, 44100, kDeckNormal, true, {125, 1000, 5000, 10000, 16000, 20000}},
                      Play{44100, 44100, 1.0, false, {125, 1000, 5000, 10000, 16000, 20000}, 7},
                      Play{44100, 44100, 1.0, true, {125, 1000, 5000, 10000, 16000, 20000}, 7},
                      Play{44100, 44100, kTopTempo, false, {1000, 15000, 18000, 20000}},
                      Play{48000, 44100, 1.0, false, {1000, 20000, 23000}},
                      Play{48000, 44100, kTopTempo, false, {1000, 18000, 23000}},
                      Play{88200, 44100, 1.0, false, {1000, 20000, 30000}},
                      Play{96000, 44100, 1.0, false, {1000, 20000, 30000}},
                      Play{96000, 44100, 1.0, true, {1000, 20000, 30000}},
                      Play{176400, 44100, 1.0, false, {1000, 20000, 60000}},
                      Play{192000, 44100, 1.0, false, {1000, 20000, 30000, 60000}},
                      Play{44100, 48000, 1.0, false, {1000, 20000}},
                      Play{44100, 48000, kTopTempo, false, {1000, 18000, 20000}},
                      Play{48000, 48000, 1.0, false, {1000, 20000, 23000}},
                      Play{96000, 48000, 1.0, false, {1000, 20000, 30000}},
                      Play{192000, 48000, kTopTempo, false, {1000, 18000, 30000}}),
    Name);

} // namespace
