#include "media/StereoFold.h"

#include <algorithm>
#include <array>
#include <numbers>
#include <vector>

extern "C" {
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace platform::media {

namespace {

// The standard fold-down's levels.
constexpr double kCentreGain = 1 / std::numbers::sqrt2;
constexpr double kSurroundGain = 1 / std::numbers::sqrt2;
constexpr double kLfeGain = 0;
constexpr double kPeak = 1; // the largest sum of gains into one side

// Where a channel of a file without a layout plays: its gain into the left and the right side.
struct Place {
    double left, right;
};
constexpr Place kFrontLeft{1, 0};
constexpr Place kFrontRight{0, 1};
constexpr Place kCentre{kCentreGain, kCentreGain};
constexpr Place kGuessedLfe = kCentre; // a guess must never silence a channel of music
constexpr Place kBackLeft{kSurroundGain, 0};
constexpr Place kBackRight{0, kSurroundGain};
constexpr Place kBackCentre{kSurroundGain / std::numbers::sqrt2, kSurroundGain / std::numbers::sqrt2};
constexpr Place kSideLeft = kBackLeft;
constexpr Place kSideRight = kBackRight;

// WAVE's order for a count of channels without a channel mask, from 3 channels to 8.
const std::array<std::vector<Place>, 6> kWaveOrders{{
    {kFrontLeft, kFrontRight, kCentre},
    {kFrontLeft, kFrontRight, kBackLeft, kBackRight},
    {kFrontLeft, kFrontRight, kCentre, kBackLeft, kBackRight},
    {kFrontLeft, kFrontRight, kCentre, kGuessedLfe, kBackLeft, kBackRight},
    {kFrontLeft, kFrontRight, kCentre, kGuessedLfe, kBackLeft, kBackRight, kBackCentre},
    {kFrontLeft, kFrontRight, kCentre, kGuessedLfe, kBackLeft, kBackRight, kSideLeft, kSideRight},
}};

// The fold's matrix for `channels` channels, placed by WAVE's order (`waveOrder`, where it has
// one for their count) or equally: the left side's gains, then the right side's.
std::vector<double> Gains(int channels, bool waveOrder) {
    const size_t count = size_t(channels);
    const bool ordered = waveOrder && channels >= 3 && size_t(channels - 3) < kWaveOrders.size();
    std::vector<double> gains(2 * count, 1.0);
    if (ordered) {
        const std::vector<Place>& places = kWaveOrders[size_t(channels - 3)];
        for (size_t c = 0; c < count; ++c) {
            gains[c] = places[c].left;
            gains[count + c] = places[c].right;
        }
    }
    double largest = 0;
    for (size_t side = 0; side < 2; ++side) {
        double sum = 0;
        for (size_t c = 0; c < count; ++c)
            sum += gains[side * count + c];
        largest = std::max(largest, sum);
    }
    for (double& gain : gains)
        gain *= kPeak / largest;
    return gains;
}

// A converter with the standard fold of `in` (no `gains`) or with `gains`; null when refused.
SwrContext* NewConverter(const AVChannelLayout& in, AVSampleFormat format, int inRate, int outRate,
                         const std::vector<double>* gains) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout source{};
    if (av_channel_layout_copy(&source, &in) < 0)
        return nullptr;
    SwrContext* converter = nullptr;
    const int made = swr_alloc_set_opts2(&converter, &stereo, AV_SAMPLE_FMT_FLTP, outRate, &source, format,
                                         inRate, 0, nullptr);
    av_channel_layout_uninit(&source);
    if (made < 0)
        return nullptr;
    const bool levelsSet =
        gains ? swr_set_matrix(converter, gains->data(), in.nb_channels) >= 0
              : av_opt_set_double(converter, "center_mix_level", kCentreGain, 0) >= 0 &&
                    av_opt_set_double(converter, "surround_mix_level", kSurroundGain, 0) >= 0 &&
                    av_opt_set_double(converter, "lfe_mix_level", kLfeGain, 0) >= 0 &&
                    av_opt_set_double(converter, "rematrix_maxval", kPeak, 0) >= 0;
    if (!levelsSet || swr_init(converter) < 0)
        swr_free(&converter);
    return converter;
}

} // namespace

SwrContext* NewStereoFold(const AVChannelLayout& layout, AVSampleFormat format, int inRate, int outRate) {
    if (layout.order == AV_CHANNEL_ORDER_NATIVE)
        if (SwrContext* named = NewConverter(layout, format, inRate, outRate, nullptr))
            return named;
    // The channels in order only, placed by the gains.
    AVChannelLayout unplaced{};
    unplaced.order = AV_CHANNEL_ORDER_UNSPEC;
    unplaced.nb_channels = layout.nb_channels;
    const std::vector<double> gains = Gains(layout.nb_channels, layout.order == AV_CHANNEL_ORDER_UNSPEC);
    return NewConverter(unplaced, format, inRate, outRate, &gains);
}

} // namespace platform::media
