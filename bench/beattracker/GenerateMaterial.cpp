// Writes the beat tracker benchmark's test material to the folder given on the command
// line: drum patterns (kick, snare, hats, a bass line, some noise) from 70 to 180 BPM,
// straight and swung, 30 to 90 seconds long, some with silence before the first beat.
// The true tempo is part of each file name ("_bpm120.00_"), where the benchmark reads it.
// Usage: bench_beattracker_material FOLDER
#include "support/DrumPattern.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Piece {
    double bpm;
    bool swing;
    double seconds;
    double leadingSilence;
    int sampleRate;
};

// Tempos spread over 70 to 180 BPM with the common dance tempos among them.
constexpr Piece kPieces[] = {
    {70.0, false, 60, 0.0, 44100},  {72.5, true, 45, 2.0, 44100},   {76.0, false, 90, 0.0, 48000},
    {80.0, true, 30, 0.0, 44100},   {85.0, false, 50, 3.5, 44100},  {88.0, true, 75, 0.0, 44100},
    {92.0, false, 40, 0.0, 48000},  {95.0, true, 60, 1.0, 44100},   {98.0, false, 35, 0.0, 44100},
    {100.0, false, 80, 0.0, 44100}, {104.0, true, 55, 0.0, 44100},  {108.0, false, 45, 5.0, 48000},
    {112.0, true, 65, 0.0, 44100},  {116.0, false, 30, 0.0, 44100}, {120.0, false, 90, 0.0, 44100},
    {122.0, true, 40, 0.8, 44100},  {124.0, false, 70, 0.0, 48000}, {126.0, false, 60, 0.0, 44100},
    {128.0, true, 50, 0.0, 44100},  {130.0, false, 85, 2.5, 44100}, {134.0, true, 35, 0.0, 44100},
    {138.0, false, 60, 0.0, 48000}, {140.0, true, 75, 0.0, 44100},  {145.0, false, 45, 4.0, 44100},
    {150.0, true, 30, 0.0, 44100},  {155.0, false, 55, 0.0, 44100}, {160.0, true, 90, 0.0, 48000},
    {165.0, false, 40, 1.5, 44100}, {170.0, true, 65, 0.0, 44100},  {174.0, false, 80, 0.0, 44100},
    {177.0, true, 50, 0.0, 44100},  {180.0, false, 70, 3.0, 44100},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    uint32_t seed = 1;
    for (const Piece& piece : kPieces) {
        testsupport::DrumPatternSpec pattern;
        pattern.bpm = piece.bpm;
        pattern.swing = piece.swing;
        pattern.seconds = piece.seconds;
        pattern.leadingSilence = piece.leadingSilence;
        pattern.sampleRate = piece.sampleRate;
        pattern.seed = seed++;
        char name[96];
        std::snprintf(name, sizeof name, "drums_bpm%.2f_%s_%gs_silence%gs_%dHz.wav", piece.bpm,
                      piece.swing ? "swung" : "straight", piece.seconds, piece.leadingSilence,
                      piece.sampleRate);
        const std::string path = (folder / name).string();
        if (!testsupport::WriteWav(path, testsupport::DrumPattern(pattern), piece.sampleRate)) {
            std::fprintf(stderr, "%s: cannot write\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
