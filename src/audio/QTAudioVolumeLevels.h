#pragma once
// One set of meter levels of a track, in the layout the movie layer fills: a 32-bit channel
// count n, then one 32-bit float level per channel in dB (native byte order), 4 + 4 n bytes.
#include <QByteArray>

class QTAudioVolumeLevels {
public:
    // A record for that many channels, levels 0 dB; a negative count makes a record for 0.
    explicit QTAudioVolumeLevels(int numberOfChannels);

    // The record's bytes, which the metering call fills in place.
    QByteArray& AudioVolumeLevels() { return block_; }
    const QByteArray& AudioVolumeLevels() const { return block_; }

    int GetNumberOfChannels() const;
    // The level of channel `channel` (from 0) in dB; 0 when it lies outside the record.
    // A negative channel is refused with 0: it would read the channel count as a level.
    float GetVolumeLevel(int channel) const;
    // 10^(dB / 10) of that level, in double precision; 0 when it lies outside the record.
    float GetVolumeLevelLinear(int channel) const;

private:
    bool ReadLevel(int channel, float* decibels) const;

    QByteArray block_;
};
