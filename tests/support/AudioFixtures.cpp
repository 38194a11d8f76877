/*
 * Makes and reads the files that audio tests work with. A generated signal can be written as a WAV
 * file of 16-bit or float samples; both writers share one header routine and put out every number
 * byte by byte, so the files do not depend on the machine's byte order. Other functions run an
 * external program silently, turn a path into a file URL and read a file back whole. Failed writes
 * throw, while a failed program run is reported as false.
 */
#include "support/AudioFixtures.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable; it hands the test's own environment to
// the started program.
extern char** environ;

namespace testsupport {

namespace {

// Writes the lowest byte first: 0x1234 in 2 bytes comes out as 34 12. Bytes of the value above the
// given count are dropped.
void PutLE(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(char((value >> (8 * i)) & 0xFF));
}

} // namespace

namespace {

// The RIFF header of a WAV of `dataBytes` bytes of samples: `format` 1 (PCM) or 3 (float).
void PutWavHeader(std::ofstream& out, uint32_t format, int sampleRate, int channels, uint32_t bytesPerSample,
                  uint32_t dataBytes) {
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the head of the data chunk make 36, plus the samples.
    PutLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLE(out, 16, 4);
    PutLE(out, format, 2);
    PutLE(out, uint32_t(channels), 2);
    PutLE(out, uint32_t(sampleRate), 4);
    // Bytes per second, then bytes per frame: 44100 Hz in 16-bit stereo gives 176400 and 4.
    PutLE(out, uint32_t(sampleRate * channels) * bytesPerSample, 4);
    PutLE(out, uint32_t(channels) * bytesPerSample, 2);
    PutLE(out, 8 * bytesPerSample, 2);
    out.write("data", 4);
    PutLE(out, dataBytes, 4);
}

} // namespace

// The samples are interleaved, one for each channel in turn, and the header's size is taken from
// their total count rather than from a number of frames.
void WriteWav16(const std::filesystem::path& file, int sampleRate, int channels,
                const std::vector<int16_t>& samples) {
    std::ofstream out(file, std::ios::binary);
    PutWavHeader(out, 1, sampleRate, channels, 2, uint32_t(samples.size() * 2));
    for (const int16_t sample : samples)
        PutLE(out, uint16_t(sample), 2);
    // The stream keeps its failed state, so this one check also covers a file that could not be
    // opened.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void WriteWavFloat(const std::filesystem::path& file, int sampleRate, int channels,
                   const std::vector<float>& samples) {
    std::ofstream out(file, std::ios::binary);
    PutWavHeader(out, 3, sampleRate, channels, 4, uint32_t(samples.size() * 4));
    for (const float sample : samples) {
        uint32_t bits = 0;
        // Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and is
        // written as 00 00 80 3F.
        std::memcpy(&bits, &sample, 4);
        PutLE(out, bits, 4);
    }
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

// True only if the program could be started, ended by itself and returned 0; an end by a signal
// counts as failure. The first argument is the program, looked up in PATH, and the list must not
// be empty.
bool RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The argument array has to end in a null pointer. The other entries point into the caller's
    // strings, which stay alive until the child has been waited for.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens take place in the child, so the test's own output streams are untouched.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<int16_t> TestSignal(int frames, int channels, int sampleRate) {
    std::vector<int16_t> samples(size_t(frames) * size_t(channels));
    // A fixed seed makes the signal the same on every run; the unsigned multiplication below wraps
    // around by definition.
    uint32_t noise = 12345;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            const double tone = std::sin(2 * M_PI * (440.0 + 110.0 * c) * f / sampleRate);
            // The top 8 bits of the noise give -128 to 127, times 8 at most 1024 either way. With
            // the tone's 12000 the sum stays within 13024, well inside 16 bits.
            const double value = 12000 * tone + double(int(noise >> 24) - 128) * 8;
            samples[size_t(f) * size_t(channels) + size_t(c)] = int16_t(std::lround(value));
        }
    return samples;
}

std::string FileURL(const std::filesystem::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    // The bytes are taken as unsigned, so one above 127 still gives table indexes from 0 to 15. A
    // space, 0x20, becomes "%20", and a UTF-8 letter becomes one escape for each of its bytes.
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators copy every byte, white space included. A file that cannot be opened
    // gives an empty string, just as an empty file does.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace testsupport
