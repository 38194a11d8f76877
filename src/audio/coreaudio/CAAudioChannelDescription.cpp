/*
 * Wraps one channel record and copies it whole to and from bytes in native order. Reading needs at
 * least a full record and ignores bytes after it. A coordinate index outside 0 to 2 reads as 0 and
 * is ignored on writing.
 */
#include "audio/coreaudio/CAAudioChannelDescription.h"

#include "audio/NativeBytes.h"

#include <algorithm>

// Records are copied as raw memory, so the struct's size must equal the record's size in a block.
static_assert(sizeof(platform::media::ChannelDescription) == CAAudioChannelDescription::kRecordBytes);

namespace {

bool IsCoordinate(int index) {
    return index >= 0 && index < 3;
}

} // namespace

CAAudioChannelDescription::CAAudioChannelDescription(uint32_t label, uint32_t flags, float c0, float c1,
                                                     float c2)
    : record_{label, flags, {c0, c1, c2}} {}

std::optional<CAAudioChannelDescription> CAAudioChannelDescription::FromBytes(const QByteArray& block) {
    platform::media::ChannelDescription record;
    if (!NativeBytes::Read(block, 0, &record))
        return std::nullopt;
    return CAAudioChannelDescription(record);
}

QByteArray CAAudioChannelDescription::AudioChannelDescription() const {
    return NativeBytes::Of(record_);
}

// Values are clamped, then their fraction is dropped: -1 stores 0 and 42.9 stores 42.
void CAAudioChannelDescription::SetChannelLabel(double label) {
    // A double outside the 32-bit range has no defined conversion.
    record_.label = uint32_t(std::clamp(label, 0.0, 4294967295.0));
}

float CAAudioChannelDescription::GetChannelCoordinate(int index) const {
    return IsCoordinate(index) ? record_.coordinates[index] : 0.0f;
}

void CAAudioChannelDescription::SetChannelCoordinate(int index, float value) {
    if (IsCoordinate(index))
        record_.coordinates[index] = value;
}
