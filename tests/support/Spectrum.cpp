/*
 * Turns one windowed stretch of a signal into power per frequency bin, then answers level
 * questions from that. The constructor does the transform once and also sums the window and its
 * squares. toneDB and strongestOther only read these, dividing by the sums to undo the window's
 * effect on level.
 */
#include "support/Spectrum.h"

#include "dsp/RealFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace testsupport {

namespace {

constexpr size_t kLargest = 65536;
constexpr int kLobeBins = 4; // the window's main lobe, either side of its peak

} // namespace

Spectrum::Spectrum(const std::vector<float>& signal, double sampleRate, size_t from) {
    // With 50000 frames and `from` 10000, 40000 remain and size_ stops at 32768. The inner min
    // keeps the unsigned subtraction from wrapping. At least two frames must follow `from`, as
    // size_ starts at 2.
    size_ = 2;
    while (size_ * 2 <= std::min(kLargest, signal.size() - std::min(from, signal.size())))
        size_ *= 2;
    binHz_ = sampleRate / double(size_);
    std::vector<float> frame(size_);
    for (size_t n = 0; n < size_; ++n) {
        const double a = 2 * std::numbers::pi * double(n) / double(size_);
        const double w =
            0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
        windowSum_ += w;
        windowSquares_ += w * w;
        frame[n] = float(w * signal[from + n]);
    }
    dsp::RealFft fft(int(size_), dsp::WindowType::None);
    std::vector<float> magnitudes(size_ / 2);
    fft.magnitudes(frame.data(), magnitudes.data());
    power_.resize(size_ / 2);
    for (size_t k = 0; k < power_.size(); ++k)
        power_[k] = double(magnitudes[k]) * magnitudes[k];
}

double Spectrum::toneDB(double hz) const {
    // For 1000 Hz at 44100 Hz and 65536 frames the quotient is about 1486.08, so bins 1482 to 1490
    // are summed.
    const auto centre = long(std::lround(hz / binHz_));
    double sum = 0;
    for (long k = centre - kLobeBins; k <= centre + kLobeBins; ++k)
        if (k >= 0 && size_t(k) < power_.size())
            sum += power_[size_t(k)];
    // A sine of amplitude A puts N A^2 sum(w^2) / 4 into the positive bins' power.
    const double amplitude = std::sqrt(4 * sum / (double(size_) * windowSquares_));
    // The floor keeps log10 from zero: silence reads -400 dB, the level a default Peak also starts
    // from.
    return 20 * std::log10(std::max(amplitude, 1e-20));
}

Spectrum::Peak Spectrum::strongestOther(double lowHz, double highHz, const std::vector<double>& tones,
                                        double guardHz) const {
    Peak peak;
    for (size_t k = size_t(std::ceil(lowHz / binHz_)); k < power_.size() && double(k) * binHz_ <= highHz;
         ++k) {
        const double hz = double(k) * binHz_;
        if (std::any_of(tones.begin(), tones.end(), [&](double t) { return std::abs(hz - t) <= guardHz; }))
            continue;
        // A sine on a bin peaks there at A sum(w) / 2.
        const double db = 20 * std::log10(std::max(2 * std::sqrt(power_[k]) / windowSum_, 1e-20));
        if (db > peak.db)
            peak = {db, hz};
    }
    return peak;
}

} // namespace testsupport
