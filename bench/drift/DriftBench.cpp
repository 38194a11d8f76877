// A master movie on one device and its cue movie, slaved to it, on a second device whose clock
// runs 200 parts per million fast or slow, simulated in a run of kSeconds of sound: each device
// renders its next buffer when its own clock reaches it (a little late at times, as a thread
// woken by a card is), the master's device in buffers of one period or in bursts of several
// (as a sound server's or a file plug-in's ALSA device asks). Prints, for plain and pitch-kept
// playback:
//   worst deviation = the most the cue's position strayed from where the master's clock says it
//                     should be, in ms, once settled (target <= 10), and in the first seconds;
//   holes           = runs of exact digital silence of 0.2 ms or more in the cue device's output
//                     (target 0: the material has none);
//   jumps           = passes where the cue's position moved by more than its tempo can take it
//                     (target 0: drift is absorbed by the tempo, never by a jump).
// Exits with 1 when a figure misses its target.
#include "media/EditList.h"
#include "media/MoviePlayer.h"
#include "media/PcmBuffer.h"
#include "platform/audio/DeviceMixer.h"
#include "platform/audio/DeviceOutputs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace audio = platform::audio;
namespace media = platform::media;

namespace {

constexpr double kRate = 44100;
constexpr int32_t kPeriod = 256;
constexpr double kSeconds = 240; // a slow drift turns the two devices' passes once round
constexpr double kTrackSeconds = kSeconds + 10;
constexpr int32_t kHoleFrames = 9; // 0.2 ms
// The cue joins the master where it estimates the master to be, from the master's last pass:
// a master whose device asks for several periods at once gives a rough estimate, which the
// cue's drift absorption then settles within a few seconds.
constexpr double kSettleSeconds = 5;
constexpr double kMaxDeviationMs = 10;
constexpr double kJumpFrames = 16; // far more than a 1 % catch-up moves in a period
constexpr double kLatenessSeconds = 0.003;
// A device ID the registry does not know: a device rendered on demand, whose stretchers work
// inline (the bench is one thread).
constexpr int32_t kUnregisteredDevice = 1 << 30;

// Two tones over a constant, never 0 (any frame of exact silence is a hole), stereo.
std::shared_ptr<const media::EditList> Material() {
    const auto frames = int32_t(kTrackSeconds * kRate);
    std::vector<std::vector<float>> planes(2, std::vector<float>(size_t(frames)));
    for (int32_t n = 0; n < frames; ++n) {
        const double t = n / kRate;
        planes[0][size_t(n)] =
            float(0.45 + 0.25 * std::sin(2 * M_PI * 220 * t) + 0.15 * std::sin(2 * M_PI * 1234.5 * t));
        planes[1][size_t(n)] = planes[0][size_t(n)];
    }
    auto pcm = std::make_shared<const media::PcmBuffer>(kRate, planes);
    return std::make_shared<const media::EditList>(
        std::vector<media::Segment>{media::Segment{frames, pcm, 0}});
}

struct Device {
    std::shared_ptr<audio::OpenDevice> open = std::make_shared<audio::OpenDevice>(
        kUnregisteredDevice, std::make_unique<audio::DeviceMixer>(2, kRate));
    double trueRate = kRate; // its frames per second of true time
    int32_t burst = kPeriod; // frames it asks for at once
    int64_t frames = 0;      // rendered so far
    double late = 0;         // how late its thread wakes for the next render, in seconds

    double nextTime() const { return double(frames) / trueRate + late; }
};

struct Figures {
    double startMs = 0; // the worst in the first kSettleSeconds
    double worstMs = 0; // the worst after
    int holes = 0;
    int jumps = 0;
};

Figures Run(const std::shared_ptr<const media::EditList>& material, double ppm, int32_t masterBurst,
            bool preservesPitch) {
    Device master, cue;
    master.burst = masterBurst;
    cue.trueRate = kRate * (1 + ppm * 1e-6);
    auto masterPlayer = std::make_shared<media::MoviePlayer>(master.open, preservesPitch);
    auto cuePlayer = std::make_shared<media::MoviePlayer>(cue.open, preservesPitch);
    masterPlayer->setSound(material, 2, kRate);
    cuePlayer->setSound(material, 2, kRate);
    cuePlayer->setMaster(masterPlayer);
    cuePlayer->setRate(1.0);
    masterPlayer->setRate(1.0);

    std::mt19937 random(int(ppm) * 7 + masterBurst + preservesPitch);
    std::uniform_real_distribution<double> lateness(0, kLatenessSeconds);
    std::vector<float> left(size_t(std::max(masterBurst, kPeriod))), right(left.size());
    float* planes[] = {left.data(), right.data()};
    Figures figures;
    int32_t silentRun = 0;
    bool started = false;
    while (std::min(master.nextTime(), cue.nextTime()) < kSeconds) {
        Device& device = master.nextTime() <= cue.nextTime() ? master : cue;
        if (&device == &master) {
            master.open->mixer().render(planes, master.burst);
            master.frames += master.burst;
            master.late = lateness(random);
            continue;
        }
        // The cue: where it is against where the master's clock says it should be (the
        // master started at time 0, at rate 1, from the start).
        const double time = double(cue.frames) / cue.trueRate;
        const double before = cuePlayer->positionFrames();
        const double deviationMs = std::abs(before - time * kRate) / kRate * 1000;
        if (started && time < kSettleSeconds)
            figures.startMs = std::max(figures.startMs, deviationMs);
        else if (started)
            figures.worstMs = std::max(figures.worstMs, deviationMs);
        cue.open->mixer().render(planes, kPeriod);
        cue.frames += kPeriod;
        cue.late = lateness(random);
        const double after = cuePlayer->positionFrames();
        if (started && std::abs(after - before - kPeriod) > kJumpFrames)
            ++figures.jumps;
        started = started || after > 0;
        for (int32_t i = 0; i < kPeriod; ++i) {
            silentRun = left[size_t(i)] == 0 && right[size_t(i)] == 0 ? silentRun + 1 : 0;
            if (silentRun == kHoleFrames && started)
                ++figures.holes;
        }
    }
    cuePlayer->shutDown();
    masterPlayer->shutDown();
    return figures;
}

} // namespace

int main() {
    const auto material = Material();
    bool missed = false;
    std::printf("cue on a second device, %g s each; targets: deviation <= %g ms, holes 0, jumps 0\n",
                kSeconds, kMaxDeviationMs);
    for (const bool preservesPitch : {false, true})
        for (const int32_t burst : {kPeriod, 8 * kPeriod})
            for (const double ppm : {200.0, -200.0}) {
                const Figures f = Run(material, ppm, burst, preservesPitch);
                const bool miss = f.worstMs > kMaxDeviationMs || f.holes > 0 || f.jumps > 0;
                missed = missed || miss;
                std::printf("%-11s master asks %4d frames, cue clock %+4.0f ppm: worst deviation %6.2f ms "
                            "(%5.2f ms in the first %g s), holes %d, jumps %d%s\n",
                            preservesPitch ? "pitch kept" : "plain", burst, ppm, f.worstMs, f.startMs,
                            kSettleSeconds, f.holes, f.jumps, miss ? "  MISSED" : "");
            }
    return missed ? 1 : 0;
}
