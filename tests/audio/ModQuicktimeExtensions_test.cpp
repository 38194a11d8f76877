/*
 * Calls the movie, track, volume, meter and tone wrappers on movies that play test tones on a
 * virtual device. Results are checked by reading them back through platform::media or by rendering
 * the device and measuring the sound. Property calls return their status, while the volume and
 * tone setters are called for their effect alone, with QTGetMoviesError as the place to look for
 * an error. Sound tracks are addressed by a movie and an index that starts at 1.
 */
#include "audio/ModQuicktimeExtensions.h"
#include "audio/MovieProperties.h"
#include "audio/NativeBytes.h"
#include "audio/VirtualDeviceMovies.h"
#include "audio/coreaudio/CAAudioChannelLayout.h"
#include "fourcc/FourCC.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/Tracks.h"
#include "platform/audio/Status.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ModQuicktimeExtensions;
using platform::FourCC;
namespace media = platform::media;

constexpr uint32_t kAudio = FourCC("audi");

TEST(ModQuicktimeExtensions, FailedPropertyInfoLeavesTheCallersValues) {
    VirtualDeviceMovies device(2);
    const int32_t movie = device.PlayingMovie({440});
    struct Case {
        int32_t movie;
        uint32_t propID;
        int32_t status;
    };
    // The first case fails on the property with a valid movie, the second on the movie with a
    // property that does exist, so each status has one cause.
    for (const Case& c : {Case{movie, FourCC("none"), MovieProperties::kQTPropertyNotSupportedErr},
                          Case{0, FourCC("dcly"), platform::status::kInvalidMovie}}) {
        uint32_t type = 7;
        int size = 8;
        double flags = 9;
        EXPECT_EQ(QTGetMoviePropertyInfo(c.movie, kAudio, c.propID, type, size, flags), c.status);
        EXPECT_EQ(type, 7u);
        EXPECT_EQ(size, 8);
        EXPECT_EQ(flags, 9.0);
    }
    uint32_t type = 0;
    int size = 0;
    double flags = 0;
    ASSERT_EQ(QTGetMoviePropertyInfo(movie, kAudio, FourCC("pitc"), type, size, flags), 0);
    EXPECT_EQ(type, FourCC("fl32"));
    EXPECT_EQ(size, 4);
    // The flags arrive as a double. They are 3 for this property, which can be written, and 1 for
    // the track's "tlay", which refuses writes.
    EXPECT_EQ(flags, 3.0);
    EXPECT_EQ(QTGetMoviesError(), 0);
}

TEST(ModQuicktimeExtensions, PropertyReadsAlwaysHandBackFreshBlocks) {
    VirtualDeviceMovies device(2);
    const int32_t movie = device.PlayingMovie({440});
    QByteArray value("caller's block");
    int used = -1;
    // The block gets the requested length of 8, not the length of the value; used tells that only
    // 4 of those bytes hold it.
    ASSERT_EQ(QTGetMovieProperty(movie, kAudio, FourCC("qual"), 8, value, used), 0);
    EXPECT_EQ(value.size(), 8);
    EXPECT_EQ(used, 4);

    // Too small a size for the value: a fresh block, nothing used.
    value = QByteArray("x");
    EXPECT_EQ(QTGetMovieProperty(movie, kAudio, FourCC("dcly"), 12, value, used),
              MovieProperties::kQTPropertyBadValueSizeErr);
    // Even on failure the caller's old block is gone, replaced by zeros of the requested length.
    EXPECT_EQ(value, QByteArray(12, '\0'));
    EXPECT_EQ(used, 0);
}

TEST(ModQuicktimeExtensions, PropertyWritesAreCheckedAgainstTheirBlocks) {
    VirtualDeviceMovies device(4);
    const int32_t movie = device.PlayingMovie({440});
    const QByteArray cents = NativeBytes::Of(float(100));
    EXPECT_EQ(QTSetMovieProperty(movie, kAudio, FourCC("pitc"), 4, cents), 0);
    float pitch = 0;
    ASSERT_EQ(media::GetMoviePitch(movie, &pitch), 0);
    EXPECT_EQ(pitch, 100.0f);

    // A size beyond the block, or a value of the wrong size, is refused.
    EXPECT_EQ(QTSetMovieProperty(movie, kAudio, FourCC("pitc"), 8, cents), platform::status::kParamErr);
    // Two bytes do lie within the 4-byte block, so this gets past the block check and fails on the
    // size of a float instead.
    EXPECT_EQ(QTSetMovieProperty(movie, kAudio, FourCC("pitc"), 2, cents),
              MovieProperties::kQTPropertyBadValueSizeErr);
    // A layout block shorter than the descriptions its head announces.
    const QByteArray layout =
        CAAudioChannelLayout(0, 0, std::vector<CAAudioChannelDescription>(4)).AudioChannelLayout();
    // The layout is a 12-byte head and four descriptions of 20 bytes, 92 in all. 0 and 11 cut into
    // the head, 12 leaves a head that announces four missing descriptions, and 91 is one byte
    // short.
    for (int size : {0, 11, 12, 91}) {
        EXPECT_EQ(QTSetMovieProperty(movie, kAudio, FourCC("dcly"), size, layout),
                  MovieProperties::kQTPropertyBadValueSizeErr)
            << size;
    }
    EXPECT_EQ(QTSetMovieProperty(movie, kAudio, FourCC("dcly"), 92, layout), 0);
    EXPECT_EQ(QTGetMoviesError(), 0);
}

TEST(ModQuicktimeExtensions, TrackPropertiesGoToTheSoundTrackAtTheIndex) {
    VirtualDeviceMovies device(2);
    // Both tones sit in one sound track as its two channels, which is why index 2 finds no track
    // below.
    const int32_t movie = device.PlayingMovie({440, 660});
    uint32_t type = 0;
    int size = 0;
    double flags = 0;
    ASSERT_EQ(QTGetTrackPropertyInfo(movie, 1, kAudio, FourCC("tlay"), type, size, flags), 0);
    EXPECT_EQ(flags, 1.0);
    QByteArray block;
    int used = 0;
    // Uses the size that the info call above filled in, so the two calls have to stay in this
    // order.
    ASSERT_EQ(QTGetTrackProperty(movie, 1, kAudio, FourCC("tlay"), size, block, used), 0);
    EXPECT_EQ(CAAudioChannelLayout::FromBytes(block)->GetNumberOfAudioChannels(), 2u);

    EXPECT_EQ(QTSetTrackProperty(movie, 1, kAudio, FourCC("tlay"), size, block),
              MovieProperties::kQTPropertyReadOnlyErr);
    // No second sound track: the lookup gives no track, and the call that gets it fails.
    EXPECT_LT(QTGetTrackProperty(movie, 2, kAudio, FourCC("tlay"), size, block, used), 0);
    EXPECT_LT(QTGetMoviesError(), 0);
    // Here a missing track shows as handler 0 rather than as a negative status.
    EXPECT_EQ(QTGetMediaHandler(movie, 2), 0);
    EXPECT_GT(QTGetMediaHandler(movie, 1), 0);
}

TEST(ModQuicktimeExtensions, VolumesTakeTheLowSixteenBits) {
    VirtualDeviceMovies device(2);
    const int32_t movie = device.PlayingMovie({440});
    struct Case {
        int32_t given;
        int16_t set;
    };
    // 65536 + 256 is 0x10100, whose low half is 0x0100, or 256. 0x18000 leaves 0x8000, which is
    // -32768 as a signed 16-bit number. Values that already fit, negative ones included, pass
    // unchanged.
    for (const Case& c : {Case{65536 + 256, 256}, Case{128, 128}, Case{-256, -256}, Case{0x18000, -32768}}) {
        QTSetMovieVolume(movie, c.given);
        int16_t volume = 0;
        ASSERT_EQ(media::GetMovieVolume(movie, &volume), 0);
        EXPECT_EQ(volume, c.set) << c.given;

        QTSetTrackVolume(movie, 1, c.given);
        // The setter takes a movie and an index, but the read-back needs the track itself, so it
        // is looked up first.
        ASSERT_EQ(media::GetTrackVolume(QTGetMovieIndTrackType(movie, 1, FourCC("soun"), 1), &volume), 0);
        EXPECT_EQ(volume, c.set) << c.given;
    }
}

TEST(ModQuicktimeExtensions, NewMovieFromPropertiesOnAContext) {
    VirtualDeviceMovies device(2);
    int32_t context = 0;
    ASSERT_EQ(QTAudioContextCreateForAudioDevice("quendal.virtual", context), 0);
    std::vector<QTNewMoviePropertyElement> properties{
        {FourCC("mprp"), FourCC("actv"), QByteArray(1, '\1'), 0},
        {FourCC("ctxt"), FourCC("audi"), NativeBytes::Of(context), 0},
        {FourCC("zzzz"), FourCC("zzzz"), QByteArray(), 0},
    };
    int32_t movie = 0;
    // The unknown third property does not stop the movie from being made; its refusal is reported
    // in its own propStatus alone.
    ASSERT_EQ(QTNewMovieFromProperties(properties, movie), 0);
    EXPECT_GT(movie, 0);
    EXPECT_EQ(properties[2].propStatus, MovieProperties::kQTPropertyNotSupportedErr);
    std::string uniqueID;
    EXPECT_EQ(media::GetMovieAudioDevice(movie, &uniqueID), 0);
    EXPECT_EQ(uniqueID, "quendal.virtual");
    bool active = false;
    EXPECT_EQ(media::GetMovieActive(movie, &active), 0);
    EXPECT_TRUE(active);
    // The movie goes before the context it plays on.
    media::DisposeMovie(movie);
    QTAudioContextRelease(context);

    // Failures leave the caller's movie variable as it was.
    int32_t kept = 77;
    properties[1].propValue = NativeBytes::Of(context); // released: stale
    EXPECT_EQ(QTNewMovieFromProperties(properties, kept), platform::status::kInvalidAudioContext);
    // Two bytes cannot hold the 32-bit context, so the length is refused and no context is looked
    // up.
    properties[1].propValue = QByteArray(2, '\0');
    EXPECT_EQ(QTNewMovieFromProperties(properties, kept), MovieProperties::kQTPropertyBadValueSizeErr);
    EXPECT_EQ(kept, 77);

    int32_t unchanged = 5;
    EXPECT_EQ(QTAudioContextCreateForAudioDevice("no such device", unchanged),
              platform::status::kUnknownAudioDevice);
    EXPECT_EQ(unchanged, 5);
}

TEST(ModQuicktimeExtensions, MeterLevelsFillBothRecordsInPlace) {
    VirtualDeviceMovies device(2);
    const int32_t movie = device.PlayingMovie({440, 660});
    // Metering has to be on before the render below, which supplies the sound that the levels
    // describe.
    ASSERT_EQ(QTSetMovieAudioVolumeMeteringEnabled(movie, FourCC("dcly"), true), 0);
    ASSERT_EQ(QTSetTrackAudioVolumeMeteringEnabled(movie, 1, true), 0);
    device.Render(8192);
    QTAudioVolumeLevels average(2);
    QTAudioVolumeLevels peak(2);
    // Bound by reference on purpose: a QByteArray copy would share the data, and a write to shared
    // data detaches it to a new address, so the check for filling in place would fail.
    const QByteArray& averageBlock = average.AudioVolumeLevels();
    const char* before = averageBlock.constData();
    ASSERT_EQ(QTGetTrackAudioVolumeLevels(movie, 1, average, peak), 0);
    EXPECT_EQ(average.AudioVolumeLevels().constData(), before);
    EXPECT_EQ(average.GetNumberOfChannels(), 2);
    for (int channel : {0, 1}) {
        // A sine at half scale: peak about -6 dB, average (RMS) about -9 dB.
        EXPECT_NEAR(peak.GetVolumeLevel(channel), -6.0, 0.5) << channel;
        // The RMS of a sine is its peak divided by the square root of 2, another 3.01 dB down:
        // -6.02 - 3.01 = -9.03.
        EXPECT_NEAR(average.GetVolumeLevel(channel), -9.0, 1.0) << channel;
    }
}

} // namespace

namespace {

// The RMS of each channel over the second half of a render, once the filters have settled.
std::vector<double> SettledRms(const VirtualDeviceMovies& device) {
    std::vector<double> rms;
    // Each call renders further sound under the tone settings then in force, so a setting must be
    // made before the call that is to measure it.
    for (const std::vector<float>& channel : device.Render(32768))
        rms.push_back(testsupport::Rms(channel, 16384));
    return rms;
}

TEST(ModQuicktimeExtensions, BassAndTrebleShelveTheLowAndTheHighEnd) {
    VirtualDeviceMovies device(2);
    // Quiet enough that +12 dB does not clip.
    const int32_t movie = device.PlayingMovie({30, 12000}, 0.1);
    // The reference is taken before any tone setting, and the later levels are ratios to it. The
    // 0.1 amplitude raised by 12 dB is about 0.4, still below full scale.
    const std::vector<double> flat = SettledRms(device);

    struct Case {
        int32_t bass, treble;
        double lowDB, highDB;
    };
    // A setting of 256 stands for 12 dB and 128 for 6; 1000 is held to the same 12 dB as 256. The
    // cases run on one movie, so the closing zeros also show that settings replace each other and
    // do not add up.
    const Case cases[] = {
        {256, 0, 12, 0}, {0, -256, 0, -12}, {-128, 128, -6, 6}, {1000, -1000, 12, -12}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        QTMediaSetSoundBassAndTreble(movie, 1, c.bass, c.treble);
        EXPECT_EQ(QTGetMoviesError(), 0);
        const std::vector<double> rms = SettledRms(device);
        // Channel 0 carries the 30 Hz tone and channel 1 the 12,000 Hz tone, so each shows one
        // shelf by itself.
        EXPECT_NEAR(20 * std::log10(rms[0] / flat[0]), c.lowDB, 1.0) << c.bass << " " << c.treble;
        EXPECT_NEAR(20 * std::log10(rms[1] / flat[1]), c.highDB, 1.0) << c.bass << " " << c.treble;
    }
    // No such sound track: nothing happens.
    QTMediaSetSoundBassAndTreble(movie, 2, 256, 256);
    // The last case left the tone flat, so a bass boost that wrongly reached track 1 would raise
    // this to about four times the reference, far beyond the 5 percent allowed.
    EXPECT_NEAR(SettledRms(device)[0], flat[0], flat[0] * 0.05);
}

} // namespace
