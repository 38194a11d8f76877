/*
 * Opens one generated fixture per audio format, from its URL and from memory, and checks format
 * code, rate, channels and samples against the known signal. Further tests cover durations, the
 * choice of the sound track and the folding of six channels to two. Lossless files are compared
 * sample for sample, lossy ones only by length or by the level of tones. The surround tests write
 * their own files, and the one with named layouts needs the ffmpeg program for that.
 */
#include "MediaFixtures.h"

#include "fourcc/FourCC.h"
#include "media/Tracks.h"
#include "platform/audio/Status.h"
#include "support/AudioFixtures.h"
#include "support/Tones.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace platform::media;
using mediatest::Decibels;
using mediatest::SoundTrack;
using mediatest::ToneLevel;
using platform::FourCC;

namespace {

struct Format {
    const char* file;
    // The media's sample format as four characters. PCM differs by byte order: "sowt" for the
    // little-endian WAV, "twos" for the big-endian AIFF.
    uint32_t formatCode;
    // Whether decoding gives back the signal bit for bit; it decides if length and samples are
    // compared exactly.
    bool lossless;
};

const Format kFormats[] = {
    {"signal.wav", FourCC("sowt"), true},      {"signal.aiff", FourCC("twos"), true},
    {"signal.flac", FourCC("flac"), true},     {"signal-alac.m4a", FourCC("alac"), true},
    {"signal-aac.m4a", FourCC("mp4a"), false}, {"signal.mp3", FourCC(".mp3"), false},
    {"signal.ogg", FourCC("XiVs"), false},
};

class MovieFormats : public testing::TestWithParam<Format> {};

TEST_P(MovieFormats, OpensFromURLAndMemoryWithTheSameSound) {
    const Format& format = GetParam();
    const auto file = mediatest::Fixture(format.file);
    int32_t fromFile = 0, fromMemory = 0;
    // Holds the data behind the memory movie, so it has to live until that movie is disposed of.
    std::string bytes;
    ASSERT_EQ(mediatest::OpenFromURL(file, &fromFile), 0);
    ASSERT_EQ(mediatest::OpenFromMemory(file, &bytes, &fromMemory), 0);

    for (const int32_t movie : {fromFile, fromMemory}) {
        const int32_t track = SoundTrack(movie);
        ASSERT_NE(track, 0);
        int32_t media = 0, scale = 0;
        uint32_t code = 0;
        ChannelLayout layout;
        ASSERT_EQ(GetTrackMedia(track, &media), 0);
        EXPECT_EQ(GetMediaSampleDescriptionFormat(media, 1, &code), 0);
        // Compared as text so that a failure prints the four characters instead of two numbers.
        EXPECT_EQ(platform::FourCCToText(code), platform::FourCCToText(format.formatCode));
        EXPECT_EQ(GetMediaTimeScale(media, &scale), 0);
        EXPECT_EQ(scale, mediatest::kRate);
        EXPECT_EQ(GetTrackChannelLayout(track, &layout), 0);
        EXPECT_EQ(ChannelCount(layout), uint32_t(mediatest::kChannels));
    }

    const auto fileSound = mediatest::ExtractFloat(fromFile);
    const auto memorySound = mediatest::ExtractFloat(fromMemory);
    ASSERT_EQ(fileSound.size(), size_t(mediatest::kChannels));
    // Lossy encoders pad the start and end; the decoders trim most, not all of it.
    EXPECT_NEAR(double(fileSound[0].size()), mediatest::kFrames, format.lossless ? 0 : 2048);
    if (format.lossless) {
        // Whole channels are compared between the two movies; against the signal it is every 997th
        // frame, 45 frames a channel from 0 to 43868.
        EXPECT_EQ(fileSound, memorySound);
        for (int c = 0; c < mediatest::kChannels; ++c)
            for (int f = 0; f < mediatest::kFrames; f += 997)
                ASSERT_EQ(fileSound[size_t(c)][size_t(f)], mediatest::SignalAt(f, c)) << "frame " << f;
    }
    EXPECT_EQ(DisposeMovie(fromFile), 0);
    EXPECT_EQ(DisposeMovie(fromMemory), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, MovieFormats, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<Format>& param) {
                             std::string name = param.param.file;
                             // Test names may hold only letters, digits and underscores, so
                             // signal-alac.m4a becomes signal_alac_m4a. The cast matters because
                             // isalnum is undefined for negative char values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(MovieDurations, WavDurationsAreExactInEveryScale) {
    int32_t movie = 0;
    ASSERT_EQ(mediatest::OpenFromURL(mediatest::Fixture("signal.wav"), &movie), 0);
    const int32_t track = SoundTrack(movie);
    int32_t media = 0, movieScale = 0;
    int64_t mediaDuration = 0, trackDuration = 0, movieDuration = 0;
    ASSERT_EQ(GetTrackMedia(track, &media), 0);
    EXPECT_EQ(GetMediaDuration(media, &mediaDuration), 0);
    EXPECT_EQ(mediaDuration, mediatest::kFrames);
    EXPECT_EQ(GetMovieTimeScale(movie, &movieScale), 0);
    // A movie opened from this file has the sound's rate as its scale, so its durations count
    // frames.
    EXPECT_EQ(movieScale, mediatest::kRate);
    EXPECT_EQ(GetTrackDuration(track, &trackDuration), 0);
    EXPECT_EQ(trackDuration, mediatest::kFrames);

    // Changing the scale converts the duration rather than keeping its number.
    ASSERT_EQ(SetMovieTimeScale(movie, 600), 0);
    EXPECT_EQ(GetMovieDuration(movie, &movieDuration), 0);
    EXPECT_EQ(movieDuration, 601); // 44137 frames at 44100 Hz are 600.503 units
    EXPECT_EQ(SetMovieTimeScale(movie, 0), platform::status::kParamErr);
    EXPECT_EQ(DisposeMovie(movie), 0);
}

TEST(MovieTracks, ProtectedAACKeepsItsTrackAndDuration) {
    int32_t movie = 0;
    ASSERT_EQ(mediatest::OpenFromURL(mediatest::Fixture("protected.m4a"), &movie), 0);
    const int32_t track = SoundTrack(movie);
    ASSERT_NE(track, 0);
    int32_t media = 0;
    uint32_t code = 0;
    int64_t duration = 0;
    ASSERT_EQ(GetTrackMedia(track, &media), 0);
    // The sound is still described by its protected format; the test reads no samples from it.
    EXPECT_EQ(GetMediaSampleDescriptionFormat(media, 1, &code), 0);
    EXPECT_EQ(code, FourCC("drms"));
    // Descriptions count from 1 and this media has one, so 2 is out of range.
    EXPECT_EQ(GetMediaSampleDescriptionFormat(media, 2, &code), platform::status::kParamErr);
    EXPECT_EQ(GetMediaDuration(media, &duration), 0);
    EXPECT_NEAR(double(duration), mediatest::kFrames, 2048);
    EXPECT_EQ(DisposeMovie(movie), 0);
}

TEST(MovieTracks, TheSoundTrackIsTheFirstEnabledOne) {
    int32_t movie = 0, first = 0, enabled = 0, count = 0;
    ASSERT_EQ(mediatest::OpenFromURL(mediatest::Fixture("second-track-enabled.m4a"), &movie), 0);
    EXPECT_EQ(GetMovieTrackCount(movie, &count), 0);
    EXPECT_EQ(count, 2);
    // By media type a disabled track counts too, so index 1 is the file's first track; with the
    // enabled-only flag the same index gives the second.
    EXPECT_EQ(GetMovieIndTrackType(movie, 1, FourCC("soun"), kMovieTrackMediaType, &first), 0);
    EXPECT_EQ(GetMovieIndTrackType(movie, 1, FourCC("ears"),
                                   kMovieTrackCharacteristic | kMovieTrackEnabledOnly, &enabled),
              0);
    int32_t second = 0;
    EXPECT_EQ(GetMovieIndTrack(movie, 2, &second), 0);
    EXPECT_EQ(enabled, second);
    bool isEnabled = true;
    EXPECT_EQ(GetTrackEnabled(first, &isEnabled), 0);
    EXPECT_FALSE(isEnabled);
    MovieSound sound;
    ASSERT_EQ(GetMovieSound(movie, &sound), 0);
    EXPECT_EQ(sound.channels, 1);
    // The enabled-only flag narrows a search but does not say whether the code is a type or a
    // characteristic, so alone it is refused. The output is still set to 0.
    EXPECT_EQ(GetMovieIndTrackType(movie, 1, FourCC("ears"), kMovieTrackEnabledOnly, &enabled),
              platform::status::kParamErr);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(DisposeMovie(movie), 0);
}

TEST(MovieTracks, CoverArtIsNoTrack) {
    int32_t movie = 0, count = 0;
    ASSERT_EQ(mediatest::OpenFromURL(mediatest::Fixture("cover-art.mp3"), &movie), 0);
    EXPECT_EQ(GetMovieTrackCount(movie, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(DisposeMovie(movie), 0);
}

// 5.1 in FFmpeg's order (front left, front right, centre, LFE, surround left, surround right),
// one tone a channel.
constexpr int kSurroundRate = 48000;
// A different whole-hertz tone in each channel lets one measurement per tone tell how much of that
// channel reached a side.
const std::vector<double> kSurroundTones{1000, 1500, 500, 60, 2000, 2500};
// The standard fold-down, normalised: a front channel at 1 / (1 + 2 x 0.7071), the centre and
// the surrounds at 0.7071 of that, the LFE left out.
constexpr double kFront = 1 / (1 + M_SQRT2);
// In numbers, a front channel has 0.4142 and the centre 0.2929, so one side sums to 0.4142 +
// 0.2929 + 0.2929 = 1.
constexpr double kCentre = M_SQRT1_2 * kFront;
// Each channel's weight in the left and the right output.
const double kFold[6][2] = {{kFront, 0}, {0, kFront}, {kCentre, kCentre}, {0, 0}, {kCentre, 0}, {0, kCentre}};

TEST(MovieTracks, FiveOneIsFoldedToStereoWithEveryChannelButTheLfeAtItsLevel) {
    constexpr double kAmplitude = 0.25;
    // Files that name their layout (a WAV without a channel mask names none: ChannelFolds_test).
    const auto plain = mediatest::TheFixtures().path("surround-tones.wav");
    const auto wav = mediatest::TheFixtures().path("surround-tones-5.1.wav");
    const auto aac = mediatest::TheFixtures().path("surround-tones.m4a");
    testsupport::WriteToneWav(plain, kSurroundRate, kSurroundTones, 3, kAmplitude);
    // Both files are made from the plain WAV, with the 5.1 layout given as an input option so that
    // the encoders know and write it.
    for (const auto& [file, codec] : {std::pair{wav, "pcm_s16le"}, std::pair{aac, "aac"}})
        ASSERT_TRUE(
            testsupport::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-channel_layout", "5.1",
                                     "-i", plain.string(), "-c:a", codec, "-b:a", "384k", file.string()}));
    struct Case {
        std::filesystem::path file;
        double toleranceDB, absentBelowDB;
    };
    // The AAC limits are looser, since lossy coding shifts levels slightly and leaves noise where
    // a tone should be absent.
    for (const Case& c : {Case{wav, 0.05, -80}, Case{aac, 0.5, -40}}) {
        SCOPED_TRACE(c.file.filename().string());
        int32_t movie = 0;
        ASSERT_EQ(mediatest::OpenFromURL(c.file, &movie), 0);
        const auto planes = mediatest::ExtractFloat(movie);
        ASSERT_EQ(planes.size(), 2u);
        // Levels are measured from frame 4096 over whole seconds: two seconds leave 91904 frames,
        // enough for one.
        ASSERT_GE(planes[0].size(), size_t(2 * kSurroundRate));
        for (size_t channel = 0; channel < kSurroundTones.size(); ++channel)
            for (size_t side = 0; side < 2; ++side) {
                const double level = ToneLevel(planes[side], kSurroundRate, kSurroundTones[channel], 4096);
                // A front tone of 0.25 should arrive at 0.1036, about -19.7 dB. A weight of 0 has
                // no useful level in decibels to compare with, hence the separate limit.
                const double expected = kFold[channel][side] * kAmplitude;
                if (expected > 0)
                    EXPECT_NEAR(Decibels(level), Decibels(expected), c.toleranceDB)
                        << "channel " << channel << " into side " << side;
                else
                    EXPECT_LT(Decibels(level), c.absentBelowDB)
                        << "channel " << channel << " into side " << side;
            }
        EXPECT_EQ(DisposeMovie(movie), 0);
    }
}

TEST(MovieTracks, FiveOneAtFullScaleInEveryChannelDoesNotClip) {
    // One tone in phase in every channel at full scale: the sides' sum is at its largest.
    const auto wav = mediatest::TheFixtures().path("surround-full.wav");
    testsupport::WriteToneWav(wav, kSurroundRate, std::vector<double>(6, 1000), 1, 1.0);
    int32_t movie = 0;
    ASSERT_EQ(mediatest::OpenFromURL(wav, &movie), 0);
    const auto planes = mediatest::ExtractFloat(movie);
    ASSERT_EQ(planes.size(), 2u);
    for (const auto& plane : planes) {
        float peak = 0;
        for (const float sample : plane)
            peak = std::max(peak, std::abs(sample));
        // Without the LFE the equal tones sum to 1 on each side. The lower bound catches a fold
        // that avoids clipping by being too quiet.
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.99f) << "the fold-down keeps full scale";
    }
    EXPECT_EQ(DisposeMovie(movie), 0);
}

} // namespace
