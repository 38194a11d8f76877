#pragma once
// Drives the beat tracker the way the song loader's BPM analysis does for a whole song:
// blocks of 4096 frames, the initial estimate once the tracker has one, then the finished
// pre-analysis, one tracking pass and twice the tempo of the last beat mark.
#include <vector>

namespace bench {

struct BpmResult {
    int status = 0;               // 0, or the tracker's result code
    float bpm = 0.0f;             // beats per minute; 0 when the tracker gave no beat mark
    float initialEstimate = 0.0f; // the tracker's first estimate, as it gives it (a tempo value)
    int beatMarks = 0;
};

// `channels` holds one vector of samples per channel, all of the same length.
BpmResult AnalyseWholeSong(const std::vector<std::vector<float>>& channels, int sampleRate);

} // namespace bench
