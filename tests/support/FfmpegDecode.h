#pragma once
// FFmpeg's own decode of a file in this process: the baseline that benchmarks hold the movie
// layer's decode against, doing the same work (no program to start, no conversion: every
// packet of the first audio stream decoded to the codec's own sample format).
#include <cstdint>
#include <string>

namespace testsupport {

// Decodes the whole first audio stream of `file`; false when it cannot be read or decoded.
bool FfmpegDecodeWhole(const std::string& file);

// Opens `file` and decodes its first audio stream's first `frames` frames (or all it has):
// what a player that streams does before it can play.
bool FfmpegDecodeOpening(const std::string& file, int64_t frames);

} // namespace testsupport
