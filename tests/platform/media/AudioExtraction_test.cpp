/*
 * Checks pulling a movie's sound out as PCM against the signal its fixture file was built from.
 * Each test gets a freshly opened movie with an extraction begun on it, may set an output format,
 * then fills buffers and compares samples with values worked out from the signal itself. The
 * extraction keeps a position: a fill delivers from it and moves it on, and setting the time moves
 * it directly. A format, where one is set, goes in before the layout and before the first fill.
 */
#include "MediaFixtures.h"

#include "fourcc/FourCC.h"
#include "media/AudioExtraction.h"
#include "platform/audio/Status.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace platform::media;
namespace status = platform::status;

namespace {

// Two bytes a frame in one channel. The refusal test below clears single bits of these flags:
// without 0x02 the samples are little-endian, without 0x20 the channels are interleaved.
const StreamDescription kInt16BigEndianMono{
    mediatest::kRate, platform::FourCC("lpcm"), 0x26, 2, 1, 2, 1, 16, 0};
const StreamDescription kUInt8Mono{mediatest::kRate, platform::FourCC("lpcm"), 0, 1, 1, 1, 1, 8, 0};
const ChannelLayout kMonoLayout{
    kLayoutTagUseDescriptions, 0, {ChannelDescription{kChannelLabelMono, 0, {0, 0, 0}}}};

class Extraction : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        ASSERT_EQ(mediatest::OpenFromURL(mediatest::Fixture("signal.wav"), &movie), 0);
        ASSERT_EQ(MovieAudioExtractionBegin(movie, 0, &extraction), 0);
    }
    // The extraction reads from the movie, so it ends before the movie is disposed of.
    void TearDown() override {
        EXPECT_EQ(MovieAudioExtractionEnd(extraction), 0);
        EXPECT_EQ(DisposeMovie(movie), 0);
    }
    // The description goes first because a layout is checked against the channel count already
    // set: a stereo layout on a mono description is refused.
    void setMono(const StreamDescription& format) {
        ASSERT_EQ(SetMovieAudioExtractionDescription(extraction, format), 0);
        ASSERT_EQ(SetMovieAudioExtractionLayout(extraction, kMonoLayout), 0);
    }
    // One mono fill of up to `frames` frames into `bytes`.
    uint32_t fillMono(std::vector<uint8_t>& bytes, uint32_t frames, uint32_t* flags) {
        // The call takes the wanted count in `frames` and writes back the count delivered, which
        // is less near the end and 0 past it.
        AudioBuffer buffer{1, uint32_t(bytes.size()), bytes.data()};
        EXPECT_EQ(MovieAudioExtractionFillBuffer(extraction, &frames, {&buffer, 1}, flags), 0);
        return frames;
    }

    int32_t movie = 0;
    int32_t extraction = 0;
};

// The mean of the fixture's two channels, as the extraction computes it.
float MixAt(int frame) {
    return (mediatest::SignalAt(frame, 0) + mediatest::SignalAt(frame, 1)) * 0.5f;
}

// Nothing is set before the query. Each channel has its own buffer, so a frame is 4 bytes, one
// float, although there are two channels.
TEST_F(Extraction, DefaultFormatIsFloatOneBufferPerChannel) {
    StreamDescription format;
    ASSERT_EQ(GetMovieAudioExtractionDescription(extraction, &format), 0);
    EXPECT_EQ(format.sampleRate, mediatest::kRate);
    EXPECT_EQ(format.formatID, platform::FourCC("lpcm"));
    EXPECT_EQ(format.formatFlags, kFormatFlagIsFloat | kFormatFlagIsPacked | kFormatFlagIsNonInterleaved);
    EXPECT_EQ(format.channelsPerFrame, 2u);
    EXPECT_EQ(format.bytesPerFrame, 4u);
    EXPECT_EQ(format.bitsPerChannel, 32u);
}

TEST_F(Extraction, SixteenBitBigEndianMonoIsTheMeanOfTheChannels) {
    setMono(kInt16BigEndianMono);
    std::vector<uint8_t> bytes(2 * 4096);
    uint32_t flags = 0;
    ASSERT_EQ(fillMono(bytes, 4096, &flags), 4096u);
    EXPECT_EQ(flags, 0u);
    for (int f = 0; f < 4096; f += 101) {
        // The high byte comes first. The pair is joined unsigned and then read as signed: FF 00
        // gives 65280, which becomes -256.
        const auto value = int16_t(uint16_t(bytes[size_t(2 * f)] << 8 | bytes[size_t(2 * f + 1)]));
        EXPECT_EQ(value, std::lrint(MixAt(f) * 32768.0f)) << "frame " << f;
    }
}

TEST_F(Extraction, EightBitUnsignedMonoCentresSilenceOn128) {
    setMono(kUInt8Mono);
    std::vector<uint8_t> bytes(4096);
    uint32_t flags = 0;
    ASSERT_EQ(fillMono(bytes, 4096, &flags), 4096u);
    // A mix of 0 must give 128, 0.5 gives 64 + 128 = 192 and -0.5 gives 64.
    for (int f = 0; f < 4096; f += 101)
        EXPECT_EQ(int(bytes[size_t(f)]), std::lrint(MixAt(f) * 128.0f) + 128) << "frame " << f;
}

TEST_F(Extraction, SettingTheTimeIsSampleExact) {
    setMono(kInt16BigEndianMono);
    // The first frames, both sides of a 4096-frame boundary, a frame well inside and the very last
    // one.
    for (const int frame : {0, 1, 4095, 4096, 30001, mediatest::kFrames - 1}) {
        ASSERT_EQ(SetMovieAudioExtractionTime(extraction, TimeRecord{frame, mediatest::kRate}), 0);
        // The time is read back before the fill, since the fill moves it on.
        TimeRecord time;
        ASSERT_EQ(GetMovieAudioExtractionTime(extraction, &time), 0);
        EXPECT_EQ(time.value, frame);
        EXPECT_EQ(time.scale, mediatest::kRate);
        std::vector<uint8_t> bytes(2);
        uint32_t flags = 0;
        ASSERT_EQ(fillMono(bytes, 1, &flags), 1u);
        const auto value = int16_t(uint16_t(bytes[0] << 8 | bytes[1]));
        EXPECT_EQ(value, std::lrint(MixAt(frame) * 32768.0f)) << "frame " << frame;
    }
    // Another scale lands on the nearest frame: 1 s at scale 600 is frame 44100.
    ASSERT_EQ(SetMovieAudioExtractionTime(extraction, TimeRecord{600, 600}), 0);
    TimeRecord time;
    ASSERT_EQ(GetMovieAudioExtractionTime(extraction, &time), 0);
    EXPECT_EQ(time.value, 44100);
    // A negative time and a scale of zero are refused with different errors.
    EXPECT_EQ(SetMovieAudioExtractionTime(extraction, TimeRecord{-1, 600}), status::kInvalidTime);
    EXPECT_EQ(SetMovieAudioExtractionTime(extraction, TimeRecord{1, 0}), status::kParamErr);
}

TEST_F(Extraction, CompletionComesWithTheLastFramesAndEveryEmptyFill) {
    setMono(kInt16BigEndianMono);
    std::vector<uint8_t> bytes(2 * 4096);
    uint32_t flags = 0, total = 0, fills = 0;
    while (!(flags & kExtractionComplete)) {
        total += fillMono(bytes, 4096, &flags);
        // Ends the test if the completion flag never comes, instead of looping forever.
        ASSERT_LT(++fills, 100u);
    }
    EXPECT_EQ(total, uint32_t(mediatest::kFrames));
    // The frame count divided by 4096, rounded up: 4097 frames would need 8192 / 4096 = 2 fills.
    // Equality shows that the flag arrives with the last frames and not in an extra empty fill.
    EXPECT_EQ(fills, (mediatest::kFrames + 4095u) / 4096u);
    EXPECT_EQ(fillMono(bytes, 4096, &flags), 0u);
    EXPECT_EQ(flags, kExtractionComplete);
    // Past the end, as the auto gain may ask for.
    ASSERT_EQ(SetMovieAudioExtractionTime(extraction, TimeRecord{10 * mediatest::kRate, mediatest::kRate}),
              0);
    EXPECT_EQ(fillMono(bytes, 4096, &flags), 0u);
    EXPECT_EQ(flags, kExtractionComplete);
}

TEST_F(Extraction, BadFormatsAndBuffersAreRefused) {
    StreamDescription resampled = kInt16BigEndianMono;
    resampled.sampleRate = 48000;
    StreamDescription littleEndian = kInt16BigEndianMono;
    littleEndian.formatFlags = 0x24;
    StreamDescription interleavedStereo = kInt16BigEndianMono;
    interleavedStereo.formatFlags = 0x6;
    interleavedStereo.channelsPerFrame = 2;
    // One channel more than the fixture's sound has.
    StreamDescription threeChannels = FloatDescription(mediatest::kRate, 3);
    for (const auto& format : {resampled, littleEndian, interleavedStereo, threeChannels})
        EXPECT_EQ(SetMovieAudioExtractionDescription(extraction, format), status::kUnsupportedStreamFormat);

    // The stereo layout does not fit a mono description.
    ASSERT_EQ(SetMovieAudioExtractionDescription(extraction, kInt16BigEndianMono), 0);
    EXPECT_EQ(SetMovieAudioExtractionLayout(extraction, ChannelLayout{kLayoutTagStereo, 0, {}}),
              status::kParamErr);

    std::vector<uint8_t> bytes(8);
    uint32_t flags = 0, frames = 0;
    AudioBuffer buffer{1, 8, bytes.data()};
    EXPECT_EQ(MovieAudioExtractionFillBuffer(extraction, &frames, {&buffer, 1}, &flags), status::kParamErr)
        << "a fill of 0 frames";
    // A valid count again, so that only the buffers can be the reason for the next two refusals.
    // Four mono frames need 8 bytes: the first case offers 1, the second offers two buffers for
    // one channel.
    frames = 4;
    AudioBuffer tooSmall{1, 1, bytes.data()};
    EXPECT_EQ(MovieAudioExtractionFillBuffer(extraction, &frames, {&tooSmall, 1}, &flags), status::kParamErr);
    AudioBuffer two[2] = {buffer, buffer};
    EXPECT_EQ(MovieAudioExtractionFillBuffer(extraction, &frames, two, &flags), status::kParamErr);
}

TEST_F(Extraction, FloatBlocksOfAnySizeJoinToTheWholeTrack) {
    // The samples are compared exactly, without a tolerance: in the default float format they must
    // come through unchanged, whatever the block size.
    const auto planes = mediatest::ExtractFloat(movie, 1000);
    ASSERT_EQ(planes.size(), 2u);
    ASSERT_EQ(planes[0].size(), size_t(mediatest::kFrames));
    for (int f = 0; f < mediatest::kFrames; f += 331)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(planes[size_t(c)][size_t(f)], mediatest::SignalAt(f, c));
}

TEST_F(Extraction, FloatsReachBuffersThatAreNotAlignedForFloats) {
    // The decoded samples go straight into aligned buffers; these take the converting path.
    constexpr uint32_t kWanted = 700;
    std::vector<uint8_t> storage[2];
    AudioBuffer buffers[2];
    for (int c = 0; c < 2; ++c) {
        // One spare byte lets the buffer start at an odd address and still hold all 700 floats,
        // 2800 bytes of 2801.
        storage[c].resize(kWanted * sizeof(float) + 1);
        buffers[c] = AudioBuffer{1, uint32_t(kWanted * sizeof(float)), storage[c].data() + 1};
    }
    uint32_t frames = kWanted;
    uint32_t flags = 0;
    ASSERT_EQ(MovieAudioExtractionFillBuffer(extraction, &frames, buffers, &flags), 0);
    ASSERT_EQ(frames, kWanted);
    for (uint32_t f = 0; f < kWanted; f += 97)
        for (int c = 0; c < 2; ++c) {
            float sample = 0.0f;
            // Copied out bytewise, because reading a float through a misaligned pointer is
            // undefined behaviour.
            std::memcpy(&sample, storage[c].data() + 1 + f * sizeof(float), sizeof sample);
            EXPECT_EQ(sample, mediatest::SignalAt(int(f), c)) << f;
        }
}

} // namespace
