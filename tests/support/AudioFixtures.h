#pragma once
// Generated audio fixtures: a small WAV writer and command-line converters (sox, ffmpeg)
// run without a shell.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Writes 16-bit PCM WAV: `samples` interleaved, `channels` per frame.
void WriteWav16(const std::filesystem::path& file, int sampleRate, int channels,
                const std::vector<int16_t>& samples);
// Writes 32-bit float WAV: `samples` interleaved, `channels` per frame.
void WriteWavFloat(const std::filesystem::path& file, int sampleRate, int channels,
                   const std::vector<float>& samples);

// Runs a program with its arguments (searched in PATH), its output discarded; true when
// it exits with 0.
bool RunProgram(const std::vector<std::string>& arguments);

// `frames` frames of a deterministic test signal: distinct tones per channel with a
// little pseudo-random noise, so that every sample differs from its neighbours.
std::vector<int16_t> TestSignal(int frames, int channels, int sampleRate);

// A file:// URL for a local path, each byte outside the unreserved set percent-encoded.
std::string FileURL(const std::filesystem::path& file);

// The whole file's bytes.
std::string ReadBytes(const std::filesystem::path& file);

} // namespace testsupport
