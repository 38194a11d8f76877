/*
 * Reads the whole file into memory, then walks its chunks until the first data chunk, which it
 * decodes with the format gathered on the way. The format chunk must therefore come before the
 * data; otherwise the format is still 0 and the file is refused. The sample rate is stored as soon
 * as it is read, so it can be set even when the result is false.
 */
#include "WavReader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace bench {

namespace {

// Assembled byte by byte, so the result does not depend on the machine's byte order or on
// alignment.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// One sample of `bytes` bytes at `p` as a float in -1 .. 1.
float Sample(const unsigned char* p, int bytes, bool isFloat) {
    switch (bytes) {
    case 1:
        // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 about 0.992. The
        // wider integers are signed.
        return (float(p[0]) - 128.0f) / 128.0f;
    case 2:
        return float(int16_t(Le16(p))) / 32768.0f;
    case 3:
        // The three bytes fill the top of the word so that the shift back down extends the sign:
        // FF FF FF becomes -1, not 16777215.
        return float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) /
               8388608.0f;
    default: {
        const uint32_t bits = Le32(p);
        if (isFloat) {
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
        return float(int32_t(bits)) / 2147483648.0f;
    }
    }
}

} // namespace

bool ReadWav(const std::string& path, Audio& audio, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    int channels = 0, bits = 0, format = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::size_t size = Le32(chunk + 4);
        const std::size_t body = at + 8;
        // A chunk that claims more than the file holds is cut to what is there, so a truncated
        // recording still gives its complete frames.
        const std::size_t available = std::min(size, bytes.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            format = Le16(chunk + 8);
            channels = Le16(chunk + 10);
            audio.sampleRate = int(Le32(chunk + 12));
            bits = Le16(chunk + 22);
            if (format == 0xFFFE && available >= 40)
                format = Le16(chunk + 32); // the sub-format of an extensible header
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            const bool isFloat = format == 3;
            const int width = bits / 8;
            if ((format != 1 && !(isFloat && bits == 32)) || channels < 1 || width < 1 || width > 4 ||
                audio.sampleRate < 1) {
                error = "unsupported sample format";
                return false;
            }
            const std::size_t frames = available / (std::size_t(width) * channels);
            audio.channels.assign(channels, std::vector<float>(frames));
            const unsigned char* p = bytes.data() + body;
            for (std::size_t f = 0; f < frames; ++f)
                for (int c = 0; c < channels; ++c, p += width)
                    audio.channels[c][f] = Sample(p, width, isFloat);
            return true;
        }
        // Chunks are padded to an even length that the size field leaves out: one of 5 bytes takes
        // up 6.
        at = body + size + (size & 1);
    }
    error = "no audio data";
    return false;
}

} // namespace bench
