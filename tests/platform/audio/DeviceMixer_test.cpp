/*
 * Checks the way sound takes from the voices to an output device: a mixer sums its attached
 * voices, a null stream calls the mixer from its own thread at the pace of the clock, and
 * DeviceOutputs shares one open device among its users. ConstantVoice adds a known value and
 * counts its frames, so sums can be worked out by hand and lost or extra passes show up in the
 * count. The mixer works with pointers to the voices, so a voice has to outlive its last pass; in
 * the stream tests the stream is declared after the voice and is destroyed before it.
 */
#include "platform/audio/DeviceMixer.h"
#include "platform/audio/DeviceOutputs.h"
#include "platform/audio/DeviceRegistry.h"
#include "platform/audio/NullOutputStream.h"
#include "platform/audio/Status.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace platform::audio;
namespace status = platform::status;

namespace {

// A voice that adds a constant to every channel and records the passes it saw.
class ConstantVoice final : public RenderVoice {
public:
    explicit ConstantVoice(float value) : value_(value) {}
    // Adds to what the channels hold, as other voices share the buffer. The pass number and frames
    // are stored before the slow wait, so another thread can tell that a pass has begun while it
    // is still running.
    void renderAdd(const RenderPass& pass, float* const* channels) noexcept override {
        for (int32_t c = 0; c < pass.channels; ++c)
            for (int32_t i = 0; i < pass.frames; ++i)
                channels[c][i] += value_;
        lastPass = pass.number;
        frames += pass.frames;
        // Busy rather than asleep: a render pass must not sleep (the real-time guard watches).
        if (slow)
            for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
                 std::chrono::steady_clock::now() < until;) {
            }
        inside = false;
    }
    // The fields are atomic because the test thread reads or sets them while a render thread runs.
    // Zero here stands for no pass seen yet.
    std::atomic<uint64_t> lastPass{0};
    std::atomic<int64_t> frames{0};
    std::atomic<bool> slow{false};
    std::atomic<bool> inside{false};

private:
    float value_;
};

// The buffers start at 99, a value no test expects, so a sample the mixer fails to write stands
// out.
std::vector<std::vector<float>> RenderPlanar(DeviceMixer& mixer, int32_t frames) {
    std::vector<std::vector<float>> out(size_t(mixer.channels()), std::vector<float>(size_t(frames), 99.0f));
    std::vector<float*> planes;
    for (auto& plane : out)
        planes.push_back(plane.data());
    mixer.render(planes.data(), frames);
    return out;
}

TEST(DeviceMixer, SumsItsVoicesAndClampsTheSum) {
    DeviceMixer mixer(3, 48000);
    ConstantVoice a(0.25f), b(0.5f), loud(0.75f);
    auto out = RenderPlanar(mixer, 100);
    // The last sample of the last channel: the mixer must overwrite the 99 even with nothing to
    // add.
    EXPECT_EQ(out[2][99], 0.0f) << "silence without voices";
    ASSERT_TRUE(mixer.attach(&a));
    ASSERT_TRUE(mixer.attach(&b));
    out = RenderPlanar(mixer, 3000); // longer than one pass
    // 0.25 + 0.5 = 0.75 in the first and the last frame, so the passes join without a gap. The
    // 3000 frames counted show that none was rendered twice.
    EXPECT_FLOAT_EQ(out[0][0], 0.75f);
    EXPECT_FLOAT_EQ(out[2][2999], 0.75f);
    EXPECT_EQ(a.frames, 3000);
    ASSERT_TRUE(mixer.attach(&loud));
    out = RenderPlanar(mixer, 10);
    // The sum would be 0.25 + 0.5 + 0.75 = 1.5 and is cut to 1.
    EXPECT_FLOAT_EQ(out[1][5], 1.0f);
    mixer.detach(&b);
    mixer.detach(&loud);
    // Three channels of ten frames make 30 samples. With just the first voice left, each of them
    // must be 0.25.
    std::vector<float> interleaved(30, 99.0f);
    mixer.renderInterleaved(interleaved.data(), 10);
    for (const float x : interleaved)
        EXPECT_FLOAT_EQ(x, 0.25f);
}

TEST(DeviceMixer, RefusesVoicesPastItsSlots) {
    DeviceMixer mixer(2, 44100);
    // Each voice is allocated by itself: the mixer holds its address, which must not change when
    // the vector grows, and the atomics make the voice immovable anyway.
    std::vector<std::unique_ptr<ConstantVoice>> voices;
    for (int i = 0; i < DeviceMixer::kMaxVoices; ++i) {
        voices.push_back(std::make_unique<ConstantVoice>(0.0f));
        ASSERT_TRUE(mixer.attach(voices.back().get()));
    }
    ConstantVoice extra(0.0f);
    EXPECT_FALSE(mixer.attach(&extra));
}

TEST(DeviceMixer, DetachReturnsOnlyAfterThePassInProgress) {
    DeviceMixer mixer(2, 44100);
    ConstantVoice voice(0.1f);
    voice.slow = true;
    ASSERT_TRUE(mixer.attach(&voice));
    std::atomic<bool> started{false};
    std::thread audio([&] {
        started = true;
        RenderPlanar(mixer, 64);
    });
    // Waits until the voice is inside its first pass. It is then busy for about 20 ms, so the
    // detach below falls into the middle of that pass.
    while (voice.lastPass == 0)
        std::this_thread::yield();
    const auto begin = std::chrono::steady_clock::now();
    mixer.detach(&voice);
    // Read straight after detach. If a later pass still reached the voice, the count would have
    // grown by the time the thread is joined.
    const int64_t framesAtDetach = voice.frames;
    audio.join();
    EXPECT_EQ(voice.frames, framesAtDetach) << "the pass had finished when detach returned";
    EXPECT_GT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1));
}

TEST(NullDevice, RendersInRealTimeOnItsOwnThread) {
    DeviceMixer mixer(2, 44100);
    ConstantVoice voice(0.0f);
    ASSERT_TRUE(mixer.attach(&voice));
    NullOutputStream stream(mixer);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(stream.start(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stream.stop();
    // The stream ran at least the 200 ms slept and at most the time measured around it: a busy
    // machine may wake this thread late, and the device keeps to the clock meanwhile.
    const double ranAtMostSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // Read after stop, so the buffers and the voice's frames no longer change and can be compared
    // exactly.
    const auto stats = stream.statistics();
    const double buffersPerSecond = 44100.0 / NullOutputStream::kBufferFrames;
    // 200 ms at 44100 Hz are 8820 frames. The lower limit takes 70 percent of that, 6174 frames'
    // worth of buffers; the upper one allows 30 percent more than the measured time.
    EXPECT_GT(double(stats.buffers), 0.2 * buffersPerSecond * 0.7);
    EXPECT_LT(double(stats.buffers), ranAtMostSeconds * buffersPerSecond * 1.3);
    EXPECT_EQ(voice.frames, int64_t(stats.buffers) * NullOutputStream::kBufferFrames);
    const int64_t after = voice.frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(voice.frames, after) << "nothing renders after stop";
}

// A benchmark takes the worst pass of each stretch of time: a slow pass before the restart
// must not count after it, while the buffers go on counting.
TEST(NullDevice, RestartingTheLongestLeavesOutEarlierPassesAndKeepsTheCounts) {
    DeviceMixer mixer(2, 44100);
    ConstantVoice voice(0.0f);
    voice.slow = true; // 20 ms passes
    ASSERT_TRUE(mixer.attach(&voice));
    NullOutputStream stream(mixer);
    ASSERT_EQ(stream.start(), 0);
    // The voice counts its frames before its slow wait, so two buffers' worth means that the first
    // buffer is complete and its long time recorded.
    while (voice.frames.load() < 2 * NullOutputStream::kBufferFrames)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    voice.slow = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // the last slow pass ends
    const uint64_t buffersBefore = stream.statistics().buffers;
    // 15 ms lies between a slow pass of at least 20 ms and a fast one. This makes sure there is a
    // long pass for the restart to forget.
    ASSERT_GE(stream.statistics().longestRenderSeconds, 0.015);
    stream.restartLongest();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stream.stop();
    const auto stats = stream.statistics();
    // In processor time: a busy machine may stretch a fast pass's wall time.
    EXPECT_LT(stats.longestRenderCpuSeconds, 0.015) << "a pass from before the restart counted";
    EXPECT_GT(stats.buffers, buffersBefore);
}

TEST(DeviceOutputs, OneOpenDeviceIsSharedAndClosesWithItsLastUser) {
    // The test takes the first device listed as the null device.
    const AudioDevice null = DeviceRegistry::Devices()[0];
    std::shared_ptr<OpenDevice> first, second;
    ASSERT_EQ(DeviceOutputs::Acquire(null.id, &first), 0);
    ASSERT_EQ(DeviceOutputs::Acquire(null.id, &second), 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->mixer().channels(), null.outputChannels);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GT(DeviceOutputs::NullDeviceStats().buffers, 0u);
    // The second pointer still keeps the device open here. It closes when that one goes too, and
    // the statistics then read zero.
    first.reset();
    second.reset();
    EXPECT_EQ(DeviceOutputs::NullDeviceStats().buffers, 0u) << "closed";
    std::shared_ptr<OpenDevice> none;
    // An ID that belongs to no device gives the error code and leaves the pointer empty.
    EXPECT_EQ(DeviceOutputs::Acquire(0, &none), status::kUnknownAudioDevice);
    EXPECT_EQ(none, nullptr);
}

TEST(DeviceOutputs, TheVirtualDeviceRendersSilenceWithoutMovies) {
    // Filled with ones, so that silence has to be written and cannot be mistaken for an untouched
    // buffer.
    std::vector<float> left(64, 1.0f), right(64, 1.0f), extra(64, 1.0f);
    float* planes[] = {left.data(), right.data(), extra.data()};
    DeviceOutputs::RenderVirtualDevice(64, 3, planes);
    for (const auto* plane : {&left, &right, &extra})
        for (const float x : *plane)
            EXPECT_EQ(x, 0.0f);
}

} // namespace
