#pragma once
// Linear PCM stream formats, with the fields of the old platform's stream description
// record, and the sample encodings the audio extraction can deliver.
#include <cstddef>
#include <cstdint>

namespace platform::media {

struct StreamDescription {
    double sampleRate = 0; // frames per second
    uint32_t formatID = 0; // 'lpcm'
    uint32_t formatFlags = 0;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t bytesPerFrame = 0; // per buffer: one channel's sample when non-interleaved
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
    uint32_t reserved = 0;
};

inline constexpr uint32_t kFormatFlagIsFloat = 1;
inline constexpr uint32_t kFormatFlagIsBigEndian = 2;
inline constexpr uint32_t kFormatFlagIsSignedInteger = 4;
inline constexpr uint32_t kFormatFlagIsPacked = 8;
inline constexpr uint32_t kFormatFlagIsNonInterleaved = 32;

// Writes `frames` samples of one channel, given as float in [-1, 1], into `out` in the
// encoding's bytes; out of range samples are clipped.
using SampleWriter = void (*)(const float* in, size_t frames, uint8_t* out);

// The writer for a description: 32-bit native float, 16-bit big-endian signed integer,
// or 8-bit unsigned integer (silence is 128); each one buffer per channel (or a single
// channel). Null for any other format.
SampleWriter WriterFor(const StreamDescription& description);
// True when the description's writer copies the samples unchanged (32-bit native float):
// a reader may then write straight into the caller's buffers.
bool WritesSamplesUnchanged(const StreamDescription& description);

// Native float, one buffer per channel: what an extraction delivers unless told otherwise.
StreamDescription FloatDescription(double sampleRate, uint32_t channels);

} // namespace platform::media
