// Files of more than two channels, and files that name no channel layout, as a deck gets them:
// every channel that carries sound is heard, in the place WAVE's order gives it, and the track
// says it has the channels it delivers.
#include "MediaFixtures.h"

#include "media/Tracks.h"
#include "platform/audio/Status.h"
#include "support/AudioFixtures.h"
#include "support/Tones.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform::media;
using mediatest::Decibels;
using mediatest::SoundTrack;
using mediatest::ToneLevel;

namespace {

constexpr int kRate = 44100;
constexpr double kAmplitude = 0.5;

// Channel `c`'s own tone (Hz).
double ToneOf(size_t c) {
    return 150 + 50 * double(c);
}

// A 16-bit WAV of `channels` channels with no channel mask, channel c carrying ToneOf(c).
std::filesystem::path PlainWav(int channels, double seconds = 2) {
    std::vector<double> tones;
    for (size_t c = 0; c < size_t(channels); ++c)
        tones.push_back(ToneOf(c));
    const auto file = mediatest::TheFixtures().path("plain-" + std::to_string(channels) + ".wav");
    testsupport::WriteToneWav(file, kRate, tones, seconds, kAmplitude);
    return file;
}

// Where a channel is heard: the left side only, the right only, or both alike.
enum Side { L, R, B };

// WAVE's order for a count of channels without a mask: 3 left, right, centre; 4 quad; 5.0,
// 5.1, 6.1 and 7.1 (the centre, the LFE and a back centre into both sides). Past 8 channels
// there is no order: every channel goes into both sides.
std::vector<Side> Places(int channels) {
    switch (channels) {
    case 2:
        return {L, R};
    case 3:
        return {L, R, B};
    case 4:
        return {L, R, L, R};
    case 5:
        return {L, R, B, L, R};
    case 6:
        return {L, R, B, B, L, R};
    case 7:
        return {L, R, B, B, L, R, B};
    case 8:
        return {L, R, B, B, L, R, L, R};
    default:
        return std::vector<Side>(size_t(channels), B);
    }
}

TEST(ChannelFolds, EveryChannelOfAFileWithoutALayoutIsHeardWhereWavesOrderPutsIt) {
    std::vector<int> counts;
    for (int channels = 1; channels <= 16; ++channels)
        counts.push_back(channels);
    counts.push_back(64); // the most a fold takes
    for (const int channels : counts) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        int32_t movie = 0;
        ASSERT_EQ(mediatest::OpenFromURL(PlainWav(channels), &movie), 0);
        const auto planes = mediatest::ExtractFloat(movie);
        ASSERT_EQ(planes.size(), channels == 1 ? 1u : 2u);
        ASSERT_GE(planes[0].size(), size_t(2 * kRate));
        if (channels == 1) {
            EXPECT_NEAR(Decibels(ToneLevel(planes[0], kRate, ToneOf(0))), Decibels(kAmplitude), 0.05);
            EXPECT_EQ(DisposeMovie(movie), 0);
            continue;
        }
        const std::vector<Side> places = Places(channels);
        for (size_t c = 0; c < size_t(channels); ++c) {
            const double left = ToneLevel(planes[0], kRate, ToneOf(c)),
                         right = ToneLevel(planes[1], kRate, ToneOf(c));
            // Heard: at least half of an equal share of the sides.
            EXPECT_GT(std::max(left, right), kAmplitude / (2 * channels))
                << "channel " << c + 1 << " is lost";
            if (places[c] == B)
                EXPECT_NEAR(Decibels(left), Decibels(right), 0.05) << "channel " << c + 1;
            else
                EXPECT_LT(Decibels(places[c] == L ? right : left), Decibels(kAmplitude) - 80)
                    << "channel " << c + 1 << " on the wrong side";
        }
        EXPECT_EQ(DisposeMovie(movie), 0);
    }
}

TEST(ChannelFolds, AFileOfMoreChannelsThanAnyFoldTakesIsRefusedAtItsOpen) {
    for (const int channels : {65, 70}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        int32_t movie = 0;
        EXPECT_EQ(mediatest::OpenFromURL(PlainWav(channels, 0.2), &movie), platform::status::kNoMovieFound);
        EXPECT_EQ(movie, 0);
    }
}

TEST(ChannelFolds, ATrackSaysItHasTheChannelsItsSoundDelivers) {
    // A 5.1 file that names its layout, files that name none, and a mono file.
    const auto named = mediatest::TheFixtures().path("named-5.1.wav");
    ASSERT_TRUE(testsupport::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-channel_layout", "5.1",
                                         "-i", PlainWav(6).string(), "-c:a", "pcm_s16le", named.string()}));
    const struct {
        std::filesystem::path file;
        uint32_t channels;
    } cases[] = {{named, 2}, {PlainWav(3), 2}, {PlainWav(10), 2}, {PlainWav(1), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        int32_t movie = 0;
        ASSERT_EQ(mediatest::OpenFromURL(c.file, &movie), 0);
        ChannelLayout layout;
        ASSERT_EQ(GetTrackChannelLayout(SoundTrack(movie), &layout), 0);
        EXPECT_EQ(ChannelCount(layout), c.channels);
        EXPECT_EQ(layout.tag, c.channels == 2 ? kLayoutTagStereo : kLayoutTagMono);
        EXPECT_EQ(mediatest::ExtractFloat(movie).size(), size_t(c.channels));
        EXPECT_EQ(DisposeMovie(movie), 0);
    }
}

} // namespace
