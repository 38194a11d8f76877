#pragma once
// Raw audio streams (MP3, ADTS) as libraries hold them, damage and all: tags before and
// after the frames, junk and frames FFmpeg cannot read between them, a cut last frame.
// The packets FFmpeg's own demuxer reads from a file, by ffprobe, are what an index of
// their frame headers must agree with.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mediatest {

struct ProbedPacket {
    int64_t stamp = 0;    // the packet's time stamp, in the stream's time base
    int64_t position = 0; // its first byte
};

// The packets of the file's first sound stream as FFmpeg reads them in order.
std::vector<ProbedPacket> ProbePackets(const std::filesystem::path& file);

// What is done to an encoded file before it is read.
enum class Damage {
    kNone,
    kId3v2Tags,         // a second ID3v2 tag, large and full of sync-like bytes, before the first
    kTrailingTags,      // an APE tag and an ID3v1 tag after the last frame
    kJunkBetweenFrames, // zeros, a false sync and a free-format frame between frames
    kCutMidFrame,       // the file ends inside a frame, two-thirds in
};

// Applies `damage` to `file` in place (the junk goes between the frames FFmpeg finds).
void Apply(Damage damage, const std::filesystem::path& file);

} // namespace mediatest
