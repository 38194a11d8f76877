#pragma once
// One channel of a channel layout: the fields of the platform's channel description record
// (20 bytes in native byte order when it crosses as bytes): label, flags, three coordinates.
#include "media/ChannelLayout.h"

#include <QByteArray>
#include <optional>

class CAAudioChannelDescription {
public:
    static constexpr qsizetype kRecordBytes = 20;

    CAAudioChannelDescription() = default;
    CAAudioChannelDescription(uint32_t label, uint32_t flags, float c0, float c1, float c2);
    explicit CAAudioChannelDescription(const platform::media::ChannelDescription& record) : record_(record) {}
    // The record at the start of `block`; none when the block is shorter than a record.
    static std::optional<CAAudioChannelDescription> FromBytes(const QByteArray& block);

    QByteArray AudioChannelDescription() const;
    const platform::media::ChannelDescription& Record() const { return record_; }

    // The label (0 none, 1 left, 2 right, 42 mono, ...) as a number from 0 to 4294967295.
    double GetChannelLabel() const { return double(record_.label); }
    // Labels outside 0 to 4294967295 are clamped to that range.
    void SetChannelLabel(double label);
    int GetChannelFlags() const { return int(record_.flags); }
    void SetChannelFlags(int flags) { record_.flags = uint32_t(flags); }
    // Coordinate 0, 1 or 2; any other index reads 0 and writes nothing.
    float GetChannelCoordinate(int index) const;
    void SetChannelCoordinate(int index, float value);

private:
    platform::media::ChannelDescription record_;
};
