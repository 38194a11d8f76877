#pragma once
// Sine-tone fixtures and measurements of what a channel carries.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

// A 16-bit WAV: one sine per channel (Hz) at `amplitude` (linear, full scale 1).
void WriteToneWav(const std::filesystem::path& file, int sampleRate, const std::vector<double>& frequencies,
                  double seconds, double amplitude);

// The frequency (Hz) of a tone from its rising zero crossings, interpolated; 0 when it has fewer than two.
double ToneFrequency(const std::vector<float>& signal, int sampleRate, size_t from = 0);

// Root mean square of signal[from ..].
double Rms(const std::vector<float>& signal, size_t from = 0);

} // namespace testsupport
