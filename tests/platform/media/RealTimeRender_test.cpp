// The render path under the real-time guard (linked into these tests): pitch-kept decks on a
// 48 kHz device with files at other rates, driven through everything a DJ does while they
// play. Any allocation, lock or sleep in a pass fails the test with its stack.
#include "media/EditList.h"
#include "media/MoviePlayer.h"
#include "media/PcmBuffer.h"
#include "platform/audio/DeviceMixer.h"
#include "platform/audio/DeviceOutputs.h"
#include "platform/audio/GraphicEQ.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace platform::media;
using platform::GraphicEQ;
using platform::audio::DeviceMixer;
using platform::audio::OpenDevice;

namespace {

constexpr double kDeviceRate = 48000;
constexpr int32_t kBuffer = 256;

// A stereo timeline of two tones at `rate` frames per second.
std::shared_ptr<const EditList> Tones(double rate, double seconds) {
    const auto frames = int32_t(rate * seconds);
    std::vector<std::vector<float>> planes(2, std::vector<float>(size_t(frames)));
    for (int32_t n = 0; n < frames; ++n) {
        planes[0][size_t(n)] = 0.4f * float(std::sin(2 * M_PI * 220 * n / rate));
        planes[1][size_t(n)] = 0.4f * float(std::sin(2 * M_PI * 3000 * n / rate));
    }
    auto pcm = std::make_shared<const PcmBuffer>(rate, planes);
    return std::make_shared<const EditList>(std::vector<Segment>{Segment{frames, pcm, 0}});
}

// A graphic EQ as a track insert.
TrackInsert EqInsert(GraphicEQ& eq) {
    TrackInsert insert;
    insert.userData = &eq;
    insert.process = [](void* user, uint32_t frames, uint32_t, const float* const* in, float* const* out) {
        static_cast<GraphicEQ*>(user)->Process(in, out, frames, 1);
        return int32_t(0);
    };
    return insert;
}

class Deck {
public:
    // `track`: the track of another deck (a second movie of it), else a new one.
    Deck(const std::shared_ptr<OpenDevice>& device, double fileRate, const Deck* track = nullptr)
        : player(std::make_shared<MoviePlayer>(device, true)), eq(2, kDeviceRate),
          edits_(track ? track->edits_ : Tones(fileRate, 8)) {
        player->setSound(edits_, 2, fileRate);
    }
    std::shared_ptr<MoviePlayer> player;
    GraphicEQ eq;

private:
    std::shared_ptr<const EditList> edits_;
};

TEST(RealTimeRender, NothingInAPassAllocatesLocksOrSleepsWhateverTheDecksDo) {
    auto device = std::make_shared<OpenDevice>(1, std::make_unique<DeviceMixer>(2, kDeviceRate));
    Deck slow(device, 22050), fast(device, 96000), same(device, 48000);
    Deck cue(device, 22050);
    ASSERT_EQ(cue.player->setMaster(slow.player), 0);
    Deck sharingCue(device, 48000, &same); // takes its master's stretch
    ASSERT_EQ(sharingCue.player->setMaster(same.player), 0);
    std::vector<float> left(kBuffer), right(kBuffer);
    float* planes[] = {left.data(), right.data()};
    Deck* decks[] = {&slow, &fast, &same};
    for (Deck* deck : decks) {
        deck->player->setMetering(true);
        deck->player->preroll(0, 1.0);
        deck->player->setRate(1.0);
    }
    cue.player->setRate(1.0);
    sharingCue.player->setRate(1.0);
    const int kBuffers = 1200;
    for (int b = 0; b < kBuffers; ++b) {
        // A tempo sweep from 0.05 to 2 and back on one deck, a nudge around normal on another.
        const double sweep = 0.05 + 1.95 * (0.5 - 0.5 * std::cos(2 * M_PI * b / 600.0));
        slow.player->setRate(sweep);
        fast.player->setRate(1.0 + 0.06 * std::sin(b * 0.05));
        // EQ knobs moving, a kill now and then.
        for (Deck* deck : decks)
            deck->eq.SetParameter(uint32_t(b % GraphicEQ::kBandCount),
                                  b % 50 == 0 ? -96.0f : float(b % 13) - 6);
        if (b % 97 == 0)
            same.player->seek(double(b % 5) * 48000); // cue jumps
        if (b % 150 == 75)
            same.player->setRate(-1.0); // reverse play
        if (b % 150 == 140)
            same.player->setRate(1.0);
        if (b % 200 == 100) { // a stutter loop
            same.player->setLooping(true);
            fast.player->seek(96000 * 2);
        }
        if (b % 200 == 160)
            same.player->setLooping(false);
        for (Deck* deck : decks) { // inserts added and removed while playing
            if (b % 120 == 10) {
                ASSERT_EQ(deck->player->addInsert(EqInsert(deck->eq)), 0);
            }
            if (b % 120 == 70) {
                ASSERT_TRUE(deck->player->removeInsert(&deck->eq));
            }
        }
        if (b % 300 == 299)
            fast.player->setPitchCents(float(b % 700) - 350); // a pitch bend
        if (b % 400 == 200) // the cue's own pitch: no longer shared; back alike, it rejoins
            sharingCue.player->setPitchCents(30);
        if (b % 400 == 300)
            sharingCue.player->setPitchCents(0);
        device->mixer().render(planes, kBuffer);
    }
    float average[2], peak[2];
    slow.player->levels(average, peak, 2);
    EXPECT_GT(peak[0], -40.0f) << "the decks played";
}

TEST(RealTimeRender, PitchKeptDecksJumpBetweenTheCornersOfTheirRangeAtEveryQuality) {
    // The fastest speeds squash the stretch so far that the faster engine would widen its FFT:
    // those play by plain resampling, with no allocation on the way in or out.
    for (const uint32_t quality : {0x00u, 0x20u, 0x40u, 0x60u, 0x7Fu}) {
        SCOPED_TRACE(quality);
        auto device = std::make_shared<OpenDevice>(1, std::make_unique<DeviceMixer>(2, kDeviceRate));
        Deck low(device, 22050), same(device, 48000), high(device, 96000);
        Deck* decks[] = {&low, &same, &high};
        for (Deck* deck : decks) {
            deck->player->setQuality(quality);
            deck->player->setRate(1.0);
        }
        std::vector<float> left(kBuffer), right(kBuffer);
        float* planes[] = {left.data(), right.data()};
        int b = 0;
        for (const double rate : {4.0, 1.0, 0.25, 2.7, -4.0, 3.2, 0.5, 4.0, 1.06})
            for (const float cents : {0.0f, -1200.0f, 1200.0f}) {
                for (Deck* deck : decks) {
                    deck->player->setRate(rate);
                    deck->player->setPitchCents(cents);
                    if (++b % 5 == 0)
                        deck->player->seek(48000);
                }
                for (int pass = 0; pass < 4; ++pass)
                    device->mixer().render(planes, kBuffer);
            }
    }
}

} // namespace
