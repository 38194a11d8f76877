#pragma once
// The precise-BPM tag a user can keep in a track's comments, composer or grouping:
// "[BPM]128.35[/BPM]", the tag name in any letter case, the value free of "[".
#include <QString>
#include <cstdint>
#include <optional>

namespace PreciseBPMTags {

// The value of the first tag named `tagName`; empty when there is none.
QString GetTagValueFromString(const QString& text, const QString& tagName);
// Removes the first tag named `tagName`, value and markers, from `text`.
void RemoveTagValueFromString(QString& text, const QString& tagName);
// A tag value as a tempo: its leading decimal number (none reads as 0), narrowed to single
// precision.
float TempoOfTagValue(const QString& value);
// 1000 times a tempo, the fraction dropped, as the BPM column keeps it; none for a tempo
// that is not finite or whose thousandfold does not fit 32 bits.
std::optional<int32_t> Thousandths(float tempo);

} // namespace PreciseBPMTags
