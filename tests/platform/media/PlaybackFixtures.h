#pragma once
// Playback on the virtual device: tone files, movies bound to the device, exact renders and
// measurements of what each device channel carries.
#include "support/Tones.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace playbacktest {

inline constexpr int kRate = 44100; // the files' and the virtual device's frames per second

// A 16-bit WAV in the run's temporary folder: one sine per channel (Hz) at `amplitude`.
std::filesystem::path ToneFile(const std::string& name, const std::vector<double>& frequencies,
                               double seconds, double amplitude = 0.5);
// A WAV of `frames` frames of distinct values (a ramp with noise), `channels` channels.
std::filesystem::path PatternFile(const std::string& name, int frames, int channels);

// A movie disposed when it goes out of scope.
class Movie {
public:
    Movie() = default;
    // A movie of the file on the virtual device; fails the calling test when it cannot be made.
    explicit Movie(const std::filesystem::path& file, bool preservesPitch = false);
    ~Movie();
    Movie(Movie&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    Movie& operator=(Movie&& other) noexcept {
        std::swap(id_, other.id_);
        return *this;
    }
    int32_t id() const { return id_; }
    operator int32_t() const { return id_; }

private:
    int32_t id_ = 0;
};

// Sets the virtual device's channel count for the scope (it applies to devices opened after).
class VirtualChannels {
public:
    explicit VirtualChannels(int32_t channels);
    ~VirtualChannels();
};

// Renders `frames` frames of the virtual device: one vector per channel.
std::vector<std::vector<float>> Render(int32_t frames, int32_t channels = 2);
// Renders in buffers of `buffer` frames and joins them.
std::vector<std::vector<float>> RenderInBuffers(int32_t frames, int32_t buffer, int32_t channels = 2);

// The frequency (Hz) of a tone from its rising zero crossings, interpolated.
double Frequency(const std::vector<float>& signal, size_t from = 0);
using testsupport::Rms;
// The movie's time in seconds.
double Seconds(int32_t movie);
// A placed device-channel layout with these labels.
void SetLabels(int32_t movie, const std::vector<uint32_t>& labels);

} // namespace playbacktest
