/*
 * Converts a channel layout between its in-memory record and one flat byte block, and gives
 * index-checked access to its descriptions. Reading and writing share the same offsets, so
 * FromBytes and AudioChannelLayout stay inverse only while both use them. The number of
 * descriptions is not kept apart: it sets the vector's size when reading and is taken from that
 * size when writing.
 */
#include "audio/coreaudio/CAAudioChannelLayout.h"

#include "audio/NativeBytes.h"

namespace {

constexpr qsizetype kTagOffset = 0;
constexpr qsizetype kBitmapOffset = 4;
constexpr qsizetype kCountOffset = 8;

// Index 2 gives 12 + 20 * 2 = 52. Given the count n instead of an index, the result is the size of
// the whole block, which is how AudioChannelLayout uses it.
qsizetype DescriptionOffset(qsizetype index) {
    return CAAudioChannelLayout::kHeadBytes + CAAudioChannelDescription::kRecordBytes * index;
}

} // namespace

CAAudioChannelLayout::CAAudioChannelLayout(uint32_t tag, uint32_t bitmap,
                                           const std::vector<CAAudioChannelDescription>& descriptions) {
    layout_.tag = tag;
    layout_.bitmap = bitmap;
    for (const CAAudioChannelDescription& description : descriptions)
        layout_.descriptions.push_back(description.Record());
}

std::optional<CAAudioChannelLayout> CAAudioChannelLayout::FromBytes(const QByteArray& block) {
    platform::media::ChannelLayout layout;
    uint32_t count = 0;
    if (!NativeBytes::Read(block, kTagOffset, &layout.tag) ||
        !NativeBytes::Read(block, kBitmapOffset, &layout.bitmap) ||
        !NativeBytes::Read(block, kCountOffset, &count))
        return std::nullopt;
    // The count comes from outside: check it against the block before reserving anything.
    if ((block.size() - kHeadBytes) / CAAudioChannelDescription::kRecordBytes < qsizetype(count))
        return std::nullopt;
    // A 52-byte block has room for (52 - 12) / 20 = 2 descriptions, so a count of 3 was refused
    // above, while 60 bytes with a count of 2 pass and the spare bytes are ignored. With the room
    // proved, the reads below need no check of their own.
    layout.descriptions.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        NativeBytes::Read(block, DescriptionOffset(i), &layout.descriptions[i]);
    return CAAudioChannelLayout(std::move(layout));
}

QByteArray CAAudioChannelLayout::AudioChannelLayout() const {
    QByteArray block(DescriptionOffset(qsizetype(layout_.descriptions.size())), '\0');
    NativeBytes::Write(block, kTagOffset, layout_.tag);
    NativeBytes::Write(block, kBitmapOffset, layout_.bitmap);
    NativeBytes::Write(block, kCountOffset, GetNumberChannelDescriptions());
    for (size_t i = 0; i < layout_.descriptions.size(); ++i)
        NativeBytes::Write(block, DescriptionOffset(qsizetype(i)), layout_.descriptions[i]);
    return block;
}

std::optional<CAAudioChannelDescription> CAAudioChannelLayout::GetChannelDescription(int index) const {
    if (!IsIndex(index))
        return std::nullopt;
    return CAAudioChannelDescription(layout_.descriptions[size_t(index)]);
}

// Replaces an existing entry only: an index equal to the size fails IsIndex, so the list cannot
// grow here.
bool CAAudioChannelLayout::SetChannelDescription(int index, const CAAudioChannelDescription& description) {
    if (!IsIndex(index))
        return false;
    layout_.descriptions[size_t(index)] = description.Record();
    return true;
}
