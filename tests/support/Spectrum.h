#pragma once
// What a steady stretch of sound holds, as a DJ's spectrum analyser shows it: a 4-term
// Blackman-Harris window (its side lobes 92 dB down) over a power-of-two stretch, levels in
// dB full scale of a sine's amplitude.
#include <vector>

namespace testsupport {

class Spectrum {
public:
    // The first power of two of frames of `signal` from `from` (at most 65536).
    Spectrum(const std::vector<float>& signal, double sampleRate, size_t from = 0);

    // The level of a tone at `hz`: its whole main lobe, so that a tone between two bins
    // measures as exactly as one on a bin.
    double toneDB(double hz) const;
    // The strongest component from `lowHz` to `highHz` that lies more than `guardHz` from
    // every one of `tones`: its level and frequency.
    struct Peak {
        double db = -400;
        double hz = 0;
    };
    Peak strongestOther(double lowHz, double highHz, const std::vector<double>& tones, double guardHz) const;

private:
    double binHz_ = 0;
    double windowSum_ = 0, windowSquares_ = 0;
    size_t size_ = 0;
    std::vector<double> power_; // |X(k)|^2, k = 0 .. size/2 - 1
};

} // namespace testsupport
