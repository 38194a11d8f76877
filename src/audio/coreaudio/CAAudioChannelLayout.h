#pragma once
// How the channels of a track, or of the device a movie plays to, are arranged: the fields
// of the platform's channel layout record. As bytes (native byte order) it is a 12-byte
// head (tag, bitmap, number of descriptions n) followed by n 20-byte descriptions.
#include "audio/coreaudio/CAAudioChannelDescription.h"
#include "media/ChannelLayout.h"

#include <QByteArray>
#include <optional>
#include <vector>

class CAAudioChannelLayout {
public:
    static constexpr qsizetype kHeadBytes = 12;

    // Tag 0: the descriptions say the channels; 65536: the bitmap does (one bit per
    // channel); any other tag names a standard layout with its channel count in its low
    // 16 bits.
    static constexpr uint32_t kTagUseDescriptions = platform::media::kLayoutTagUseDescriptions;
    static constexpr uint32_t kTagUseBitmap = platform::media::kLayoutTagUseBitmap;

    CAAudioChannelLayout() = default;
    explicit CAAudioChannelLayout(uint32_t tag) { layout_.tag = tag; }
    CAAudioChannelLayout(uint32_t tag, uint32_t bitmap,
                         const std::vector<CAAudioChannelDescription>& descriptions);
    explicit CAAudioChannelLayout(platform::media::ChannelLayout layout) : layout_(std::move(layout)) {}

    // The layout in `block`; none when the block is shorter than its head, or than the
    // head and the n descriptions the head announces.
    static std::optional<CAAudioChannelLayout> FromBytes(const QByteArray& block);
    // kHeadBytes + 20 n bytes.
    QByteArray AudioChannelLayout() const;
    const platform::media::ChannelLayout& Layout() const { return layout_; }

    uint32_t GetChannelLayoutTag() const { return layout_.tag; }
    uint32_t GetChannelBitmap() const { return layout_.bitmap; }
    uint32_t GetNumberChannelDescriptions() const { return uint32_t(layout_.descriptions.size()); }
    void SetChannelLayoutTag(uint32_t tag) { layout_.tag = tag; }
    void SetChannelBitmap(uint32_t bitmap) { layout_.bitmap = bitmap; }
    // A copy of description `index`; none outside 0 to n-1.
    std::optional<CAAudioChannelDescription> GetChannelDescription(int index) const;
    // False (and nothing changed) outside 0 to n-1.
    bool SetChannelDescription(int index, const CAAudioChannelDescription& description);

    // The number of channels the layout describes, by its tag.
    uint32_t GetNumberOfAudioChannels() const { return platform::media::ChannelCount(layout_); }

private:
    bool IsIndex(int index) const { return index >= 0 && size_t(index) < layout_.descriptions.size(); }

    platform::media::ChannelLayout layout_;
};
