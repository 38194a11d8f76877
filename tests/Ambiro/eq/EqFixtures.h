#pragma once
// Movies of generated tones on the virtual device, rendered through the engine's insert path.
#include "support/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eqtest {

inline constexpr int kRate = 44100; // the tone files' and the virtual device's frames per second

// A movie of a 16-bit WAV with one sine per channel (Hz, 0 for silence) at `amplitude`, on the
// virtual device; disposed when it goes out of scope.
class ToneMovie {
public:
    ToneMovie(const std::vector<double>& frequencies, double seconds = 2.0, double amplitude = 0.1);
    ~ToneMovie();
    ToneMovie(const ToneMovie&) = delete;
    ToneMovie& operator=(const ToneMovie&) = delete;
    int32_t id() const { return movie_; }

private:
    testsupport::TempDir dir_;
    int32_t movie_ = 0;
};

// A movie without tracks on the virtual device.
int32_t BlankMovie();

// Renders `frames` frames of the virtual device's two channels in 512-frame buffers.
std::vector<std::vector<float>> Render(int32_t frames);

// Amplitude of the `hz` component over whole cycles of samples[from ..].
double Amplitude(const std::vector<float>& samples, double hz, size_t from);

} // namespace eqtest
