/*
 * Generates sine test files and measures the frequency and level of a signal. WriteToneWav
 * interleaves one sine per channel and passes the samples to WriteWav16; the two measuring
 * functions work on a single channel of floats.
 */
#include "support/Tones.h"

#include "support/AudioFixtures.h"

#include <cmath>

namespace testsupport {

void WriteToneWav(const std::filesystem::path& file, int sampleRate, const std::vector<double>& frequencies,
                  double seconds, double amplitude) {
    const int frames = int(seconds * sampleRate);
    const size_t channels = frequencies.size();
    std::vector<int16_t> samples(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (size_t c = 0; c < channels; ++c)
            samples[size_t(i) * channels + c] = int16_t(
                std::lround(32767.0 * amplitude * std::sin(2 * M_PI * frequencies[c] * i / sampleRate)));
    WriteWav16(file, sampleRate, int(channels), samples);
}

double ToneFrequency(const std::vector<float>& signal, int sampleRate, size_t from) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < signal.size(); ++i)
        if (signal[i - 1] < 0 && signal[i] >= 0) {
            // Places the crossing on the line between the two samples: -0.25 followed by 0.75
            // crosses 0.25 of a frame after i - 1.
            const double at = double(i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    // n crossings span n - 1 periods: 5 crossings over 400 frames at 44100 Hz give 4 * 44100 / 400
    // = 441 Hz.
    return crossings < 2 ? 0.0 : (crossings - 1) * sampleRate / (last - first);
}

double Rms(const std::vector<float>& signal, size_t from) {
    double sum = 0;
    for (size_t i = from; i < signal.size(); ++i)
        sum += double(signal[i]) * signal[i];
    // When `from` is at or past the end, this avoids a division by zero or a wrapped count.
    return signal.size() > from ? std::sqrt(sum / double(signal.size() - from)) : 0.0;
}

} // namespace testsupport
