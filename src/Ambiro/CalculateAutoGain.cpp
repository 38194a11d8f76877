/*
 * Estimates a track's loudness from one-second samples instead of decoding all of it. For each
 * window the extraction is moved, one reused buffer is filled and its peak is taken, and the
 * largest peak is kept. The record is written only after the loop, so a failure or a cancel leaves
 * the earlier FoundAutoGain in place.
 */
#include "Ambiro/CalculateAutoGain.h"

#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/AnalysisExtraction.h"
#include "Ambiro/SendMessages.h"
#include "fourcc/FourCC.h"
#include "media/Movies.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ambiro {

namespace {

using namespace platform::media;

constexpr uint32_t kFullScale = 128;

StreamDescription AutoGainFormat(double sampleRate) {
    return StreamDescription{sampleRate, platform::FourCC("lpcm"), 0, 1, 1, 1, 1, 8, 0};
}

// The movie's length in whole seconds; 0 when it cannot be read.
double WholeSeconds(int32_t movie) {
    int64_t duration = 0;
    int32_t scale = 0;
    // A scale of 0 would divide by zero. The 0.0 returned instead makes the caller report the song
    // as too short.
    if (GetMovieDuration(movie, &duration) != 0 || GetMovieTimeScale(movie, &scale) != 0 || scale <= 0)
        return 0.0;
    return std::floor(double(duration) / double(scale));
}

} // namespace

uint32_t PeakLevel(const uint8_t* bytes, size_t count) {
    uint32_t peak = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t b = bytes[i];
        // The two halves mirror each other: 127 and 128 both give 1, 0 and 255 both give 128.
        peak = std::max(peak, b <= 127 ? 128 - b : b - 127);
    }
    return peak;
}

int32_t CalculateAutoGain(SongLoaderData& record, int32_t movie, uint32_t windows) {
    AnalysisExtraction extraction(record);
    double rate = 0;
    if (const int32_t err = extraction.beginMono(movie, AutoGainFormat, &rate))
        return err;

    const auto secondFrames = uint32_t(rate);
    // A mono 8-bit frame is one byte, so the frame count is also the buffer's size.
    std::vector<uint8_t> second(secondFrames);
    const double duration = WholeSeconds(movie);
    if (duration - 1 < 1) {
        SendSongLoaderMessage(record, kSongLoaderMessage_AnalysisError, AnalysisError::kSongTooShort);
        return kAmbiroMissing;
    }
    // Windows start at (i + 1) / (n + 3) of the song: none at the very start or end.
    const uint32_t n = std::min(windows, uint32_t(duration - 1));
    uint32_t result = 0;
    for (uint32_t i = 1; i <= n; ++i) {
        if (record.cancelled())
            return kAmbiroCancelled;
        // For 200 seconds and n = 10, the first window starts at floor(2 / 13 * 200) = 30 and the
        // last at floor(11 / 13 * 200) = 169.
        const double startSecond = std::floor(double(i + 1) / double(n + 3) * duration);
        if (const int32_t err = extraction.moveTo(uint32_t(startSecond * rate), int32_t(rate)))
            return err;
        AudioBuffer buffer{1, secondFrames, second.data()};
        uint32_t frames = secondFrames;
        bool complete = false;
        if (const int32_t err = extraction.fill(&frames, {&buffer, 1}, &complete, i))
            return err;
        // Only the delivered frames are measured: after a short fill, the rest of the buffer may
        // still hold an earlier window.
        const uint32_t peak = PeakLevel(second.data(), frames);
        // No byte can exceed this level, so later windows could not change the result.
        if (peak == kFullScale) {
            result = kFullScale;
            break;
        }
        SendSongLoaderMessage(record, kSongLoaderMessage_Progress, Progress::kAutoGainWindow, i,
                              double(peak));
        result = std::max(result, peak);
    }
    record.results.FoundAutoGain = double(result);
    extraction.end();
    return kAmbiroNoErr;
}

} // namespace Ambiro
