#pragma once
// Generated test audio for tempo analysis: click tracks and drum patterns (kick, snare,
// hi-hats, a bass line and some noise), mono float samples in -1 .. 1. Deterministic:
// the same arguments give the same samples on every run.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A short 1 kHz click on every beat (the first of each bar louder), after `leadingSilence` seconds.
std::vector<float> ClickTrack(double bpm, int sampleRate, double seconds, double leadingSilence = 0.0);

struct DrumPatternSpec {
    double bpm = 120.0;
    int sampleRate = 44100;
    double seconds = 30.0;
    double leadingSilence = 0.0; // seconds before the first beat
    // Swung eighths: the off-beat eighth falls at two thirds of the beat instead of half.
    bool swing = false;
    uint32_t seed = 1; // varies the pattern's fills, the bass notes and the noise
};

std::vector<float> DrumPattern(const DrumPatternSpec& pattern);

// A drum pattern at `bpm` after exactly `silenceFrames` frames of digital silence, limited
// to half scale (every second of it reaches +0.5 and -0.5) and starting with a sample at
// +0.5: its start point, its auto gain (65) and its tempo are all known.
std::vector<float> LimitedDrums(double bpm, int sampleRate, double seconds, int silenceFrames);

// A stereo track of a 128 BPM drum pattern after half a second of silence (the right channel
// at 0.8 of the left), encoded by ffmpeg with `codec` at 192 kb/s into `file`; the WAV it is
// made from is written into `folder`. False when ffmpeg fails.
bool EncodeDrumTrack(const std::filesystem::path& folder, int sampleRate, double seconds,
                     const std::string& codec, const std::string& file);

// Writes mono 16-bit PCM WAV; false when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate);

} // namespace testsupport
