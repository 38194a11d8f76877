// The main-thread side of the graphic EQ: band layout, the interaction solve, the sliders.
// The audio thread's side is in GraphicEQRender.cpp.
#include "platform/audio/GraphicEQ.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace platform {

namespace {

constexpr double kMinSampleRateHz = 8000.0;
constexpr double kMaxSampleRateHz = 384000.0;
// Highest usable centre as a share of the sample rate; above it a peaking section is squeezed
// against the Nyquist frequency, where its gain is always 0 dB.
constexpr double kTopCentreShare = 0.45;
// Each band is 1.3 octaves wide: wide enough that equal sliders on neighbours leave no dip
// between their centres, narrow enough that the interaction solve stays well conditioned.
constexpr double kBandwidthOctaves = 1.3;
// The gain at which the bands' interaction is measured: the middle of the range sliders use.
constexpr double kProbeGainDB = 12.0;
// Regularisation of the interaction solve, relative to the normal matrix's mean diagonal.
constexpr double kRidge = 1e-9;

constexpr int kBands = GraphicEQ::kBandCount;
// Where the response is fitted: every centre and the geometric midpoint between neighbours.
constexpr int kFitPoints = 2 * kBands - 1;

using Matrix = std::array<std::array<double, kBands>, kBands>;

// Solves a * x = b for every column of b in place (Gauss-Jordan with partial pivoting); a is
// the bands' normal matrix, symmetric and positive definite, so no pivot comes out zero.
void SolveInPlace(Matrix a, Matrix& b) {
    for (int col = 0; col < kBands; ++col) {
        int pivot = col;
        for (int row = col + 1; row < kBands; ++row)
            if (std::abs(a[row][col]) > std::abs(a[pivot][col]))
                pivot = row;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (int row = 0; row < kBands; ++row) {
            if (row == col)
                continue;
            const double factor = a[row][col] / a[col][col];
            for (int k = 0; k < kBands; ++k) {
                a[row][k] -= factor * a[col][k];
                b[row][k] -= factor * b[col][k];
            }
        }
    }
    for (int row = 0; row < kBands; ++row)
        for (int k = 0; k < kBands; ++k)
            b[row][k] /= a[row][row];
}

} // namespace

GraphicEQ::GraphicEQ(int channels, double sampleRateHz) : channels_(channels), sampleRateHz_(sampleRateHz) {
    ok_ = channels >= 1 && channels <= kMaxChannels && sampleRateHz >= kMinSampleRateHz &&
          sampleRateHz <= kMaxSampleRateHz;
    if (!ok_)
        return;
    state_.assign(size_t(channels), {});
    rampFrames_ = std::max(uint32_t(kRampSeconds * sampleRateHz), kRampStepFrames);
    rampDone_ = rampFrames_;

    for (int k = 0; k < kBands; ++k) {
        BandGeometry& band = bands_[size_t(k)];
        band.centreHz = std::min(kBandCentresHz[size_t(k)], kTopCentreShare * sampleRateHz);
        const double w = 2.0 * std::numbers::pi * band.centreHz / sampleRateHz;
        band.cosW = std::cos(w);
        // Bandwidth in octaves, pre-warped so the digital band keeps its width near Nyquist.
        band.alpha = std::sin(w) * std::sinh(std::numbers::ln2 / 2.0 * kBandwidthOctaves * w / std::sin(w));
    }

#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx512f"))
        instructions_ = Instructions::Avx512;
    else if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        instructions_ = Instructions::Avx2;
#endif

    // Response of each band (probed at kProbeGainDB, per dB) at each fit point.
    std::array<double, kFitPoints> fitCos{};
    for (int m = 0; m < kFitPoints; ++m) {
        const double hz =
            m % 2 == 0 ? bands_[size_t(m / 2)].centreHz
                       : std::sqrt(bands_[size_t(m / 2)].centreHz * bands_[size_t(m / 2 + 1)].centreHz);
        fitCos[size_t(m)] = std::cos(2.0 * std::numbers::pi * hz / sampleRateHz);
    }
    std::array<std::array<double, kBands>, kFitPoints> response{};
    for (int k = 0; k < kBands; ++k) {
        const Peak probe = DesignPeak(bands_[size_t(k)], kProbeGainDB);
        for (int m = 0; m < kFitPoints; ++m)
            response[size_t(m)][size_t(k)] =
                ResponseDB(bands_[size_t(k)], probe, fitCos[size_t(m)]) / kProbeGainDB;
    }
    // Target at the fit points for slider j at 1 dB: 1 at its centre, 1/2 at its midpoints.
    auto target = [](int m, int j) { return m == 2 * j ? 1.0 : (std::abs(m - 2 * j) == 1 ? 0.5 : 0.0); };
    // Least squares: interaction = (R^T R)^-1 R^T T.
    Matrix normal{};
    Matrix rhs{};
    for (int i = 0; i < kBands; ++i)
        for (int j = 0; j < kBands; ++j)
            for (int m = 0; m < kFitPoints; ++m) {
                normal[size_t(i)][size_t(j)] +=
                    response[size_t(m)][size_t(i)] * response[size_t(m)][size_t(j)];
                rhs[size_t(i)][size_t(j)] += response[size_t(m)][size_t(i)] * target(m, j);
            }
    // Below about 17.8 kHz the top centres meet at the cap and their bands respond alike: the
    // normal matrix is then singular. A faint ridge makes such bands share the gain evenly, and
    // leaves the solve for distinct bands as it was.
    double trace = 0.0;
    for (int i = 0; i < kBands; ++i)
        trace += normal[size_t(i)][size_t(i)];
    for (int i = 0; i < kBands; ++i)
        normal[size_t(i)][size_t(i)] += kRidge * trace / kBands;
    SolveInPlace(normal, rhs);
    interaction_ = rhs;

    // Decay of the lowest band at full boost: its poles' radius sets the -60 dB time.
    const Biquad lowest = ToBiquad(bands_[0], DesignPeak(bands_[0], kMaxGainDB));
    const double radius = std::sqrt(std::max(lowest.a2, 1e-12));
    tailSeconds_ = std::log(1000.0) / -std::log(radius) / sampleRateHz;
}

int32_t GraphicEQ::SetParameter(uint32_t id, float value) {
    if (id == kBandCountParameter)
        return value == 0.0f ? 0 : kErrInvalidParameterValue;
    if (id >= uint32_t(kBands))
        return kErrInvalidParameter;
    if (std::isnan(value))
        return kErrInvalidParameterValue;
    sliderDB_[id].store(std::clamp(value, kMinGainDB, kMaxGainDB), std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
    return 0;
}

void GraphicEQ::LimitInstructions(Instructions widest) {
    instructions_ = std::min(instructions_, widest);
}

float GraphicEQ::Parameter(uint32_t id) const {
    return id < uint32_t(kBands) ? sliderDB_[id].load(std::memory_order_relaxed) : 0.0f;
}

} // namespace platform
