// Channels of a multichannel graphic EQ are processed in pairs: each must come out exactly as
// a one-channel EQ with the same sliders gives it, for separate and interleaved buffers.
#include "platform/audio/GraphicEQ.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using platform::GraphicEQ;

namespace {

constexpr uint32_t kFrames = 4000;
// 4000 frames make exactly eight blocks of 500, so filter memory has to carry over seven block
// boundaries.
constexpr uint32_t kBlock = 500;

// Mixes boosts, cuts and flat bands. The assertion only leaves this helper when it fails, and the
// calling test carries on.
void Move(GraphicEQ& eq) {
    const float sliders[GraphicEQ::kBandCount] = {6, 0, -3, 12, -40, 0, 2, 24, -96, 9};
    for (uint32_t band = 0; band < uint32_t(GraphicEQ::kBandCount); ++band)
        ASSERT_EQ(eq.SetParameter(band, sliders[band]), 0);
}

// A different tone on each channel.
float Sample(int channel, uint32_t frame) {
    // The phase step is 0.013 radians per frame on channel 0, 0.323 on channel 1 and 0.633 on
    // channel 2, so swapped or mixed channels show up as wrong samples.
    return 0.4f * std::sin(float(frame) * (0.013f + 0.31f * float(channel)));
}

TEST(GraphicEQChannels, EachChannelOfAPairComesOutAsAloneInAnyLayout) {
    // Two channels are one pair, three are a pair and a lone channel, five are two pairs and a
    // lone channel.
    for (const int channels : {2, 3, 5}) {
        for (const bool interleaved : {false, true}) {
            GraphicEQ eq(channels, 48000);
            Move(eq);
            std::vector<std::unique_ptr<GraphicEQ>> alone;
            for (int c = 0; c < channels; ++c) {
                alone.push_back(std::make_unique<GraphicEQ>(1, 48000));
                Move(*alone.back());
            }
            const uint32_t stride = interleaved ? uint32_t(channels) : 1;
            std::vector<float> samples(size_t(kFrames) * size_t(channels));
            // With three channels, frame 2 of channel 1 is at index 2 * 3 + 1 = 7 when interleaved
            // and at 4000 + 2 = 4002 when separate.
            auto at = [&](int c, uint32_t frame) {
                return interleaved ? size_t(frame) * size_t(channels) + size_t(c)
                                   : size_t(c) * kFrames + frame;
            };
            for (int c = 0; c < channels; ++c)
                for (uint32_t i = 0; i < kFrames; ++i)
                    samples[at(c, i)] = Sample(c, i);
            std::vector<float> expected(kFrames);
            for (uint32_t start = 0; start < kFrames; start += kBlock) {
                std::vector<float*> planes;
                for (int c = 0; c < channels; ++c)
                    planes.push_back(&samples[at(c, start)]);
                eq.Process(planes.data(), planes.data(), kBlock, stride);
            }
            for (int c = 0; c < channels; ++c) {
                // Refilled for each channel, because Process overwrites the buffer in place.
                for (uint32_t i = 0; i < kFrames; ++i)
                    expected[i] = Sample(c, i);
                for (uint32_t start = 0; start < kFrames; start += kBlock) {
                    float* plane = &expected[start];
                    alone[size_t(c)]->Process(&plane, &plane, kBlock, 1);
                }
                for (uint32_t i = 0; i < kFrames; ++i)
                    ASSERT_EQ(samples[at(c, i)], expected[i])
                        << channels << " channels, interleaved " << interleaved << ", channel " << c
                        << ", frame " << i;
            }
        }
    }
}

} // namespace
