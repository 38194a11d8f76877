// The stretchers behind one interface, on a timeline of known samples.
#include "media/CubicStretcher.h"
#include "media/ResampleStretcher.h"
#include "media/RubberBandTimeStretcher.h"
#include "support/Tones.h"
#include "support/realtime/RealTimeGuard.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <rubberband/RubberBandStretcher.h>

using namespace platform::media;

namespace {

// A mono timeline whose sample n is `f(n)`.
template <typename F>
EditList Timeline(int frames, F f) {
    std::vector<float> plane(static_cast<size_t>(frames));
    for (int n = 0; n < frames; ++n)
        plane[size_t(n)] = f(n);
    auto pcm = std::make_shared<const PcmBuffer>(44100, std::vector<std::vector<float>>{plane});
    return EditList({Segment{frames, pcm, 0}});
}

std::vector<float> Stretch(TimeStretcher& stretcher, SourceReader& reader, double tempo, double pitch,
                           int frames) {
    std::vector<float> out(static_cast<size_t>(frames));
    for (int done = 0; done < frames; done += 500) {
        float* planes[] = {out.data() + done};
        stretcher.process(reader, tempo, pitch, planes, std::min(500, frames - done));
    }
    return out;
}

struct PlainCase {
    double start, tempo;
    int direction;
};

std::vector<float> PlayPlain(TimeStretcher& engine, const EditList& timeline, PlainCase c, int frames) {
    // Starts with the history before the position that the engine asks for, as a movie starts it.
    SourceReader reader;
    const double stream = c.direction * c.start;
    const int32_t history = engine.historyFrames();
    reader.start(&timeline, 1, int64_t(std::floor(stream)) - history, c.direction, false);
    engine.reset(reader, history + stream - std::floor(stream));
    return Stretch(engine, reader, c.tempo, c.tempo, frames);
}

constexpr PlainCase kPlainCases[] = {{3000, 1.0, 1}, {3000.25, 0.5, 1}, {2000.5, 1.75, 1}, {5000, 3.0, -1}};

TEST(PlainResample, TheCubicPlaysSamplesExactlyAtNormalSpeedAndFollowsLinesBetweenThem) {
    const EditList ramp = Timeline(10000, [](int n) { return float(n) * 1e-4f; });
    CubicStretcher cubic;
    for (const PlainCase c : kPlainCases) {
        SCOPED_TRACE(c.start);
        const auto out = PlayPlain(cubic, ramp, c, 1200);
        for (int i = 0; i < 1200; ++i) // a line is reproduced exactly
            ASSERT_NEAR(out[size_t(i)], (c.start + c.direction * i * c.tempo) * 1e-4, 1e-5) << i;
    }
}

TEST(PlainResample, TheBandLimitedOnePlaysEachFrameWhereItsStepPutsIt) {
    // A slow tone, which the converter passes whole: a frame played 0.03 frames from its place
    // stands 2e-4 off the tone. (A line would also measure the converter's gain at 0 Hz, a few
    // parts in 10,000 off 1, as a position.)
    constexpr double kPeriod = 441; // frames
    const EditList tone =
        Timeline(10000, [](int n) { return 0.5f * float(std::sin(2 * M_PI * n / kPeriod)); });
    ResampleStretcher resample;
    for (const PlainCase c : kPlainCases) {
        SCOPED_TRACE(c.start);
        const auto out = PlayPlain(resample, tone, c, 1200);
        for (int i = 0; i < 1200; ++i)
            ASSERT_NEAR(out[size_t(i)],
                        0.5 * std::sin(2 * M_PI * (c.start + c.direction * i * c.tempo) / kPeriod), 2e-4)
                << i;
    }
}

TEST(RubberBandTimeStretcher, KeepsThePitchWhileTheTempoChangesAndShiftsItAlone) {
    const EditList tone =
        Timeline(5 * 44100, [](int n) { return 0.5f * float(std::sin(2 * M_PI * 500 * n / 44100)); });
    struct Case {
        double tempo, pitch;
    };
    for (const Case c : {Case{1.08, 1.0}, Case{0.8, 1.0}, Case{1.0, 2.0}, Case{1.08, 1.08}}) {
        SCOPED_TRACE(c.tempo);
        SCOPED_TRACE(c.pitch);
        SourceReader reader;
        reader.start(&tone, 1, 0, 1, false);
        RubberBandTimeStretcher stretcher(44100, 1, 0x40);
        stretcher.reset(reader, 0);
        const auto out = Stretch(stretcher, reader, c.tempo, c.pitch, 44100);
        EXPECT_NEAR(testsupport::ToneFrequency(out, 44100, 4410) / 500, c.pitch, 0.01 * c.pitch);
        EXPECT_NEAR(double(reader.head()) / 44100, c.tempo, 0.1) << "input consumed at the tempo";
        // No start delay left in the output but, when Rubber Band resamples (a pitch shift), its
        // resampler's filter memory: a reset keeps its fill (about 30 frames here).
        const auto sounding = std::find_if(out.begin(), out.end(), [](float x) { return x != 0.0f; });
        EXPECT_LT(sounding - out.begin(), c.pitch == 1.0 ? 1 : 64);
    }
}

TEST(RubberBandTimeStretcher, RenderQualityPicksTheEngine) {
    using RB = RubberBand::RubberBandStretcher;
    struct Case {
        uint32_t quality;
        int engine;
    };
    for (const Case c : {Case{0x00, RB::OptionEngineFaster}, Case{0x20, RB::OptionEngineFiner},
                         Case{0x40, RB::OptionEngineFiner}, Case{0x60, RB::OptionEngineFiner},
                         Case{0x7F, RB::OptionEngineFiner}, Case{0xFF, RB::OptionEngineFiner}}) {
        const int options = RenderQualityOptions(c.quality);
        EXPECT_EQ(options & RB::OptionEngineFiner, c.engine) << c.quality;
        EXPECT_TRUE(options & RB::OptionProcessRealTime);
        EXPECT_TRUE(options & RB::OptionThreadingNever);
    }
    EXPECT_NE(RenderQualityOptions(0x00), RenderQualityOptions(0x20)) << "each level its own options";
    EXPECT_NE(RenderQualityOptions(0x40), RenderQualityOptions(0x60));
}

TEST(RubberBandTimeStretcher, AStartAfterAResetSoundsAsANewStretchersWhateverPlayedBefore) {
    // A cue pressed again plays the same sound: what the stretcher played before, and at what
    // tempo, leaves nothing in the start. At the low and medium levels (the finer engine's short
    // window): the faster engine and the finer one's standard window keep analysis state of
    // their own over a reset, which no setting reaches.
    const EditList chord = Timeline(5 * 44100, [](int n) {
        return 0.3f * float(std::sin(2 * M_PI * 440 * n / 44100) + std::sin(2 * M_PI * 660 * n / 44100));
    });
    for (const uint32_t quality : {0x20u, 0x40u})
        for (const double before : {0.9, 1.0, 1.1}) {
            SCOPED_TRACE(testing::Message() << "quality " << quality << ", played at " << before);
            SourceReader reader, freshReader;
            RubberBandTimeStretcher played(44100, 1, quality), fresh(44100, 1, quality);
            reader.start(&chord, 1, 2 * 44100, 1, false);
            played.reset(reader, 0);
            Stretch(played, reader, before, 1.0, 22050);
            reader.start(&chord, 1, 22050, 1, false);
            played.reset(reader, 0);
            freshReader.start(&chord, 1, 22050, 1, false);
            fresh.reset(freshReader, 0);
            EXPECT_EQ(Stretch(played, reader, 1.04, 1.0, 22050),
                      Stretch(fresh, freshReader, 1.04, 1.0, 22050));
        }
}

TEST(RubberBandTimeStretcher, WritesNothingToStandardError) {
    // Building a stereo stretcher prepares its windows, which Rubber Band warns about.
    testing::internal::CaptureStderr();
    for (const double rate : {44100.0, 48000.0})
        for (const uint32_t quality : {0x20u, 0x7Fu})
            RubberBandTimeStretcher stretcher(rate, 2, quality, StretchRange{0.25, 4.0, 0.25, 4.0});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(RubberBandTimeStretcher, JumpsAcrossItsRangeWithoutAllocatingAtEveryQuality) {
    // A movie player's range (speeds 0.25 to 4, the pitch two octaves either way) for files at
    // several rates on a 48 kHz device. Each tempo and pitch scale the stretcher says it covers
    // is played straight after normal speed, which is where its buffers were left at building.
    const EditList noise =
        Timeline(20 * 44100, [](int n) { return float(int64_t(n) * 7919 % 2001 - 1000) * 1e-4f; });
    for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0})
        for (const uint32_t quality : {0x00u, 0x20u, 0x40u, 0x60u, 0x7Fu}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, quality " << quality);
            const double toDevice = rate / 48000;
            const StretchRange range{0.25 * toDevice, 4.0 * toDevice, toDevice / 4, 4.0 * toDevice};
            RubberBandTimeStretcher stretcher(rate, 1, quality, range);
            SourceReader reader;
            reader.start(&noise, 1, 0, 1, true);
            stretcher.reset(reader, 0);
            std::vector<float> out(256);
            float* planes[] = {out.data()};
            int covered = 0;
            rtguard::RealTimeScope realTime;
            for (const double speed : {0.25, 0.5, 1.0, 1.5, 2.0, 2.7, 3.2, 4.0})
                for (const double pitch : {0.25, 0.5, 0.9, 1.0, 1.2, 1.9, 2.0, 2.1, 4.0}) {
                    const double tempo = speed * toDevice, pitchScale = pitch * toDevice;
                    if (!stretcher.covers(tempo, pitchScale))
                        continue;
                    ++covered;
                    stretcher.process(reader, toDevice, toDevice, planes, 256);
                    stretcher.process(reader, tempo, pitchScale, planes, 256);
                }
            EXPECT_GT(covered, 20) << "a pitch-kept deck still plays through the stretcher";
        }
}

} // namespace

TEST(PlainResample, FadesItsFirstConversionInOverTheFramesItPassedThrough) {
    // The converter lags a 15 kHz tone about 0.7 frames more than the bass: cut over at once, the
    // tone's phase turns in one frame, a splash 4 dB under the tone; faded, 17 dB under it.
    constexpr double kHz = 15000, kRate = 44100, kNudge = 1.001;
    constexpr int kSwitch = 1000, kWindow = 96;
    const EditList tone =
        Timeline(44100, [](int n) { return 0.5f * float(std::sin(2 * M_PI * kHz * n / kRate)); });
    ResampleStretcher resample;
    SourceReader reader;
    const int32_t history = resample.historyFrames();
    reader.start(&tone, 1, 10000 - history, 1, false);
    resample.reset(reader, history);
    auto played = Stretch(resample, reader, 1.0, 1.0, kSwitch); // passed through
    const auto converted = Stretch(resample, reader, kNudge, kNudge, kSwitch);
    played.insert(played.end(), converted.begin(), converted.end());
    // What is left around the switch once the tone (its phase running on at the nudged speed) is
    // fitted out, against the tone's own power.
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    auto phase = [](int k) {
        return 2 * M_PI * kHz * (k < kSwitch ? k : kSwitch + (k - kSwitch) * kNudge) / kRate;
    };
    for (int k = kSwitch - kWindow / 2; k < kSwitch + kWindow / 2; ++k) {
        const double sine = std::sin(phase(k)), cosine = std::cos(phase(k));
        ss += sine * sine;
        sc += sine * cosine;
        cc += cosine * cosine;
        ys += played[size_t(k)] * sine;
        yc += played[size_t(k)] * cosine;
    }
    const double det = ss * cc - sc * sc, a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    double left = 0;
    for (int k = kSwitch - kWindow / 2; k < kSwitch + kWindow / 2; ++k)
        left += std::pow(played[size_t(k)] - a * std::sin(phase(k)) - b * std::cos(phase(k)), 2);
    EXPECT_LT(10 * std::log10(left / kWindow / 0.125), -12.0);
}
