#pragma once
// How the channels of a track, or of an extraction's output, are arranged: the fields of
// the old platform's channel layout record (a tag, a bitmap and per-channel descriptions).
#include <cstdint>
#include <vector>

namespace platform::media {

struct ChannelDescription {
    uint32_t label = 0; // 1 left, 2 right, 3 centre, 42 mono, 0xFFFFFFFF unknown
    uint32_t flags = 0;
    float coordinates[3] = {0, 0, 0};
};

struct ChannelLayout {
    // 0: the descriptions say it; kUseBitmap: the bitmap says it (one bit per channel);
    // any other tag names a standard layout with its channel count in the low 16 bits.
    uint32_t tag = 0;
    uint32_t bitmap = 0;
    std::vector<ChannelDescription> descriptions;
};

inline constexpr uint32_t kLayoutTagUseDescriptions = 0;
inline constexpr uint32_t kLayoutTagUseBitmap = 1u << 16;
inline constexpr uint32_t kLayoutTagMono = (100u << 16) | 1;
inline constexpr uint32_t kLayoutTagStereo = (101u << 16) | 2;
inline constexpr uint32_t kChannelLabelMono = 42;
inline constexpr uint32_t kChannelLabelUnknown = 0xFFFFFFFFu;

// The number of channels the layout describes.
uint32_t ChannelCount(const ChannelLayout& layout);

// The layout for `channels` channels whose speaker positions are given by `bitmap`, a
// WAVE-order channel mask (left, right, centre, LFE, ...; the old platform's bits are the
// same); 0 when the positions are unknown.
ChannelLayout LayoutForChannels(uint32_t channels, uint64_t bitmap);

} // namespace platform::media
