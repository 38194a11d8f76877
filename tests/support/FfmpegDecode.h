#pragma once
// FFmpeg's own decode of a file in this process: the baseline that benchmarks hold the movie
// layer's decode against, doing the same work (no program to start, no conversion: every
// packet of the first audio stream decoded to the codec's own sample format).
#include <string>

namespace testsupport {

// Decodes the whole first audio stream of `file`; false when it cannot be read or decoded.
bool FfmpegDecodeWhole(const std::string& file);

} // namespace testsupport
