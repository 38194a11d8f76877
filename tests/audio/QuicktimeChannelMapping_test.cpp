/*
 * Routes movies to chosen channels of a virtual device and checks the result in two ways: by the
 * channel labels the movie reports for its device layout, and by the tones found in a render of
 * the device. The movies come from VirtualDeviceMovies, which sets the device's channel count
 * first and disposes of the movies at the end. Refused targets must give -50 and leave the routing
 * as it was.
 */
#include "audio/ModQuicktimeExtensions.h"
#include "audio/VirtualDeviceMovies.h"
#include "audio/coreaudio/CAAudioChannelLayout.h"
#include "fourcc/FourCC.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

namespace {

using namespace ModQuicktimeExtensions;

constexpr uint32_t kAudio = platform::FourCC("audi");
constexpr uint32_t kDeviceLayout = platform::FourCC("dcly");
constexpr uint32_t M = 42; // mono
constexpr uint32_t L = 1;
constexpr uint32_t R = 2;

// Reads the layout in two steps, since the block's size must be known before the property is
// fetched: the first call fills in size, the second passes it on. A block that does not parse
// gives an empty list, which differs from every expected list of the mapping test.
std::vector<uint32_t> DeviceLabels(int32_t movie) {
    uint32_t type = 0;
    int size = 0;
    double flags = 0;
    EXPECT_EQ(QTGetMoviePropertyInfo(movie, kAudio, kDeviceLayout, type, size, flags), 0);
    QByteArray block;
    int used = 0;
    EXPECT_EQ(QTGetMovieProperty(movie, kAudio, kDeviceLayout, size, block, used), 0);
    const auto layout = CAAudioChannelLayout::FromBytes(block);
    std::vector<uint32_t> labels;
    if (layout) {
        for (const auto& description : layout->Layout().descriptions)
            labels.push_back(description.label);
    }
    return labels;
}

struct MappingCase {
    int32_t deviceChannels;
    bool stereo;
    int target;
    std::vector<uint32_t> labels;
};

// Targets count from 0 and every other device channel must carry label 0. A stereo pair may start
// at an odd channel: target 1 of 4 gives 0, L, R, 0.
TEST(QuicktimeChannelMapping, LabelsOnlyTheTargetChannelsOfTheDevice) {
    const MappingCase cases[] = {
        {2, false, 0, {M, 0}},
        {2, false, 1, {0, M}},
        {2, true, 0, {L, R}},
        {4, false, 2, {0, 0, M, 0}},
        {4, true, 2, {0, 0, L, R}},
        {4, true, 1, {0, L, R, 0}},
        {8, false, 7, {0, 0, 0, 0, 0, 0, 0, M}},
        {8, true, 6, {0, 0, 0, 0, 0, 0, L, R}},
        {8, true, 3, {0, 0, 0, L, R, 0, 0, 0}},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.deviceChannels << (c.stereo ? " stereo " : " mono ") << c.target);
        VirtualDeviceMovies device(c.deviceChannels);
        const int32_t movie = device.PlayingMovie({440, 660});
        const int32_t status = c.stereo ? MapMovieToStereoDeviceChannels(movie, c.target)
                                        : MapMovieToMonoDeviceChannel(movie, c.target);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(DeviceLabels(movie), c.labels);
    }
}

// A stereo movie needs target and target + 1, so its last valid target is the channel count minus
// 2. On two channels, target 1 is therefore refused for stereo though mono accepts it. The labels
// member stays empty because the expected routing is the one read before the call.
TEST(QuicktimeChannelMapping, ATargetTheDeviceLacksIsRefusedAndTheMovieKeepsItsRouting) {
    const MappingCase cases[] = {
        {2, false, 2, {}}, {2, false, -1, {}}, {2, true, 1, {}}, {4, true, 3, {}},
        {4, true, -1, {}}, {8, false, 8, {}},  {8, true, 7, {}},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.deviceChannels << (c.stereo ? " stereo " : " mono ") << c.target);
        VirtualDeviceMovies device(c.deviceChannels);
        const int32_t movie = device.PlayingMovie({440, 660});
        const std::vector<uint32_t> before = DeviceLabels(movie);
        const int32_t status = c.stereo ? MapMovieToStereoDeviceChannels(movie, c.target)
                                        : MapMovieToMonoDeviceChannel(movie, c.target);
        EXPECT_EQ(status, -50);
        EXPECT_EQ(DeviceLabels(movie), before);
    }
}

// Just the sign is checked here: the status comes from the movie layer and need not be the -50 of
// a refused target.
TEST(QuicktimeChannelMapping, AStaleMovieGivesTheMovieLayersStatus) {
    EXPECT_LT(MapMovieToMonoDeviceChannel(0, 0), 0);
    EXPECT_LT(MapMovieToStereoDeviceChannels(987654, 0), 0);
}

// What each device channel carries: a tone's frequency, or silence.
std::vector<double> Heard(const std::vector<std::vector<float>>& channels) {
    // The threshold separates silence from the test's tones: a sine of amplitude 0.5 has an RMS of
    // about 0.35, far above 0.01. Silent channels report 0.0, so they can be compared exactly.
    std::vector<double> heard;
    for (const std::vector<float>& channel : channels)
        heard.push_back(testsupport::Rms(channel) > 0.01 ? testsupport::ToneFrequency(channel, 44100) : 0.0);
    return heard;
}

// Both movies play at once on one device, with a different frequency per source channel, so a tone
// on the wrong device channel, or a swapped stereo pair, shows up in the render.
TEST(QuicktimeChannelMapping, AMappedMovieIsHeardOnExactlyItsChannels) {
    VirtualDeviceMovies device(4);
    const int32_t mono = device.PlayingMovie({440});
    const int32_t stereo = device.PlayingMovie({550, 1100});
    ASSERT_EQ(MapMovieToMonoDeviceChannel(mono, 3), 0);
    ASSERT_EQ(MapMovieToStereoDeviceChannels(stereo, 0), 0);

    // 8192 frames are about 0.19 seconds, or some 82 periods of the 440 Hz tone.
    const std::vector<double> heard = Heard(device.Render(8192));
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_NEAR(heard[0], 550, 2);
    EXPECT_NEAR(heard[1], 1100, 2);
    EXPECT_EQ(heard[2], 0.0);
    EXPECT_NEAR(heard[3], 440, 2);

    // Moved: the old channels fall silent.
    ASSERT_EQ(MapMovieToMonoDeviceChannel(mono, 2), 0);
    // Target 3 would need a fifth channel. The refusal must leave the stereo movie sounding on
    // channels 0 and 1, which the next render confirms.
    ASSERT_EQ(MapMovieToStereoDeviceChannels(stereo, 3), -50);
    const std::vector<double> moved = Heard(device.Render(8192));
    EXPECT_NEAR(moved[0], 550, 2);
    EXPECT_NEAR(moved[1], 1100, 2);
    EXPECT_NEAR(moved[2], 440, 2);
    EXPECT_EQ(moved[3], 0.0);
}

} // namespace
