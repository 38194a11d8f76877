#pragma once
// Movies of generated tone files on the virtual device, and renders of what each of the
// device's channels carries.
#include "media/Movies.h"
#include "support/TempDir.h"

#include <cstdint>
#include <vector>

class VirtualDeviceMovies {
public:
    static constexpr int kRate = 44100;    // frames per second of the files and the device
    static constexpr double kSeconds = 10; // length of the files

    // The virtual device has `channels` channels while the object lives.
    explicit VirtualDeviceMovies(int32_t channels);
    ~VirtualDeviceMovies();
    VirtualDeviceMovies(const VirtualDeviceMovies&) = delete;
    VirtualDeviceMovies& operator=(const VirtualDeviceMovies&) = delete;

    // A playing movie on the virtual device of a tone file with one sine per channel (Hz)
    // at `amplitude` (full scale 1); disposed with this object. Fails the calling test when
    // it cannot be made.
    int32_t PlayingMovie(const std::vector<double>& frequencies, double amplitude = 0.5);
    // The same movie stopped, of a file `seconds` long, keeping its pitch at other rates when
    // asked. A movie the program adopted may be disposed before this object goes: disposing
    // it again does no harm.
    int32_t StoppedMovie(const std::vector<double>& frequencies, double seconds, bool preservesPitch,
                         double amplitude = 0.5);
    // A stopped mono movie of testsupport::TestSignal(frames, 1, kRate): every frame differs
    // from its neighbours, so a render shows which frames were played.
    int32_t PatternMovie(int frames);
    // A movie without tracks on the virtual device.
    int32_t BlankMovie();

    // `frames` frames of the device, one vector per channel.
    std::vector<std::vector<float>> Render(int32_t frames) const;

private:
    int32_t NewMovie(platform::media::NewMovieProperties properties);

    int32_t channels_;
    testsupport::TempDir folder_;
    std::vector<int32_t> movies_;
};
