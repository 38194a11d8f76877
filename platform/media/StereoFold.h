#pragma once
// How a source of more than two channels becomes the two a deck plays. A source whose file
// names its channel layout is folded by that layout (centre and surrounds at -3 dB into both
// sides, the LFE left out). One that names none has its channels placed in WAVE's order for
// their count (3: left, right, centre; 4: quad; 5 to 8: 5.0, 5.1, 6.1, 7.1), and since that
// is a guess, a channel the guess calls LFE is folded like a centre rather than dropped: a
// plain 3-channel WAV's third channel is music, not bass effects. Past 8 channels, or a layout
// the standard fold cannot place, every channel goes equally into both sides. Every fold is
// scaled so that full scale in every channel at once stays within full scale.
extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

struct SwrContext;

namespace platform::media {

// A converter from frames of `format` at `inRate` Hz in `layout` to planar float stereo at
// `outRate` Hz, folding as above; null when none can be made (more channels than the
// converter takes: 64).
SwrContext* NewStereoFold(const AVChannelLayout& layout, AVSampleFormat format, int inRate, int outRate);

} // namespace platform::media
