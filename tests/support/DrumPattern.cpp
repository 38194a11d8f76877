/*
 * Synthesises mono drum audio by adding short voices into a float buffer, and writes or encodes
 * the result. The voice functions differ only in the formula they hand to Mix, which places it in
 * time and cuts it at the buffer's ends. Within a pattern, noise comes from one generator that the
 * snare, the hats and the final noise floor draw on in turn, so reordering those calls, or adding
 * one, changes all noise after it. LimitedDrums and EncodeDrumTrack both start from DrumPattern
 * and reshape what it returns.
 */
#include "support/DrumPattern.h"

#include "support/AudioFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace testsupport {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A small portable generator, so that every standard library gives the same audio.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    // Uniform in -1 .. 1.
    float next() {
        // Unsigned arithmetic wraps at 32 bits by definition, which the generator relies on.
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly: 0 gives -1, 2^23 gives 0, and the largest value
        // lands just under 1.
        return float(state_ >> 8) / float(1u << 23) - 1.0f;
    }

private:
    uint32_t state_;
};

// Adds `gain` x voice(t) for t from `start` seconds for `length` seconds.
template <typename Voice>
void Mix(std::vector<float>& out, int rate, double start, double length, float gain, Voice voice) {
    const long first = long(std::lround(start * rate));
    const long count = long(length * rate);
    for (long i = 0; i < count; ++i) {
        const long at = first + i;
        // Frames outside the buffer are skipped without calling the voice, so a snare or hat cut
        // off by the end draws fewer noise values.
        if (at < 0 || at >= long(out.size()))
            continue;
        // The voice gets the time since its own start, not the position in the track, and
        // overlapping voices add up.
        out[at] += gain * voice(double(i) / rate);
    }
}

void Kick(std::vector<float>& out, int rate, double at, float gain) {
    // After 0.35 s the decay is down to exp(-3.15), about 4%, so cutting the voice there is barely
    // audible.
    Mix(out, rate, at, 0.35, gain, [](double t) {
        // Pitch falls from about 150 Hz to 50 Hz; the phase is the integral of the frequency.
        const double phase = kTwoPi * (50.0 * t + 100.0 * (1.0 - std::exp(-t * 30.0)) / 30.0);
        return float(std::sin(phase) * std::exp(-t * 9.0));
    });
}

void Snare(std::vector<float>& out, int rate, double at, float gain, Noise& noise) {
    Mix(out, rate, at, 0.2, gain, [&noise](double t) {
        return float((0.7 * noise.next() + 0.5 * std::sin(kTwoPi * 185.0 * t)) * std::exp(-t * 22.0));
    });
}

void Hat(std::vector<float>& out, int rate, double at, float gain, Noise& noise) {
    // Lives outside the lambda to carry one sample to the next; it restarts at 0 for each hit.
    float previous = 0.0f;
    Mix(out, rate, at, 0.06, gain, [&](double t) {
        // A first difference of white noise: mostly high frequencies.
        const float n = noise.next();
        const float high = n - previous;
        previous = n;
        return float(high * std::exp(-t * 70.0));
    });
}

void Bass(std::vector<float>& out, int rate, double at, double length, double hz, float gain) {
    Mix(out, rate, at, length, gain, [hz, length](double t) {
        // Ramps up over the first 5 ms and down to zero over the last 10 ms, so that notes begin
        // and end without a click: 5 ms before the end the factor is 0.5.
        const double envelope = std::min(1.0, t / 0.005) * std::min(1.0, (length - t) / 0.01);
        return float((std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * 2.0 * hz * t)) * envelope);
    });
}

} // namespace

std::vector<float> ClickTrack(double bpm, int sampleRate, double seconds, double leadingSilence) {
    std::vector<float> out(std::size_t(seconds * sampleRate), 0.0f);
    const double beat = 60.0 / bpm;
    int n = 0;
    // Each position is computed from the beat number instead of summed up, so rounding errors do
    // not accumulate. At 120 BPM after 0.5 s of silence the clicks fall at 0.5, 1.0, 1.5 and so
    // on. The tempo must be positive.
    for (double at = leadingSilence; at < seconds; at = leadingSilence + beat * ++n) {
        const float gain = n % 4 == 0 ? 0.9f : 0.6f;
        Mix(out, sampleRate, at, 0.02, gain,
            [](double t) { return float(std::sin(kTwoPi * 1000.0 * t) * std::exp(-t * 250.0)); });
    }
    return out;
}

std::vector<float> DrumPattern(const DrumPatternSpec& pattern) {
    const int rate = pattern.sampleRate;
    std::vector<float> out(std::size_t(pattern.seconds * rate), 0.0f);
    Noise noise(pattern.seed);
    const double beat = 60.0 / pattern.bpm;
    // At 120 BPM a beat lasts 0.5 s, so the off-beat comes 0.25 s after it, or 0.333 s when swung.
    const double offBeat = pattern.swing ? beat * 2.0 / 3.0 : beat / 2.0;
    // Bass notes of a one-bar riff per four bars (Hz).
    const double roots[] = {55.0, 55.0, 65.41, 49.0, 73.42, 41.2};
    // Variant 0 is the plain pattern, 1 adds a kick on the last beat of every second bar, and 2
    // adds a softer kick on the off-beat after the third beat.
    const int variant = int(pattern.seed % 3);

    // The extra beat covers a last, partial one. When the length divides evenly, as 30 s at 120
    // BPM does, beat 60 would start at exactly 30 s and the check below ends the loop.
    const int beats = int((pattern.seconds - pattern.leadingSilence) / beat) + 1;
    for (int b = 0; b < beats; ++b) {
        const double at = pattern.leadingSilence + b * beat;
        if (at >= pattern.seconds)
            break;
        const int inBar = b % 4;
        const int bar = b / 4;
        if (inBar == 0 || inBar == 2 || (variant == 1 && inBar == 3 && bar % 2 == 1))
            Kick(out, rate, at, 0.8f);
        if (variant == 2 && inBar == 2)
            Kick(out, rate, at + offBeat, 0.5f);
        if (inBar == 1 || inBar == 3)
            Snare(out, rate, at, 0.45f, noise);
        Hat(out, rate, at, 0.25f, noise);
        Hat(out, rate, at + offBeat, 0.15f, noise);
        // The root changes every four bars, and the seed picks where the list is entered: seed 1
        // plays 55 Hz for bars 0 to 3, then 65.41 Hz.
        const double root = roots[(bar / 4 + pattern.seed) % 6];
        Bass(out, rate, at, offBeat * 0.9, root, 0.25f);
        // The off-beat note is an octave above the root, or a fifth above it on the bar's last
        // beat. Both notes sound for 0.9 of their slot, which leaves a short gap.
        Bass(out, rate, at + offBeat, (beat - offBeat) * 0.9, root * (inBar == 3 ? 1.5 : 2.0), 0.18f);
    }
    // The noise floor covers the leading silence too, so that stretch is quiet but not digitally
    // zero.
    for (float& s : out)
        s = std::clamp(s + 0.01f * noise.next(), -1.0f, 1.0f);
    return out;
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // Bytes are written out lowest first, as WAV requires, whatever the byte order of the machine.
    auto put32 = [file](uint32_t v) {
        const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, file);
    };
    auto put16 = [file](uint16_t v) {
        const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, file);
    };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    // The RIFF size leaves out its own 8 bytes: a 44-byte header less 8 is 36, plus the samples.
    put32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(uint32_t(sampleRate));
    put32(uint32_t(sampleRate) * 2);
    put16(2);
    put16(16);
    std::fwrite("data", 1, 4, file);
    put32(dataBytes);
    // Full scale maps to +-32767, and the clamp keeps louder samples from wrapping round in 16
    // bits.
    for (float s : samples)
        put16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    // Closing flushes what is still buffered, so a failure at that point is reported as well.
    return std::fclose(file) == 0;
}

std::vector<float> LimitedDrums(double bpm, int sampleRate, double seconds, int silenceFrames) {
    DrumPatternSpec pattern;
    pattern.bpm = bpm;
    pattern.sampleRate = sampleRate;
    pattern.seconds = seconds;
    pattern.leadingSilence = double(silenceFrames) / sampleRate;
    pattern.seed = 3;
    std::vector<float> samples = DrumPattern(pattern);
    float peak = 0.0f;
    for (const float sample : samples)
        peak = std::max(peak, std::abs(sample));
    // Raises the peak to 4 and clips at 0.5, so whatever exceeds an eighth of the original peak is
    // flattened to the limit: with a peak of 0.8, everything beyond 0.1.
    for (float& sample : samples)
        sample = std::clamp(sample * 4.0f / peak, -0.5f, 0.5f);
    // Clears the noise floor that DrumPattern laid over the silence. `silenceFrames` must be less
    // than the number of samples, since the next line writes at that index.
    std::fill_n(samples.begin(), silenceFrames, 0.0f);
    samples[size_t(silenceFrames)] = 0.5f;
    return samples;
}

bool EncodeDrumTrack(const std::filesystem::path& folder, int sampleRate, double seconds,
                     const std::string& codec, const std::string& file) {
    DrumPatternSpec pattern;
    pattern.bpm = 128;
    pattern.sampleRate = sampleRate;
    pattern.seconds = seconds;
    pattern.leadingSilence = 0.5;
    const std::vector<float> drums = DrumPattern(pattern);
    std::vector<int16_t> stereo;
    stereo.reserve(drums.size() * 2);
    for (const float sample : drums) {
        stereo.push_back(int16_t(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)));
        // The quieter right channel makes the two channels distinguishable after decoding.
        stereo.push_back(int16_t(std::lrint(std::clamp(sample * 0.8f, -1.0f, 1.0f) * 32767.0f)));
    }
    const auto wav = folder / "drums.wav";
    WriteWav16(wav, sampleRate, 2, stereo);
    // -nostdin keeps ffmpeg from reading the console, and -y lets it replace an existing file
    // instead of asking.
    return RunProgram(
        {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", wav.string(), "-c:a", codec, "-b:a", "192k", file});
}

} // namespace testsupport
