#pragma once
// A small reader for RIFF WAVE files: PCM 8, 16, 24 or 32 bits and 32-bit float, any
// channel count, decoded to non-interleaved float samples in -1 .. 1.
#include <string>
#include <vector>

namespace bench {

struct Audio {
    int sampleRate = 0;
    std::vector<std::vector<float>> channels;
    double seconds() const { return channels.empty() ? 0.0 : double(channels[0].size()) / sampleRate; }
};

// False with `error` set when the file cannot be read or is not a WAV file this reader knows.
bool ReadWav(const std::string& path, Audio& audio, std::string& error);

} // namespace bench
