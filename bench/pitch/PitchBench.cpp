// Pitch-kept playback of a held tone, against Rubber Band's own command-line tool (`rubberband`,
// its default options) on the same file and ratio, run in this run:
//   pitch  = the frequency a held 441 Hz tone plays at with its pitch kept, at every tempo of a
//            deck's range (0.90 to 1.10 in steps of 0.01), against the source's (target: within
//            0.1 %, under 2 cents);
//   phase  = jumps a second in the tone's phase (a turn of more than 45 degrees from one 5.8 ms
//            hop to the next, beyond the tone's own) at tempo 0.9 and 1.1 (target: no more than
//            the tool's);
//   level  = how far the tone falls, at its lowest, below its level in the source, in dB, at the
//            same tempos (target: no further than the tool's, within 0.5 dB);
//   rate   = the processor time a pitch-kept deck at tempo 1.05 takes to play a 192 kHz file /
//            the same for a 44.1 kHz file (target <= 1.5: the stretch works at the device's rate
//            whatever the file's, only the decode and the conversion to the device's rate grow),
//            the median of the rounds' ratios with its noise margin;
//   convert = the processor time a deck without pitch lock at tempo 1.06 takes to play a 48 kHz
//            file on the 44.1 kHz device (the file's rate and the tempo converted, band-limited,
//            in one step) / the same for a pitch-kept deck playing a 44.1 kHz file (the
//            stretcher's cost, the heaviest a deck pays) (target <= 0.5), as the rate figure.
// Played as a deck plays a track: a pitch-kept movie on the virtual device, at the render
// quality of each pitch-lock preference, rendered in 256-frame buffers. Exits with 1 when a
// figure misses its target, with 2 when the tool cannot be run. Build it without sanitizers.
#include "../beattracker/WavReader.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "platform/audio/DeviceOutputs.h"
#include "platform/audio/DeviceRegistry.h"
#include "support/AudioFixtures.h"
#include "support/DeckMovies.h"
#include "support/Medians.h"
#include "support/TempDir.h"
#include "support/Tones.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

namespace audio = platform::audio;
namespace media = platform::media;

namespace {

constexpr int kRate = 44100;
constexpr int kBuffer = 256;
constexpr double kTone = 441;      // Hz
constexpr double kAmplitude = 0.5; // the source's tone, full scale 1
constexpr double kSeconds = 8;     // of the source
constexpr double kSettle = 0.5;    // seconds left out at either end of what is measured
constexpr int kWindow = 1024;      // frames of one look at the tone
constexpr int kHop = 256;          // frames between looks
constexpr double kJump = M_PI / 4; // a phase turn larger than this between looks is a jump
constexpr double kPitchTarget = 0.001;
constexpr double kLevelMargin = 0.5; // dB
constexpr int kHighRate = 192000;
constexpr double kRateTempo = 1.05;
constexpr double kRateSeconds = 8; // played of each file per round
constexpr int kRateRounds = 7;
constexpr double kRateCostTarget = 1.5;
constexpr int kConvertedRate = 48000;
constexpr double kConvertTempo = 1.06;
constexpr double kConvertCostTarget = 0.5;
// The render quality of each pitch-lock preference (1 to 5), as a loaded track gets it.
constexpr uint32_t kQualities[] = {media::kRenderQualityMin, media::kRenderQualityLow,
                                   media::kRenderQualityMedium, media::kRenderQualityHigh,
                                   media::kRenderQualityMax};

struct Tone {
    double jumpsPerSecond = 0;
    double lossDB = 0;
};

// The tone at kTone in `x`, look by look: its level falls and its phase jumps.
Tone Measure(const std::vector<float>& x) {
    std::vector<std::complex<double>> kernel(kWindow);
    double windowSum = 0;
    for (int n = 0; n < kWindow; ++n) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * n / kWindow);
        kernel[size_t(n)] = std::polar(w, -2 * M_PI * kTone * n / kRate);
        windowSum += w;
    }
    const auto skip = size_t(kSettle * kRate);
    double lowest = 1e9, previousPhase = 0;
    int jumps = 0, looks = 0;
    for (size_t start = skip; start + kWindow + skip <= x.size(); start += kHop, ++looks) {
        std::complex<double> sum = 0;
        for (size_t n = 0; n < size_t(kWindow); ++n)
            sum += double(x[start + n]) * kernel[n];
        lowest = std::min(lowest, 2 * std::abs(sum) / windowSum);
        // The phase against the tone's own advance since the source's start.
        const double phase = std::arg(sum * std::polar(1.0, -2 * M_PI * kTone * double(start) / kRate));
        if (looks > 0 && std::abs(std::remainder(phase - previousPhase, 2 * M_PI)) > kJump)
            ++jumps;
        previousPhase = phase;
    }
    const double seconds = double(looks) * kHop / kRate;
    return {looks > 0 ? jumps / seconds : 1e9,
            std::max(0.0, 20 * std::log10(kAmplitude / std::max(lowest, 1e-9)))};
}

// The tone played by the engine at `tempo` with its pitch kept: `seconds` of the left channel.
std::vector<float> PlayKept(const std::string& file, uint32_t quality, double tempo, double seconds) {
    media::SetStartRenderQuality(quality);
    const int32_t movie =
        testsupport::OpenDeckMovie(audio::DeviceRegistry::kVirtualDeviceUniqueID, file, true);
    media::SetMovieRenderQuality(movie, quality);
    media::SetMoviePreferredRate(movie, int32_t(std::lround(tempo * 65536)));
    media::PrerollMovie(movie, 0, int32_t(std::lround(tempo * 65536)));
    media::StartMovie(movie);
    std::vector<float> left(kBuffer), right(kBuffer), out;
    float* planes[] = {left.data(), right.data()};
    for (int b = 0; b < int(seconds * kRate / kBuffer); ++b) {
        audio::DeviceOutputs::RenderVirtualDevice(kBuffer, 2, planes);
        out.insert(out.end(), left.begin(), left.end());
    }
    media::DisposeMovie(movie);
    return out;
}

// Processor seconds to play `kRateSeconds` of the file on a deck at `tempo`, its pitch kept or,
// as a deck without pitch lock sets it, following the tempo; the decode worker's included, the
// movie's opening (its stretchers are made there) left out.
double PlayCost(const std::string& file, double tempo, bool pitchKept) {
    media::SetStartRenderQuality(media::kRenderQualityMedium);
    const int32_t movie =
        testsupport::OpenDeckMovie(audio::DeviceRegistry::kVirtualDeviceUniqueID, file, true);
    const auto rate = int32_t(std::lround(tempo * 65536));
    if (!pitchKept)
        media::SetMoviePitch(movie, float(1200 * std::log2(tempo)));
    media::SetMoviePreferredRate(movie, rate);
    media::PrerollMovie(movie, 0, rate);
    media::StartMovie(movie);
    std::vector<float> left(kBuffer), right(kBuffer);
    float* planes[] = {left.data(), right.data()};
    const double seconds = testsupport::ProcessorSeconds([&] {
        for (int b = 0; b < int(kRateSeconds * kRate / kBuffer); ++b)
            audio::DeviceOutputs::RenderVirtualDevice(kBuffer, 2, planes);
    });
    media::DisposeMovie(movie);
    return seconds;
}

// The tool's default on the file at `tempo`: the left channel, or nothing when it did not run.
std::vector<float> ToolStretch(const testsupport::TempDir& dir, const std::string& file, double tempo) {
    const std::string out = (dir.path() / "tool.wav").string();
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.6f", tempo);
    bench::Audio audio;
    std::string error;
    if (!testsupport::RunProgram({"rubberband", "-q", "-T", ratio, file, out}) ||
        !bench::ReadWav(out, audio, error) || audio.channels.empty())
        return {};
    return audio.channels[0];
}

} // namespace

int main() {
    testsupport::TempDir dir;
    const std::string file = (dir.path() / "tone.wav").string();
    testsupport::WriteToneWav(file, kRate, {kTone, kTone}, kSeconds, kAmplitude);
    bool ok = true;

    // The cost of a file's rate, before the tool is needed.
    const std::string high = (dir.path() / "tone-192k.wav").string(),
                      low = (dir.path() / "tone-44k.wav").string();
    testsupport::WriteToneWav(high, kHighRate, {kTone, kTone}, kRateSeconds * kRateTempo + 1, kAmplitude);
    testsupport::WriteToneWav(low, kRate, {kTone, kTone}, kRateSeconds * kRateTempo + 1, kAmplitude);
    const auto costs = testsupport::InTurns(kRateRounds, {[&] { return PlayCost(high, kRateTempo, true); },
                                                          [&] { return PlayCost(low, kRateTempo, true); }});
    const testsupport::Figure cost = testsupport::RatioFigure(costs[0], costs[1]);
    std::printf("rate: a 192 kHz file costs %.2f times a 44.1 kHz one (+/- %.2f; %.3f s against %.3f s of "
                "processor for %.0f s played; target <= %.1f): %s\n",
                cost.median, cost.noise, testsupport::Median(costs[0]), testsupport::Median(costs[1]),
                kRateSeconds, kRateCostTarget, cost.verdict(kRateCostTarget));
    ok = cost.met(kRateCostTarget);

    const std::string converted = (dir.path() / "tone-48k.wav").string();
    testsupport::WriteToneWav(converted, kConvertedRate, {kTone, kTone}, kRateSeconds * kConvertTempo + 1,
                              kAmplitude);
    const auto converting =
        testsupport::InTurns(kRateRounds, {[&] { return PlayCost(converted, kConvertTempo, false); },
                                           [&] { return PlayCost(low, kConvertTempo, true); }});
    const testsupport::Figure convert = testsupport::RatioFigure(converting[0], converting[1]);
    std::printf("convert: a 48 kHz file without pitch lock at +6 %% costs %.2f times a pitch-kept 44.1 kHz "
                "one (+/- %.2f; %.3f s against %.3f s of processor for %.0f s played; target <= %.1f): %s\n",
                convert.median, convert.noise, testsupport::Median(converting[0]),
                testsupport::Median(converting[1]), kRateSeconds, kConvertCostTarget,
                convert.verdict(kConvertCostTarget));
    ok = convert.met(kConvertCostTarget) && ok;

    // The tool, once per tempo measured for phase and level.
    const double tempos[] = {0.9, 1.1};
    Tone tool[2];
    for (int t = 0; t < 2; ++t) {
        const auto stretched = ToolStretch(dir, file, tempos[t]);
        if (stretched.empty()) {
            std::printf("the rubberband tool did not run (Debian package rubberband-cli)\n");
            return 2;
        }
        tool[t] = Measure(stretched);
    }

    for (size_t level = 0; level < std::size(kQualities); ++level) {
        const uint32_t quality = kQualities[level];
        // Pitch at every tempo of the range, the worst.
        double worst = 0, worstTempo = 1;
        for (int step = -10; step <= 10; ++step) {
            const double tempo = 1 + step / 100.0;
            const auto played = PlayKept(file, quality, tempo, 3.0);
            const double heard = testsupport::ToneFrequency(played, kRate, size_t(kSettle * kRate));
            if (std::abs(heard / kTone - 1) >= std::abs(worst)) {
                worst = heard / kTone - 1;
                worstTempo = tempo;
            }
        }
        const bool pitchOk = std::abs(worst) <= kPitchTarget;
        std::printf(
            "quality 0x%02X (pitch-lock preference %zu): pitch off by %+.3f %% (%+.1f cents) at worst, at "
            "tempo %.2f (target within %.1f %%)%s\n",
            quality, level + 1, 100 * worst, 1200 * std::log2(1 + worst), worstTempo, 100 * kPitchTarget,
            pitchOk ? "" : "  MISSED");
        ok = ok && pitchOk;
        for (int t = 0; t < 2; ++t) {
            const Tone kept = Measure(PlayKept(file, quality, tempos[t], kSeconds / tempos[t]));
            const bool toneOk =
                kept.jumpsPerSecond <= tool[t].jumpsPerSecond && kept.lossDB <= tool[t].lossDB + kLevelMargin;
            std::printf(
                "  tempo %.2f: %.1f phase jumps a second (the rubberband tool %.1f), the tone falls %.1f dB "
                "at its lowest (the tool %.1f)%s\n",
                tempos[t], kept.jumpsPerSecond, tool[t].jumpsPerSecond, kept.lossDB, tool[t].lossDB,
                toneOk ? "" : "  MISSED");
            ok = ok && toneOk;
        }
    }
    return ok ? 0 : 1;
}
