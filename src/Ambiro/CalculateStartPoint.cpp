/*
 * Finds where a track becomes audible by pulling mono blocks from an AnalysisExtraction and
 * testing their samples in order, so the scan can stop at the first block that holds a loud one.
 * The result goes into the shared record, and messages report progress and outcome along the way.
 * A failure or a cancellation returns before FoundStartPoint is written.
 */
#include "Ambiro/CalculateStartPoint.h"

#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/AnalysisExtraction.h"
#include "Ambiro/SendMessages.h"
#include "fourcc/FourCC.h"

#include <array>
#include <cstdlib>

namespace Ambiro {

namespace {

using namespace platform::media;

constexpr uint32_t kBlockFrames = 4096;
constexpr int kAudibleMagnitude = 20; // a sample must exceed this to be heard (16-bit units)

StreamDescription StartPointFormat(double sampleRate) {
    return StreamDescription{sampleRate,
                             platform::FourCC("lpcm"),
                             kFormatFlagIsBigEndian | kFormatFlagIsSignedInteger |
                                 kFormatFlagIsNonInterleaved,
                             2,
                             1,
                             2,
                             1,
                             16,
                             0};
}

// The index of the first sample of the big-endian 16-bit block louder than the
// threshold, or `frames` when there is none.
uint32_t FirstAudibleSample(const uint8_t* block, uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i) {
        // The high byte comes first, and the cast to int16_t restores the sign: bytes FF EB give
        // -21, which counts as audible, while 00 14 gives 20, which does not.
        const auto sample = int16_t(uint16_t(block[2 * i] << 8 | block[2 * i + 1]));
        if (std::abs(int(sample)) > kAudibleMagnitude)
            return i;
    }
    return frames;
}

} // namespace

int32_t CalculateStartPoint(SongLoaderData& record, int32_t movie, uint32_t seconds) {
    AnalysisExtraction extraction(record);
    double rate = 0;
    if (const int32_t err = extraction.beginMono(movie, StartPointFormat, &rate))
        return err;

    std::array<uint8_t, kBlockFrames * 2> block{};
    // In 64 bits, so that a long window cannot wrap round to a short one.
    const uint64_t window = uint64_t(uint32_t(rate)) * seconds;
    uint64_t framesRead = 0;
    bool found = false;
    bool complete = false;
    // The window is tested against each block's start, so the last block may run past it: at
    // 44,100 Hz and 10 seconds the window is 441,000, and with full blocks the 108th, starting at
    // 438,272, is still scanned to its end.
    while (!complete && framesRead <= window) {
        if (record.cancelled())
            return kAmbiroCancelled;
        AudioBuffer buffer{1, uint32_t(block.size()), block.data()};
        uint32_t frames = kBlockFrames;
        if (const int32_t err = extraction.fill(&frames, {&buffer, 1}, &complete, uint32_t(framesRead)))
            return err;
        SendSongLoaderMessage(record, kSongLoaderMessage_Progress, Progress::kStartPointBlock,
                              uint32_t(framesRead));
        const uint32_t index = FirstAudibleSample(block.data(), frames);
        if (index < frames) {
            const uint64_t frame = framesRead + index;
            // Index 904 in the second block, after a full first one, is frame 5,000, or about
            // 0.113 seconds at 44,100 Hz.
            record.results.FoundStartPoint = double(frame) / rate;
            SendSongLoaderMessage(record, kSongLoaderMessage_Stage, Stage::kStartPointFound, uint32_t(frame),
                                  record.results.FoundStartPoint);
            found = true;
            break;
        }
        framesRead += frames;
    }
    // Zero is a valid start point, for a track audible from its first sample, so a scan without a
    // result stores -1.
    if (!found) {
        SendSongLoaderMessage(record, kSongLoaderMessage_Stage, Stage::kNoStartPoint);
        record.results.FoundStartPoint = -1.0;
    }
    extraction.end();
    return kAmbiroNoErr;
}

} // namespace Ambiro
