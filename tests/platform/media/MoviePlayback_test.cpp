// Playback measured on the virtual device, channel by channel.
#include "PlaybackFixtures.h"
#include "media/MovieEdits.h"
#include "media/MoviePlayback.h"
#include "media/MoviePlayer.h"
#include "media/Movies.h"
#include "media/TimeBase.h"
#include "media/TrackInserts.h"
#include "media/Tracks.h"
#include "platform/audio/AudioContext.h"
#include "platform/audio/DeviceRegistry.h"
#include "platform/audio/Status.h"
#include "support/AudioFixtures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace media = platform::media;
namespace status = platform::status;
using namespace playbacktest;

namespace {

// Short names so that a list of labels reads as a map of the device's channels: {N, N, L, R} puts
// a stereo movie on the second pair.
constexpr uint32_t N = media::kLabelNone, L = media::kLabelLeft, R = media::kLabelRight,
                   M = media::kLabelMono;

// A level that is there (well above rounding of 16-bit samples) or is not.
bool Sounds(const std::vector<float>& channel) {
    // A tone of amplitude 0.5 has an RMS of 0.354 and one step of a 16-bit sample is 0.00003, so
    // 0.01 lies well between.
    return Rms(channel) > 0.01;
}

TEST(MoviePlayback, EachMovieSoundsOnTheChannelsItsLabelsName) {
    VirtualChannels four(4);
    const auto stereo = ToneFile("route-stereo.wav", {440, 1000}, 1.0);
    const auto mono = ToneFile("route-mono.wav", {660}, 1.0);
    struct Case {
        const char* name;
        bool stereoFile;
        std::vector<uint32_t> labels;
        std::vector<double> expected; // Hz per device channel, 0 silent, -1 a mix of both sides
    };
    const Case cases[] = {
        {"stereo on its first pair by default", true, {}, {440, 1000, 0, 0}},
        {"stereo on the second pair", true, {N, N, L, R}, {0, 0, 440, 1000}},
        {"stereo swapped", true, {R, L, N, N}, {1000, 440, 0, 0}},
        {"stereo mixed to mono on channel 3", true, {N, N, N, M}, {0, 0, 0, -1}},
        {"mono on the right-hand channel", false, {N, M, N, N}, {0, 660, 0, 0}},
        {"mono on a stereo pair", false, {N, N, L, R}, {0, 0, 660, 660}},
        {"nothing", false, {N, N, N, N}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Movie movie(c.stereoFile ? stereo : mono);
        // An empty list leaves the movie's labels untouched, which is how the default routing gets
        // tested.
        if (!c.labels.empty())
            SetLabels(movie, c.labels);
        ASSERT_EQ(media::StartMovie(movie), 0);
        // 8192 frames are about 0.19 s, so the tones of one second do not run out during the
        // measurement.
        const auto out = Render(8192, 4);
        for (size_t ch = 0; ch < 4; ++ch) {
            SCOPED_TRACE(ch);
            if (c.expected[ch] == 0) {
                EXPECT_FALSE(Sounds(out[ch]));
            } else if (c.expected[ch] < 0) {
                // Each tone drops from amplitude 0.5 to 0.25, an RMS of 0.177; two tones of
                // different frequency add by power, giving 0.25.
                EXPECT_NEAR(Rms(out[ch]), 0.5 * std::sqrt(0.5 * 0.25 + 0.5 * 0.25) / std::sqrt(1.0), 0.02)
                    << "both tones at half level";
            } else {
                EXPECT_NEAR(Frequency(out[ch]), c.expected[ch], 1.0);
                EXPECT_NEAR(Rms(out[ch]), 0.5 / std::sqrt(2.0), 0.01);
            }
        }
    }
}

TEST(MoviePlayback, TwoMoviesMixOnTheirOwnChannelsOfOneDevice) {
    const auto low = ToneFile("two-low.wav", {300}, 1.0);
    const auto high = ToneFile("two-high.wav", {1200}, 1.0);
    Movie left(low), right(high);
    // One M each, on opposite channels, with N on the other: a tone that leaked across would
    // disturb the frequency measured there.
    SetLabels(left, {M, N});
    SetLabels(right, {N, M});
    ASSERT_EQ(media::StartMovie(left), 0);
    ASSERT_EQ(media::StartMovie(right), 0);
    const auto out = Render(8192);
    EXPECT_NEAR(Frequency(out[0]), 300, 1.0);
    EXPECT_NEAR(Frequency(out[1]), 1200, 1.0);
}

TEST(MoviePlayback, LabelsReadBackOnePerDeviceChannel) {
    VirtualChannels four(4);
    Movie movie(ToneFile("labels.wav", {440}, 0.1));
    media::ChannelLayout layout;
    // A new movie already has L and R on the first pair; the layout describes all four channels,
    // not just those in use.
    ASSERT_EQ(media::GetMovieDeviceChannelLayout(movie, &layout), 0);
    ASSERT_EQ(layout.descriptions.size(), 4u);
    EXPECT_EQ(layout.descriptions[0].label, L);
    EXPECT_EQ(layout.descriptions[1].label, R);
    SetLabels(movie, {N, N, M}); // one short: the last channel gets none
    ASSERT_EQ(media::GetMovieDeviceChannelLayout(movie, &layout), 0);
    ASSERT_EQ(layout.descriptions.size(), 4u);
    EXPECT_EQ(layout.descriptions[2].label, M);
    EXPECT_EQ(layout.descriptions[3].label, N);
    // A layout given by a tag is refused, even though the list of four descriptions is still in
    // it.
    layout.tag = media::kLayoutTagStereo;
    EXPECT_EQ(media::SetMovieDeviceChannelLayout(movie, layout), status::kParamErr);
}

struct RateCase {
    const char* name;
    bool preservesPitch;
    // Signed fixed point: 65536 is normal speed, 70778 is 1.08 and 58982 is 0.9.
    int32_t rate; // 16.16
    float cents;
    // With the pitch kept, only the cents count, as 2 to the power of cents / 1200: 2 for 1200
    // cents, 1.08 for 133.24. Without it the rate moves the pitch too.
    double pitch; // expected frequency factor
    double tempo; // expected time factor
};

class RateAndPitch : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateAndPitch, MoveFrequencyAndTimeAsAsked) {
    const RateCase& c = GetParam();
    const auto file = ToneFile("rate-tone.wav", {500, 500}, 3.0);
    Movie movie(file, c.preservesPitch);
    ASSERT_EQ(media::SetMoviePitch(movie, c.cents), 0);
    ASSERT_EQ(media::SetMovieRate(movie, c.rate), 0);
    // One second of output, so that the movie's position in seconds is the tempo itself; the file
    // of 3 s does not run out.
    const int32_t frames = kRate;
    const auto out = RenderInBuffers(frames, 512);
    const double settled = 0.1 * kRate; // past the stretcher's start
    // The tolerance scales with the factor, so it is one percent at the octave as well.
    EXPECT_NEAR(Frequency(out[0], size_t(settled)) / 500.0, c.pitch, c.pitch * 0.01);
    EXPECT_NEAR(Frequency(out[1], size_t(settled)) / 500.0, c.pitch, c.pitch * 0.01);
    EXPECT_NEAR(Seconds(movie), c.tempo, 0.002);
}

INSTANTIATE_TEST_SUITE_P(
    MoviePlayback, RateAndPitch,
    ::testing::Values(RateCase{"normal", false, 65536, 0, 1.0, 1.0},
                      RateCase{"faster_without_pitch_lock", false, 70778, 0, 1.08, 1.08},
                      RateCase{"faster_with_pitch_lock", true, 70778, 0, 1.0, 1.08},
                      RateCase{"slower_with_pitch_lock", true, 58982, 0, 1.0, 0.9},
                      RateCase{"octave_up_at_normal_speed", false, 65536, 1200, 2.0, 1.0},
                      RateCase{"octave_up_with_pitch_lock", true, 65536, 1200, 2.0, 1.0},
                      RateCase{"locked_rate_with_the_matching_shift", true, 70778, 133.24f, 1.08, 1.08}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(MoviePlayback, PitchLockKeepsTheToneWithinOnePercentAtRenderQualities) {
    const auto file = ToneFile("quality-tone.wav", {500}, 3.0);
    for (const uint32_t quality :
         {media::kRenderQualityMin, media::kRenderQualityLow, media::kRenderQualityMedium,
          media::kRenderQualityHigh, media::kRenderQualityMax}) {
        SCOPED_TRACE(quality);
        // A new movie for each quality, so that neither its position nor its stretcher's state
        // carries over.
        Movie movie(file, true);
        ASSERT_EQ(media::SetMovieRenderQuality(movie, quality), 0);
        uint32_t read = 0;
        ASSERT_EQ(media::GetMovieRenderQuality(movie, &read), 0);
        EXPECT_EQ(read, quality);
        ASSERT_EQ(media::SetMovieRate(movie, 70778), 0);
        const auto out = RenderInBuffers(kRate / 2, 256);
        EXPECT_NEAR(Frequency(out[0], kRate / 8) / 500.0, 1.0, 0.01);
        // Half a second of output at 1.08 moves the movie by 0.54 s, whatever the quality.
        EXPECT_NEAR(Seconds(movie), 0.54, 0.002);
    }
}

TEST(MoviePlayback, MoviesMadeAfterAStartQualityIsSetStartWithIt) {
    const auto file = ToneFile("start-quality.wav", {500}, 3.0);
    media::SetStartRenderQuality(media::kRenderQualityLow);
    Movie low(file, true);
    // The quality is taken when a movie is made: the first movie keeps its value although the
    // start quality changes before it plays.
    media::SetStartRenderQuality(media::kRenderQualityMedium);
    Movie medium(file, true);
    uint32_t read = 0;
    ASSERT_EQ(media::GetMovieRenderQuality(low, &read), 0);
    EXPECT_EQ(read, media::kRenderQualityLow);
    ASSERT_EQ(media::GetMovieRenderQuality(medium, &read), 0);
    EXPECT_EQ(read, media::kRenderQualityMedium);
    ASSERT_EQ(media::SetMovieRate(low, 70778), 0);
    const auto out = RenderInBuffers(kRate / 2, 256);
    EXPECT_NEAR(Frequency(out[0], kRate / 8) / 500.0, 1.0, 0.01) << "pitch kept from the start";
}

TEST(MoviePlayback, ChangingRenderQualityWhilePlayingKeepsThePosition) {
    Movie movie(ToneFile("quality-switch.wav", {500}, 3.0), true);
    ASSERT_EQ(media::SetMovieRate(movie, 70778), 0);
    RenderInBuffers(kRate / 2, 512);
    const double before = Seconds(movie);
    ASSERT_EQ(media::SetMovieRenderQuality(movie, media::kRenderQualityMax), 0);
    // Nothing has been rendered since the last reading, so a change would come from the switch
    // itself.
    EXPECT_NEAR(Seconds(movie), before, 1e-3);
    const auto out = RenderInBuffers(kRate / 2, 512);
    EXPECT_NEAR(Seconds(movie), before + 0.54, 0.002);
    EXPECT_NEAR(Frequency(out[0], kRate / 8) / 500.0, 1.0, 0.01);
}

TEST(MoviePlayback, StartPlaysFromTheFirstBufferAndStopSilences) {
    Movie movie(ToneFile("start.wav", {440}, 1.0));
    ASSERT_EQ(media::SetMovieTimeValue(movie, 4410), 0); // 0.1 s
    EXPECT_FALSE(Sounds(Render(256)[0])) << "a new movie is stopped";
    int32_t preferred = 0;
    ASSERT_EQ(media::GetMoviePreferredRate(movie, &preferred), 0);
    EXPECT_EQ(preferred, 65536);
    // One step above normal speed is hardly audible but tells the preferred rate apart from a
    // fixed 65536 when StartMovie takes it up.
    ASSERT_EQ(media::SetMoviePreferredRate(movie, 65537), 0);
    ASSERT_EQ(media::StartMovie(movie), 0);
    int32_t rate = 0;
    ASSERT_EQ(media::GetMovieRate(movie, &rate), 0);
    EXPECT_EQ(rate, 65537);
    const auto first = Render(256);
    // Frame 10 rather than 0, because a tone can pass through zero at its first frame.
    EXPECT_GT(std::abs(first[0][10]), 0.01f) << "sound from the first buffer on";
    ASSERT_EQ(media::StopMovie(movie), 0);
    EXPECT_FALSE(Sounds(Render(256)[0]));
    // Only the 256 frames rendered while running count; those before the start and after the stop
    // leave the position alone.
    EXPECT_NEAR(Seconds(movie), 0.1 + 256.0 / kRate, 1.0 / 600);
}

TEST(MoviePlayback, PrerolledPitchLockStartsWithinOneBuffer) {
    Movie movie(ToneFile("preroll.wav", {440}, 2.0), true);
    ASSERT_EQ(media::PrerollMovie(movie, 22050, 65536), 0);
    // Prerolling also moves the movie to the given time: 22050 frames are 0.5 s.
    EXPECT_DOUBLE_EQ(Seconds(movie), 0.5);
    Render(256); // still silent
    // The start rate differs from the 65536 prerolled for, and sound must still come in the first
    // buffer.
    ASSERT_EQ(media::SetMovieRate(movie, 70778), 0);
    const auto out = Render(256);
    EXPECT_GT(Rms(out[0]), 0.1);
    EXPECT_EQ(media::PrerollMovie(movie, -1, 65536), status::kInvalidTime);
}

constexpr int32_t kPitchKeptRate = 68157; // 1.04 in 16.16

// The left channel of a pitch-kept movie started at 0.5 s at 1.04x, in 256-frame buffers:
// `before` runs while it is stopped, `during` once a quarter second has played.
std::vector<float> PitchKeptRun(const std::filesystem::path& file, const std::function<void(int32_t)>& before,
                                const std::function<void(int32_t)>& during) {
    Movie movie(file, true);
    EXPECT_EQ(media::SetMovieTimeValue(movie, 22050), 0);
    // The callback finds the movie at 0.5 s and must leave it there, or the render cannot be
    // compared with the reference.
    before(movie);
    EXPECT_EQ(media::SetMovieRate(movie, kPitchKeptRate), 0);
    auto out = RenderInBuffers(kRate / 4, 256)[0];
    // This runs between the two halves, so a difference it causes can only start at or past frame
    // kRate / 4.
    during(movie);
    const auto rest = RenderInBuffers(kRate / 4, 256)[0];
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The first frame where two renders differ; -1 when they are the same.
long FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    // The search stops at the end of the shorter render, so one that is merely a prefix of the
    // other gives its own length and not -1.
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ia == a.end() && ib == b.end() ? -1 : long(ia - a.begin());
}

void Nothing(int32_t) {}

TEST(MoviePlayback, APrerollPrimesTheStretchSoThatTheStartPlaysAtOnceAsAnUnpreparedOneWould) {
    const auto file = ToneFile("primed.wav", {440, 660}, 2.0);
    // The reference is a start without a preroll. Each case must match it to the sample: priming
    // may change when the work is done but not what is heard.
    const auto reference = PitchKeptRun(file, Nothing, Nothing);
    EXPECT_GT(Rms(std::vector<float>(reference.begin(), reference.begin() + 256)), 0.1)
        << "from the first buffer";
    struct Case {
        const char* name;
        std::function<void(int32_t)> before;
    };
    // From the third case on, a stretch is primed for another time or direction than the start,
    // and none of it may be heard.
    const Case cases[] = {
        {"prerolled there", [](int32_t m) { EXPECT_EQ(media::PrerollMovie(m, 22050, kPitchKeptRate), 0); }},
        {"prerolled, with a buffer rendered before the start",
         [](int32_t m) {
             EXPECT_EQ(media::PrerollMovie(m, 22050, kPitchKeptRate), 0);
             Render(256);
         }},
        {"prerolled twice",
         [](int32_t m) {
             EXPECT_EQ(media::PrerollMovie(m, 0, kPitchKeptRate), 0);
             EXPECT_EQ(media::PrerollMovie(m, 22050, kPitchKeptRate), 0);
         }},
        {"prerolled elsewhere, then moved back",
         [](int32_t m) {
             EXPECT_EQ(media::PrerollMovie(m, 44100, kPitchKeptRate), 0);
             EXPECT_EQ(media::SetMovieTimeValue(m, 22050), 0);
         }},
        {"prerolled backwards",
         [](int32_t m) { EXPECT_EQ(media::PrerollMovie(m, 22050, -kPitchKeptRate), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstDifference(PitchKeptRun(file, c.before, Nothing), reference), -1);
    }
}

TEST(MoviePlayback, NewRoutesInsertsAndVolumesKeepAPlayingStretchUnbroken) {
    const auto file = ToneFile("unbroken.wav", {440, 660}, 2.0);
    const auto preroll = [](int32_t m) { EXPECT_EQ(media::PrerollMovie(m, 22050, kPitchKeptRate), 0); };
    // The reference is prerolled too, so that the runs differ only in what happens midway.
    const auto reference = PitchKeptRun(file, preroll, Nothing);
    // Static, so that the address given to the insert stays valid however long the insert is kept.
    static int passThrough = 0;
    media::TrackInsert insert;
    insert.userData = &passThrough;
    insert.process = [](void*, uint32_t, uint32_t, const float* const*, float* const*) { return int32_t(0); };
    struct Case {
        const char* name;
        std::function<void(int32_t)> during;
    };
    // The cases set what already holds (stereo labels, volume 256 as unity) or add an insert that
    // does nothing, so even one changed sample means that the stretch was restarted or disturbed.
    const Case cases[] = {
        {"an insert registered", [&](int32_t m) { EXPECT_EQ(media::RegisterTrackInsert(m, 1, insert), 0); }},
        {"the channel labels set again",
         [](int32_t m) {
             SetLabels(m, {L, R});
         }},
        // A mixer move sets volumes many times a second: the stretch plays on as it was.
        {"the movie's and its track's volumes set again",
         [](int32_t m) {
             int32_t track = 0;
             // A fatal assertion leaves only this lambda; the render goes on and is still
             // compared.
             ASSERT_EQ(media::GetMovieIndTrack(m, 1, &track), 0);
             EXPECT_EQ(media::SetMovieVolume(m, 256), 0);
             EXPECT_EQ(media::SetTrackVolume(track, 256), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstDifference(PitchKeptRun(file, preroll, c.during), reference), -1);
    }
}

TEST(MoviePlayback, ANewStretcherAfterAPrimedStartPlaysOnFromThePosition) {
    // Prerolled where it stands (no seek), then the stretcher is remade while it plays.
    Movie movie(ToneFile("remade.wav", {440, 660}, 2.0), true);
    ASSERT_EQ(media::PrerollMovie(movie, 0, kPitchKeptRate), 0);
    ASSERT_EQ(media::SetMovieRate(movie, kPitchKeptRate), 0);
    RenderInBuffers(kRate / 2, 256);
    const double before = Seconds(movie);
    ASSERT_EQ(media::SetMovieRenderQuality(movie, media::kRenderQualityHigh), 0);
    const auto out = RenderInBuffers(kRate / 4, 256)[0];
    EXPECT_GT(Seconds(movie), before);
    // Only the last eighth of a second is checked, which gives the new stretcher time to fill.
    EXPECT_TRUE(Sounds(std::vector<float>(out.end() - kRate / 8, out.end())));
}

TEST(MoviePlayback, MovieAndTrackVolumesScaleTheOutput) {
    Movie movie(ToneFile("volume.wav", {440}, 2.0, 0.25));
    int32_t track = 0;
    ASSERT_EQ(media::GetMovieIndTrack(movie, 1, &track), 0);
    ASSERT_EQ(media::StartMovie(movie), 0);
    // The level at the default volumes, against which the cases are measured. The tone's amplitude
    // of 0.25 leaves room for the factor of 2 without clamping.
    const double unity = Rms(Render(4410)[0]);
    struct Case {
        int16_t movieVolume, trackVolume;
        double factor;
    };
    // Volumes are fixed point with 256 as 1, and they multiply: 255 and 128 give 255 / 256 x 0.5 =
    // 0.498. A negative volume is silent but reads back unchanged.
    for (const Case c : {Case{128, 256, 0.5}, Case{256, 512, 2.0}, Case{255, 128, 255.0 / 512},
                         Case{-256, 256, 0.0}, Case{0, 256, 0.0}, Case{256, 256, 1.0}}) {
        SCOPED_TRACE(c.movieVolume);
        ASSERT_EQ(media::SetMovieVolume(movie, c.movieVolume), 0);
        ASSERT_EQ(media::SetTrackVolume(track, c.trackVolume), 0);
        Render(512); // the change ramps over one buffer
        EXPECT_NEAR(Rms(Render(4410)[0]), unity * c.factor, unity * 0.01);
        int16_t volume = 0;
        ASSERT_EQ(media::GetMovieVolume(movie, &volume), 0);
        EXPECT_EQ(volume, c.movieVolume);
        ASSERT_EQ(media::GetTrackVolume(track, &volume), 0);
        EXPECT_EQ(volume, c.trackVolume);
    }
}

TEST(MoviePlayback, AVolumeSetWhileStoppedHoldsFromTheFirstFrameOfTheStart) {
    constexpr int kFrames = 4000;
    const auto samples = testsupport::TestSignal(kFrames, 1, kRate);
    Movie movie(PatternFile("stopped-volume.wav", kFrames, 1));
    SetLabels(movie, {M, N});
    // A new movie, then a played and stopped one: no glide from the level it had before.
    for (const int16_t volume : {int16_t(0), int16_t(128)}) {
        SCOPED_TRACE(volume);
        ASSERT_EQ(media::SetMovieVolume(movie, volume), 0);
        // A buffer rendered while stopped; the rewind after it sends both passes through the same
        // frames.
        Render(256);
        ASSERT_EQ(media::SetMovieTimeValue(movie, 0), 0);
        ASSERT_EQ(media::StartMovie(movie), 0);
        const auto out = Render(256)[0];
        // Checking from frame 0 is the point: a ramp from the old level would show in the first
        // frames.
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR(out[i], samples[i] / 32768.0f * float(volume) / 256, 1e-6) << "output frame " << i;
        ASSERT_EQ(media::StopMovie(movie), 0);
    }
}

TEST(MoviePlayback, LoudMixesAreClampedToFullScale) {
    Movie movie(ToneFile("loud.wav", {100}, 1.0, 0.9));
    // 1024 is a gain of 4, so the tone's 0.9 would reach 3.6.
    ASSERT_EQ(media::SetMovieVolume(movie, 1024), 0);
    ASSERT_EQ(media::StartMovie(movie), 0);
    Render(512);
    const auto out = Render(4410);
    for (const float x : out[0])
        ASSERT_LE(std::abs(x), 1.0f);
    // The peak must also reach full scale, so a mix that is merely turned down too far fails.
    EXPECT_FLOAT_EQ(*std::max_element(out[0].begin(), out[0].end()), 1.0f);
}

TEST(MoviePlayback, ALoopPlaysOverAndOverWithoutAGapEitherWay) {
    constexpr int kFrames = 3000;
    const auto samples = testsupport::TestSignal(kFrames, 1, kRate);
    Movie movie(PatternFile("loop.wav", kFrames, 1));
    SetLabels(movie, {M, N});
    ASSERT_EQ(media::SetMovieLooping(movie, true), 0);
    bool looping = false;
    ASSERT_EQ(media::GetMovieLooping(movie, &looping), 0);
    EXPECT_TRUE(looping);
    for (const int32_t rate : {65536, -65536}) {
        SCOPED_TRACE(rate);
        // With the scale set to the sample rate, time 2000 is frame 2000.
        ASSERT_EQ(media::SetMovieTimeScale(movie, kRate), 0);
        ASSERT_EQ(media::SetMovieTimeValue(movie, 2000), 0);
        ASSERT_EQ(media::SetMovieRate(movie, rate), 0);
        // Three rounds and 77 frames in buffers of 333: forwards, the wraps come at output frames
        // 1000, 4000 and 7000, none of them on a buffer edge.
        const auto out = RenderInBuffers(3 * kFrames + 77, 333);
        const int step = rate > 0 ? 1 : -1;
        for (int i = 0; i < int(out[0].size()); ++i) {
            // The second modulo lifts negative frames: backwards, output frame 2001 gives -1,
            // which becomes 2999, the last frame.
            const int frame = ((2000 + step * i) % kFrames + kFrames) % kFrames;
            ASSERT_NEAR(out[0][size_t(i)], samples[size_t(frame)] / 32768.0f, 1e-6) << "output frame " << i;
        }
        int32_t now = 0;
        ASSERT_EQ(media::GetMovieRate(movie, &now), 0);
        EXPECT_EQ(now, rate) << "a loop never stops at an end";
        ASSERT_EQ(media::StopMovie(movie), 0);
    }
}

TEST(MoviePlayback, AStutterLoopBuiltInABlankMovieRepeatsSilenceThenTheCopiedAudio) {
    constexpr int kFrames = 20000;
    const auto samples = testsupport::TestSignal(kFrames, 1, kRate);
    Movie source(PatternFile("stutter-source.wav", kFrames, 1));
    int32_t context = 0, loop = 0;
    ASSERT_EQ(platform::audio::AudioContextCreateForDevice(
                  platform::audio::DeviceRegistry::kVirtualDeviceUniqueID, &context),
              0);
    media::NewMovieProperties properties;
    properties.audioContext = context;
    ASSERT_EQ(media::NewMovieFromProperties(properties, &loop), 0);
    platform::audio::AudioContextRelease(context);
    // 600ths in the blank movie, frames in the source: 30 units of silence = 2205 frames.
    ASSERT_EQ(media::InsertMovieSegment(source, loop, 5000, 3000, 0), 0);
    // Inserted at 0 after the audio, the silence moves the audio to frame 2205; a round is then
    // 2205 + 3000 = 5205 frames.
    ASSERT_EQ(media::InsertEmptyMovieSegment(loop, 0, 30), 0);
    SetLabels(loop, {M, N});
    ASSERT_EQ(media::SetMovieLooping(loop, true), 0);
    ASSERT_EQ(media::StartMovie(loop), 0);
    const auto out = RenderInBuffers(3 * 5205, 256);
    for (int i = 0; i < int(out[0].size()); ++i) {
        const int at = i % 5205;
        // Position 2205 of a round is source frame 5000, and position 5204 is frame 7999.
        const float expected = at < 2205 ? 0.0f : samples[size_t(5000 + at - 2205)] / 32768.0f;
        ASSERT_NEAR(out[0][size_t(i)], expected, 1e-6) << "output frame " << i;
    }
    media::StreamDescription format;
    // The movie was made blank, so the single channel and the rate it reports are those of the
    // copied audio.
    ASSERT_EQ(media::GetMovieSummaryStreamDescription(loop, &format), 0);
    EXPECT_EQ(format.sampleRate, kRate);
    EXPECT_EQ(format.channelsPerFrame, 1u);
    EXPECT_TRUE(format.formatFlags & media::kFormatFlagIsFloat);
    // This is a bare id, without the Movie wrapper used for the source, so the test disposes of it
    // itself.
    media::DisposeMovie(loop);
}

TEST(MoviePlayback, StaleMoviesAndBadValuesGiveErrorStatuses) {
    Movie movie(ToneFile("stale.wav", {440}, 0.1));
    int32_t rate = 5;
    EXPECT_EQ(media::SetMovieRate(movie, media::kMaxMovieRate + 1), status::kParamErr);
    EXPECT_EQ(media::SetMovieRate(movie, -media::kMaxMovieRate - 1), status::kParamErr);
    EXPECT_EQ(media::SetMoviePreferredRate(movie, media::kMaxMovieRate + 1), status::kParamErr);
    // NaN compares false with every limit, so a check that only asks for too large or too small
    // would let it through.
    EXPECT_EQ(media::SetMoviePitch(movie, NAN), status::kParamErr);
    EXPECT_EQ(media::GetMovieRate(movie, nullptr), status::kParamErr);
    const int32_t stale = movie.id();
    ASSERT_EQ(media::DisposeMovie(stale), 0);
    for (const int32_t err :
         {media::SetMovieRate(stale, 65536), media::GetMovieRate(stale, &rate), media::StartMovie(stale),
          media::StopMovie(stale), media::SetMovieVolume(stale, 1), media::SetMoviePitch(stale, 0),
          media::SetMovieRenderQuality(stale, 0), media::PrerollMovie(stale, 0, 65536),
          media::SetMovieLooping(stale, true)})
        EXPECT_EQ(err, status::kInvalidMovie);
    // A getter that fails on a stale movie leaves the caller's variable alone.
    EXPECT_EQ(rate, 5);
    // A movie id given as a track gets the track status, not the movie one.
    EXPECT_EQ(media::SetTrackVolume(stale, 256), status::kInvalidTrack);
}

} // namespace
