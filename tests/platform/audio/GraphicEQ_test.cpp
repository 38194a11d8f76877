/*
 * Measures a graphic equaliser from the outside: tones or noise go through Process, and the output
 * is judged as gain in dB against the sliders, or sample by sample against its input or another
 * instance. The gain checks share one chain, in which SetBands moves sliders and GainDB resets the
 * filter, renders a sine and compares the Amplitude of output and input. Filter memory carries
 * over from one Process call to the next, so the order of setting, resetting and rendering decides
 * what a test sees.
 */
#include "platform/audio/GraphicEQ.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

using platform::GraphicEQ;

namespace {

// Interleaved frames through the EQ in blocks of 512 frames, as an audio callback would.
std::vector<float> Render(GraphicEQ& eq, std::vector<float> interleaved) {
    // The vector arrives by value, so rendering in place leaves the caller's input intact for
    // later comparison. The EQ is not reset here: a second call continues from the memory the
    // first one left.
    const auto channels = uint32_t(eq.Channels());
    const uint32_t frames = uint32_t(interleaved.size()) / channels;
    for (uint32_t start = 0; start < frames; start += 512) {
        std::vector<const float*> in;
        std::vector<float*> out;
        for (uint32_t c = 0; c < channels; ++c) {
            // Each channel's pointer starts at its own first sample of the block, and the stride
            // passed to Process steps over the other channels.
            in.push_back(&interleaved[size_t(start) * channels + c]);
            out.push_back(&interleaved[size_t(start) * channels + c]);
        }
        // The last block may be short: 44100 frames are 86 blocks of 512 and one of 68.
        eq.Process(in.data(), out.data(), std::min(512u, frames - start), channels);
    }
    return interleaved;
}

std::vector<float> Sine(double hz, double sampleRateHz, double seconds, double amplitude = 0.25) {
    std::vector<float> samples(size_t(seconds * sampleRateHz));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(amplitude * std::sin(2.0 * std::numbers::pi * hz * double(i) / sampleRateHz));
    return samples;
}

// Amplitude of the `hz` component over the last whole cycles of the last half second.
double Amplitude(const std::vector<float>& samples, double hz, double sampleRateHz) {
    // Whole cycles keep the sum below free of a partial cycle's remainder. 60 Hz at 48 kHz gives
    // 30 cycles, or 24000 samples; 31.25 Hz at 44.1 kHz gives 15 cycles, or 21168 samples. Tones
    // under 2 Hz would round down to zero cycles, hence the minimum of one.
    const double cycles = std::floor(0.5 * hz);
    const auto count = size_t(std::lround(std::max(cycles, 1.0) * sampleRateHz / hz));
    std::complex<double> sum;
    for (size_t i = samples.size() - count; i < samples.size(); ++i)
        sum += double(samples[i]) * std::polar(1.0, -2.0 * std::numbers::pi * hz * double(i) / sampleRateHz);
    // A sine of amplitude A correlates to a sum of magnitude A * count / 2, whatever its phase, so
    // this scaling gives A back even though the filter shifts the phase.
    return 2.0 * std::abs(sum) / double(count);
}

// The EQ's steady-state gain in dB for a mono tone; a fresh EQ state each time.
double GainDB(GraphicEQ& eq, double hz) {
    // Clears what an earlier probe left behind; the slider settings have to survive this, since
    // callers set them first. Of the 1.2 s rendered, only about the last half second is measured,
    // which leaves some 0.7 s for the filter to settle.
    eq.Reset();
    const std::vector<float> in = Sine(hz, eq.SampleRateHz(), 1.2);
    const std::vector<float> out = Render(eq, in);
    return 20.0 * std::log10(Amplitude(out, hz, eq.SampleRateHz()) / Amplitude(in, hz, eq.SampleRateHz()));
}

// Both ends are inclusive, so 0 to 3 moves four sliders. A failed assertion leaves only this
// helper, not the test that called it.
void SetBands(GraphicEQ& eq, int first, int last, float gainDB) {
    for (int band = first; band <= last; ++band)
        ASSERT_EQ(eq.SetParameter(uint32_t(band), gainDB), 0);
}

} // namespace

// No slider is touched, so this also pins down that a new EQ starts flat. The tolerance allows for
// float rounding in the filters.
TEST(GraphicEQ, FlatSettingPassesSignalUnchanged) {
    GraphicEQ eq(2, 44100.0);
    ASSERT_TRUE(eq.Ok());
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> in(2 * 44100);
    for (float& sample : in)
        sample = noise(random);
    const std::vector<float> out = Render(eq, in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i], 1e-6f) << "sample " << i;
}

TEST(GraphicEQ, EachBandReachesItsGainAtItsCentreAndLeavesFarBandsAlone) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        for (int band = 0; band < GraphicEQ::kBandCount; ++band) {
            for (float gainDB : {12.0f, -12.0f}) {
                GraphicEQ eq(1, rate);
                SetBands(eq, band, band, gainDB);
                const double centre = GraphicEQ::kBandCentresHz[size_t(band)];
                EXPECT_NEAR(GainDB(eq, centre), gainDB, 0.2) << rate << " Hz, band " << band;
                // Three octaves away the band has no audible effect.
                const double far = band < 5 ? centre * 8.0 : centre / 8.0;
                EXPECT_NEAR(GainDB(eq, far), 0.0, 0.5) << rate << " Hz, band " << band;
            }
        }
    }
}

// Neighbouring bands overlap, so equal sliders could add up to more than any one of them asks for.
// Four sliders at +12 dB must read 12 dB within 1 dB between their centres, and close to 0 dB well
// outside the group.
TEST(GraphicEQ, GroupedSlidersFormAPlateauWithoutPilingUp) {
    struct Case {
        int first, last;
        float gainDB;
        double probeHz, expectedDB, toleranceDB;
    };
    const Case cases[] = {
        {0, 3, 12.0f, 50.0, 12.0, 1.0},      // bass boost between two centres
        {0, 3, 12.0f, 10000.0, 0.0, 0.5},    // ... leaves the treble alone
        {0, 3, 12.0f, 1000.0, 0.0, 0.5},     // ... and the mids
        {7, 9, -12.0f, 12000.0, -12.0, 1.0}, // treble cut between the top centres
        {7, 9, -12.0f, 100.0, 0.0, 0.5},
        {4, 6, 12.0f, 1400.0, 12.0, 1.0}, // mid boost
        {4, 6, 12.0f, 60.0, 0.0, 0.5},
        {0, 3, -96.0f, 1000.0, 0.0, 1.0}, // a bass kill stays in the bass
    };
    for (double rate : {44100.0, 48000.0}) {
        for (const Case& c : cases) {
            GraphicEQ eq(1, rate);
            SetBands(eq, c.first, c.last, c.gainDB);
            EXPECT_NEAR(GainDB(eq, c.probeHz), c.expectedDB, c.toleranceDB)
                << rate << " Hz, bands " << c.first << "-" << c.last << " at " << c.gainDB << " dB, probe "
                << c.probeHz << " Hz";
        }
    }
    // A full kill is held to upper bounds, not to -96 dB: at least 25 dB down at 50 Hz, near the
    // group's lower edge, and at least 60 dB down at 125 Hz, further inside it.
    GraphicEQ kill(1, 44100.0);
    SetBands(kill, 0, 3, GraphicEQ::kMinGainDB);
    EXPECT_LT(GainDB(kill, 50.0), -25.0);
    EXPECT_LT(GainDB(kill, 125.0), -60.0);
}

TEST(GraphicEQ, GainsAreClampedAndBadParametersRefused) {
    GraphicEQ eq(1, 44100.0);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float set, stored;
    };
    // Infinities count as very large values and are clamped to the nearest limit, 24 or -96 dB,
    // with a success status. Only NaN, which has no nearest limit, is refused below.
    for (const Case& c : {Case{1000.0f, 24.0f}, Case{-1e9f, -96.0f}, Case{inf, 24.0f}, Case{-inf, -96.0f},
                          Case{24.0f, 24.0f}, Case{-3.5f, -3.5f}}) {
        EXPECT_EQ(eq.SetParameter(2, c.set), 0);
        EXPECT_EQ(eq.Parameter(2), c.stored) << c.set;
    }
    EXPECT_EQ(eq.SetParameter(2, std::nanf("")), GraphicEQ::kErrInvalidParameterValue);
    // The refused NaN must leave the value stored by the last case above.
    EXPECT_EQ(eq.Parameter(2), -3.5f);
    // Bands are numbered 0 to 9, so 10 is the first number past them.
    EXPECT_EQ(eq.SetParameter(10, 1.0f), GraphicEQ::kErrInvalidParameter);
    EXPECT_EQ(eq.SetParameter(GraphicEQ::kBandCountParameter, 0.0f), 0);
    // The parameter itself is known, so a bad value for it gives the value error, not the
    // parameter error.
    EXPECT_EQ(eq.SetParameter(GraphicEQ::kBandCountParameter, 1.0f), GraphicEQ::kErrInvalidParameterValue);

    // The harshest settings still give finite output from full-scale noise.
    const std::vector<float> patterns[] = {
        std::vector<float>(10, inf),
        std::vector<float>(10, -inf),
        {24, -96, 24, -96, 24, -96, 24, -96, 24, -96},
        {-96, 24, -96, 24, -96, 24, -96, 24, -96, 24},
    };
    for (double rate : {32000.0, 44100.0, 192000.0}) {
        for (const auto& pattern : patterns) {
            GraphicEQ harsh(1, rate);
            for (int band = 0; band < GraphicEQ::kBandCount; ++band)
                harsh.SetParameter(uint32_t(band), pattern[size_t(band)]);
            // Seeded afresh in each round, so a failure can be repeated and each pattern gets the
            // same noise at a given rate.
            std::mt19937 random(3);
            std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
            std::vector<float> in(size_t(rate / 2));
            for (float& sample : in)
                sample = noise(random);
            for (float sample : Render(harsh, in))
                ASSERT_TRUE(std::isfinite(sample)) << rate;
        }
    }
}

TEST(GraphicEQ, TopBandStillWorksAt32kHz) {
    GraphicEQ eq(1, 32000.0);
    SetBands(eq, 9, 9, 12.0f);
    // The 16 kHz band sits at 0.45 x 32 kHz, below the Nyquist frequency.
    EXPECT_NEAR(GainDB(eq, 14400.0), 12.0, 0.3);
    EXPECT_NEAR(GainDB(eq, 1000.0), 0.0, 0.5);
    // The same EQ is reused: the top band goes from +12 to -12 dB, and GainDB resets the filter
    // before it measures.
    SetBands(eq, 7, 9, -12.0f);
    EXPECT_NEAR(GainDB(eq, 12000.0), -12.0, 1.0);
}

// Below about 17.8 kHz the top band centres, capped at 0.45 x the sample rate, coincide; the
// EQ must still pass audio through unchanged when flat and reach its sliders' gains.
TEST(GraphicEQ, LowSampleRatesWhereBandsShareACentreStillWork) {
    // The cap is 3600 Hz at a rate of 8 kHz, which puts the 4, 8 and 16 kHz bands on one centre.
    // At 16 kHz it is 7200 Hz, and only the upper two coincide.
    for (double rate : {8000.0, 11025.0, 16000.0}) {
        GraphicEQ flat(1, rate);
        const std::vector<float> in = Sine(440.0, rate, 0.1);
        const std::vector<float> out = Render(flat, in);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(out[i], in[i], 1e-6f) << rate << " Hz, sample " << i;

        GraphicEQ mid(1, rate);
        SetBands(mid, 5, 5, 12.0f);
        EXPECT_NEAR(GainDB(mid, 1000.0), 12.0, 0.2) << rate << " Hz";
        GraphicEQ top(1, rate);
        SetBands(top, 7, 9, -12.0f);
        // Probes the shared centre itself. Three cuts of 12 dB on one frequency must still read
        // -12 dB, where simply stacking them would give -36 dB.
        EXPECT_NEAR(GainDB(top, 0.45 * rate), -12.0, 0.5) << rate << " Hz";
        EXPECT_NEAR(GainDB(top, 250.0), 0.0, 0.5) << rate << " Hz";
    }
}

TEST(GraphicEQ, StereoChannelsAreFilteredIndependently) {
    GraphicEQ stereo(2, 44100.0);
    GraphicEQ mono(1, 44100.0);
    for (GraphicEQ* eq : {&stereo, &mono})
        SetBands(*eq, 0, 3, 12.0f);
    const std::vector<float> left = Sine(60.0, 44100.0, 0.5);
    // The right channel stays at the zeros set here; only the left gets the tone.
    std::vector<float> interleaved(2 * left.size(), 0.0f);
    for (size_t i = 0; i < left.size(); ++i)
        interleaved[2 * i] = left[i];
    const std::vector<float> out = Render(stereo, interleaved);
    const std::vector<float> alone = Render(mono, left);
    for (size_t i = 0; i < left.size(); ++i) {
        // Exact zero is fair to ask: a linear filter at rest that is fed zeros puts out zeros, so
        // anything else came from the left channel.
        ASSERT_EQ(out[2 * i + 1], 0.0f) << "the silent right channel picked up the left at frame " << i;
        ASSERT_EQ(out[2 * i], alone[i]) << "frame " << i;
    }
}

TEST(GraphicEQ, SeparateChannelBuffersAndInterleavedAgree) {
    GraphicEQ interleavedEQ(2, 48000.0);
    GraphicEQ planarEQ(2, 48000.0);
    for (GraphicEQ* eq : {&interleavedEQ, &planarEQ})
        SetBands(*eq, 4, 6, -9.0f);
    std::vector<float> left = Sine(700.0, 48000.0, 0.1);
    std::vector<float> right = Sine(3000.0, 48000.0, 0.1);
    std::vector<float> interleaved(2 * left.size());
    for (size_t i = 0; i < left.size(); ++i) {
        interleaved[2 * i] = left[i];
        interleaved[2 * i + 1] = right[i];
    }
    const std::vector<float> expected = Render(interleavedEQ, interleaved);
    const float* in[] = {left.data(), right.data()};
    float* out[] = {left.data(), right.data()};
    // One call takes all 4800 frames, while Render above used blocks of 512, so the exact match
    // also shows that block size does not change the result. The buffers are overwritten in place,
    // which is why the interleaved copy is made first.
    planarEQ.Process(in, out, uint32_t(left.size()), 1);
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(left[i], expected[2 * i]);
        ASSERT_EQ(right[i], expected[2 * i + 1]);
    }
}

TEST(GraphicEQ, ResetClearsTheFiltersMemory) {
    GraphicEQ eq(1, 44100.0);
    SetBands(eq, 0, 0, 24.0f);
    // The output is dropped; this run only loads the filter's memory with a full-scale tone at the
    // boosted band's centre.
    Render(eq, Sine(31.25, 44100.0, 0.2, 1.0));
    std::vector<float> silence(4096, 0.0f);
    const std::vector<float> ringing = Render(eq, silence);
    EXPECT_NE(ringing.front(), 0.0f) << "a boosted low band rings on after its input stops";
    // Silence must now give exact zeros although the 24 dB boost is still set, so the ringing
    // above came from memory alone.
    eq.Reset();
    for (float sample : Render(eq, silence))
        ASSERT_EQ(sample, 0.0f);
    EXPECT_GT(eq.TailTimeSeconds(), 0.0);
    EXPECT_LT(eq.TailTimeSeconds(), 2.0);
    EXPECT_EQ(GraphicEQ::LatencySeconds(), 0.0);
}

TEST(GraphicEQ, RefusesFormatsItCannotServeAndThenPassesAudioThrough) {
    // One bad value at a time: too few channels, too many, too low a rate, and a rate that is not
    // a number.
    for (auto [channels, rate] : {std::pair{0, 44100.0}, std::pair{9, 44100.0}, std::pair{2, 1000.0},
                                  std::pair{2, std::numeric_limits<double>::quiet_NaN()}}) {
        GraphicEQ eq(channels, rate);
        EXPECT_FALSE(eq.Ok()) << channels << " channels at " << rate << " Hz";
    }
    GraphicEQ eq(2, 1000.0);
    std::vector<float> in = {0.5f, -0.5f, 0.25f, -0.25f};
    // Starts as zeros, so the comparison below passes only if Process copies the input across, not
    // if it returns without writing.
    std::vector<float> out(4, 0.0f);
    const float* inputs[] = {&in[0], &in[1]};
    float* outputs[] = {&out[0], &out[1]};
    eq.Process(inputs, outputs, 2, 2);
    EXPECT_EQ(out, in);
}

TEST(GraphicEQ, SettersRaceTheAudioThreadSafely) {
    GraphicEQ eq(2, 44100.0);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        // The block belongs to the audio thread alone and is refilled before each call, because
        // Process overwrites it. The EQ and the stop flag are all that the two threads share.
        std::vector<float> block(2 * 256);
        const float* in[] = {&block[0], &block[1]};
        float* out[] = {&block[0], &block[1]};
        uint32_t n = 0;
        while (!stop.load()) {
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = float(std::sin(0.01 * double(n++)));
            eq.Process(in, out, 256, 2);
            for (float sample : block)
                ASSERT_TRUE(std::isfinite(sample));
        }
    });
    // The remainder runs from 0 to 119, so gains run from -96 to 23 dB, inside the slider range.
    // Round 0, band 3 gives 39 - 96 = -57 dB.
    for (int round = 0; round < 2000; ++round)
        for (int band = 0; band < GraphicEQ::kBandCount; ++band)
            eq.SetParameter(uint32_t(band), float((round * 7 + band * 13) % 120 - 96));
    stop = true;
    // After the join this thread is the only one left calling Process, so it may reset and render
    // the EQ itself.
    audio.join();

    // The audio thread picks up the last setting.
    SetBands(eq, 0, GraphicEQ::kBandCount - 1, 0.0f);
    SetBands(eq, 5, 5, 6.0f);
    GraphicEQ fresh(2, 44100.0);
    SetBands(fresh, 5, 5, 6.0f);
    const std::vector<float> tone = [] {
        std::vector<float> stereo;
        for (float sample : Sine(1000.0, 44100.0, 0.2))
            stereo.insert(stereo.end(), {sample, sample});
        return stereo;
    }();
    // Drops the filter memory and any unfinished gain movement from the race. Only then can the
    // output equal a fresh EQ's sample for sample.
    eq.Reset();
    EXPECT_EQ(Render(eq, tone), Render(fresh, tone));
}

namespace {

// The largest step between neighbouring samples of samples[from, to).
double LargestStep(const std::vector<float>& samples, size_t from, size_t to) {
    // The step into samples[from] counts too, so a click exactly where a range begins is seen.
    // Index 0 has no predecessor, hence the lower limit of 1.
    double largest = 0;
    for (size_t i = std::max<size_t>(from, 1); i < to; ++i)
        largest = std::max(largest, std::abs(double(samples[i]) - double(samples[i - 1])));
    return largest;
}

// A gain that jumped would show as a click. A flat 60 Hz tone of amplitude 0.5 moves at most about
// 0.004 per sample at 48 kHz, while cutting it off at its peak would step by 0.5.
TEST(GraphicEQ, KnobMovesGlideWithoutAStepLargerThanTheSteadySignals) {
    constexpr double kRate = 48000;
    struct Move {
        const char* name;
        double hz;
        int first, last;
        float fromDB, toDB;
    };
    const Move moves[] = {
        {"bass kill on 60 Hz", 60, 0, 2, 0, -96},
        {"bass back from a kill", 60, 0, 2, -96, 0},
        {"full bass boost on 60 Hz", 60, 1, 1, 0, 24},
        {"treble kill on 10 kHz", 10000, 7, 9, 0, -96},
        {"full treble boost on 10 kHz", 10000, 8, 9, 0, 24},
        {"full bass boost to a kill in one move", 60, 1, 1, 24, -96},
        {"lowest band's full boost to a kill", 60, 0, 0, 24, -96},
        {"every band killed on 60 Hz", 60, 0, 9, 0, -96},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        GraphicEQ eq(1, kRate);
        SetBands(eq, move.first, move.last, move.fromDB);
        const std::vector<float> in = Sine(move.hz, kRate, 1.5, 0.5);
        std::vector<float> out(in.size());
        // Must stay a multiple of 256: the loop below compares it with block starts, and any other
        // value would never match, so the sliders would not move.
        const size_t moveAt = 256 * 140; // about 0.75 s in, at a buffer's start
        for (size_t start = 0; start < in.size(); start += 256) {
            if (start == moveAt)
                SetBands(eq, move.first, move.last, move.toDB);
            const float* inPlane = &in[start];
            float* outPlane = &out[start];
            eq.Process(&inPlane, &outPlane, uint32_t(std::min<size_t>(256, in.size() - start)), 1);
        }
        // Each steady window is 0.2 s, or 9600 samples: one ends at the move and the other at the
        // end of the signal. The range between them, samples 35840 to 62400, holds the glide.
        const double before = LargestStep(out, moveAt - size_t(0.2 * kRate), moveAt);
        const double after = LargestStep(out, in.size() - size_t(0.2 * kRate), in.size());
        const double during = LargestStep(out, moveAt, in.size() - size_t(0.2 * kRate));
        // A peaking section whose gain moves rings a little at its centre: within 2 %.
        EXPECT_LE(during, std::max(before, after) * 1.02) << before << " " << after;
    }
}

} // namespace
