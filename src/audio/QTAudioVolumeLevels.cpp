/*
 * Holds the channel count and the levels in one block that callers may overwrite through
 * AudioVolumeLevels(), so each read goes back to the bytes and is checked against the block's
 * length, not against the stored count.
 */
#include "audio/QTAudioVolumeLevels.h"

#include "audio/NativeBytes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qsizetype kCountBytes = 4;
constexpr qsizetype kLevelBytes = 4;

} // namespace

QTAudioVolumeLevels::QTAudioVolumeLevels(int numberOfChannels) {
    const int channels = std::max(numberOfChannels, 0);
    block_ = QByteArray(kCountBytes + kLevelBytes * channels, '\0');
    NativeBytes::Write(block_, 0, int32_t(channels));
}

int QTAudioVolumeLevels::GetNumberOfChannels() const {
    return NativeBytes::ReadOr0<int32_t>(block_, 0);
}

bool QTAudioVolumeLevels::ReadLevel(int channel, float* decibels) const {
    return channel >= 0 &&
           NativeBytes::Read(block_, kCountBytes + kLevelBytes * qsizetype(channel), decibels);
}

float QTAudioVolumeLevels::GetVolumeLevel(int channel) const {
    float decibels = 0;
    return ReadLevel(channel, &decibels) ? decibels : 0.0f;
}

float QTAudioVolumeLevels::GetVolumeLevelLinear(int channel) const {
    float decibels = 0;
    // Without this check a missing channel would come out as 10^(0 / 10) = 1 instead of 0. A level
    // of -10 dB gives 0.1.
    if (!ReadLevel(channel, &decibels))
        return 0.0f;
    // The meter shows power, so the divisor is 10, not 20.
    return float(std::pow(10.0, double(GetVolumeLevel(channel)) / 10.0));
}
