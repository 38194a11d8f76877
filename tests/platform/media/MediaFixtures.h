#pragma once
// Audio files generated on demand from one WAV of a known signal, and helpers
// that open them as movies and read their sound.
#include "media/Movies.h"
#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mediatest {

inline constexpr int kRate = 44100;
inline constexpr int kChannels = 2;
inline constexpr int kFrames = 44137; // not a whole number of blocks or of seconds

struct Fixtures {
    testsupport::TempDir dir;
    std::vector<int16_t> signal; // the WAV's samples, interleaved
    std::filesystem::path path(const std::string& name) const { return dir.path() / name; }
};

// The temporary folder of this run and the signal of its WAV fixture.
const Fixtures& TheFixtures();

// The path of the generated fixture `name` ("signal.wav", "signal.flac", ...), made on
// first use; fails the calling test when it cannot be made.
std::filesystem::path Fixture(const std::string& name);

// Opens a movie from a file URL, or from the file's bytes in memory (kept alive in
// `bytes`), on the default device; the status of NewMovieFromProperties.
int32_t OpenFromURL(const std::filesystem::path& file, int32_t* movie, bool preservesPitch = false,
                    int32_t context = 0);
int32_t OpenFromMemory(const std::filesystem::path& file, std::string* bytes, int32_t* movie);

// The whole sound of a movie as native float, one vector per channel, read with an
// audio extraction in blocks of `blockFrames`.
std::vector<std::vector<float>> ExtractFloat(int32_t movie, uint32_t blockFrames = 4096);

// Sample `frame` of `channel` of the fixture signal, as float.
float SignalAt(int frame, int channel);

// The movie's first enabled sound track (0 when it has none).
int32_t SoundTrack(int32_t movie);

// The level (linear, full scale 1) of a tone of `hz` in `signal`, over whole seconds from
// `from`: at whole hertz the tones of a fixture are then orthogonal.
double ToneLevel(const std::vector<float>& signal, int sampleRate, double hz, size_t from = 0);

// A level in decibels (full scale 0 dB); -240 for silence.
double Decibels(double level);

} // namespace mediatest
