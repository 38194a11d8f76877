/*
 * Turns a channel count and a speaker mask into a layout record, and reads the count back from a
 * record in any of its three forms; a record built here counts back to the channels asked for.
 */
#include "media/ChannelLayout.h"

#include <bit>

namespace platform::media {

namespace {
constexpr uint64_t kMonoBitmap = 0x4;    // centre
constexpr uint64_t kStereoBitmap = 0x3;  // left and right
constexpr uint64_t kKnownBits = 0x3FFFF; // the eighteen positions both masks share
} // namespace

uint32_t ChannelCount(const ChannelLayout& layout) {
    if (layout.tag == kLayoutTagUseDescriptions)
        return uint32_t(layout.descriptions.size());
    if (layout.tag == kLayoutTagUseBitmap)
        return uint32_t(std::popcount(layout.bitmap));
    return layout.tag & 0xFFFF;
}

ChannelLayout LayoutForChannels(uint32_t channels, uint64_t bitmap) {
    ChannelLayout layout;
    if (channels == 1 && (bitmap == 0 || bitmap == kMonoBitmap)) {
        layout.tag = kLayoutTagMono;
    } else if (channels == 2 && (bitmap == 0 || bitmap == kStereoBitmap)) {
        layout.tag = kLayoutTagStereo;
    } else if (bitmap != 0 && (bitmap & ~kKnownBits) == 0 && uint32_t(std::popcount(bitmap)) == channels) {
        layout.tag = kLayoutTagUseBitmap;
        layout.bitmap = uint32_t(bitmap);
    } else {
        // Also taken when the mask contradicts the count: six channels with mask 0x3 get six
        // unknown descriptions, so the count survives though the positions do not.
        layout.tag = kLayoutTagUseDescriptions;
        layout.descriptions.assign(channels, ChannelDescription{kChannelLabelUnknown, 0, {0, 0, 0}});
    }
    return layout;
}

} // namespace platform::media
