/*
 * Matches a stream description against a small table of linear PCM encodings and hands back the
 * function that writes one channel of float samples in that encoding, or null when no row fits.
 */
#include "media/StreamFormat.h"

#include "fourcc/FourCC.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::media {

namespace {

void WriteFloat32(const float* in, size_t frames, uint8_t* out) {
    std::memcpy(out, in, frames * sizeof(float));
}

void WriteInt16BigEndian(const float* in, size_t frames, uint8_t* out) {
    for (size_t i = 0; i < frames; ++i) {
        // Clipping comes before the narrowing cast, which would wrap: 1.0 scales to 32768 and is
        // held at 32767, while -1.0 fits exactly as -32768.
        const long value = std::clamp(std::lrint(in[i] * 32768.0f), -32768L, 32767L);
        const auto bits = uint16_t(int16_t(value));
        out[2 * i] = uint8_t(bits >> 8);
        out[2 * i + 1] = uint8_t(bits & 0xFF);
    }
}

void WriteUInt8(const float* in, size_t frames, uint8_t* out) {
    // Shifted so that 0.0 gives 128; -1.0 gives 0, and 1.0 would give 256, so it is held at 255.
    for (size_t i = 0; i < frames; ++i)
        out[i] = uint8_t(std::clamp(std::lrint(in[i] * 128.0f) + 128L, 0L, 255L));
}

// Packed and non-interleaved are left out, so neither affects which row matches.
constexpr uint32_t kEncodingFlags = kFormatFlagIsFloat | kFormatFlagIsBigEndian | kFormatFlagIsSignedInteger;

struct Encoding {
    uint32_t flags; // the description's flags within kEncodingFlags
    uint32_t bits;
    SampleWriter write;
};
constexpr Encoding kEncodings[] = {
    {kFormatFlagIsFloat, 32, WriteFloat32},
    {kFormatFlagIsBigEndian | kFormatFlagIsSignedInteger, 16, WriteInt16BigEndian},
    {0, 8, WriteUInt8},
    {kFormatFlagIsBigEndian, 8, WriteUInt8}, // one byte has no byte order
};

} // namespace

SampleWriter WriterFor(const StreamDescription& d) {
    const uint32_t bytes = d.bitsPerChannel / 8;
    // With one channel both layouts are the same bytes, so the flag is not required.
    const bool oneBufferPerChannel = (d.formatFlags & kFormatFlagIsNonInterleaved) || d.channelsPerFrame == 1;
    if (d.formatID != FourCC("lpcm") || d.framesPerPacket != 1 || d.channelsPerFrame == 0 ||
        !oneBufferPerChannel || d.bitsPerChannel % 8 != 0 || d.bytesPerFrame != bytes ||
        d.bytesPerPacket != bytes)
        return nullptr;
    // The flags must match exactly: signed 8-bit or big-endian float finds no row.
    for (const auto& encoding : kEncodings)
        if (encoding.flags == (d.formatFlags & kEncodingFlags) && encoding.bits == d.bitsPerChannel)
            return encoding.write;
    return nullptr;
}

bool WritesSamplesUnchanged(const StreamDescription& description) {
    return WriterFor(description) == WriteFloat32;
}

StreamDescription FloatDescription(double sampleRate, uint32_t channels) {
    // Packet and frame are 4 bytes whatever the channel count, as each buffer holds one channel;
    // WriterFor relies on this.
    return StreamDescription{sampleRate,
                             FourCC("lpcm"),
                             kFormatFlagIsFloat | kFormatFlagIsPacked | kFormatFlagIsNonInterleaved,
                             4,
                             1,
                             4,
                             channels,
                             32,
                             0};
}

} // namespace platform::media
