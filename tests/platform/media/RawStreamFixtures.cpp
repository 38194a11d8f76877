/*
 * Lists a file's packets through ffprobe and damages files in place for scan tests. Apply reads
 * the whole file, edits the bytes in memory and writes them back over the same path. Damage placed
 * by frame takes its offsets from ProbePackets, run while the file on disk is still intact; a
 * caller wanting the damaged file's packets must probe again afterwards.
 */
#include "RawStreamFixtures.h"

#include "support/AudioFixtures.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace mediatest {

std::vector<ProbedPacket> ProbePackets(const std::filesystem::path& file) {
    // Appends to the full name, extension included, so the listing sits beside the audio file
    // without replacing it.
    const auto listing = std::filesystem::path(file).concat(".packets");
    EXPECT_TRUE(
        testsupport::RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                 "packet=dts,pos", "-of", "csv=p=0", "-o", listing.string(), file.string()}));
    std::vector<ProbedPacket> packets;
    std::ifstream in(listing);
    for (std::string line; std::getline(in, line);) {
        // "dts,pos" (side data, when a packet has some, comes on lines of its own)
        std::istringstream fields(line);
        ProbedPacket packet;
        char comma = 0;
        // A line whose fields are not both numbers, such as one with N/A, fails extraction and is
        // dropped.
        if (fields >> packet.stamp >> comma >> packet.position && comma == ',')
            packets.push_back(packet);
    }
    std::filesystem::remove(listing);
    return packets;
}

namespace {

std::string BigEndian32(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// An ID3v2.4 tag of `body` bytes, its size in 7-bit bytes.
std::string Id3v2Tag(size_t body) {
    std::string tag = "ID3\x04";
    tag += '\0';
    tag += '\0';
    // Most significant group first: 6000 is 46 * 128 + 112, giving the bytes 0, 0, 46, 112.
    for (int shift = 21; shift >= 0; shift -= 7)
        tag += char((body >> shift) & 0x7F);
    std::string fill;
    for (size_t i = 0; i < body; ++i)
        fill += i % 7 == 0 ? '\xFF' : char(0xFB - i % 3); // sync-like bytes a header scan must not take
    return tag + fill;
}

std::string TrailingTags() {
    std::string ape = "APETAGEX" + std::string("\xD0\x07\0\0", 4); // version 2000
    std::string item = std::string("\x05\0\0\0", 4) + std::string(4, '\0') + "Title" + '\0' + "Tones";
    // Counts the items and the footer but not the header: 19 + 32 = 51 here.
    const auto size = uint32_t(item.size() + 32);
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    std::string footer = ape + le32(size) + le32(1) + le32(0) + std::string(8, '\0');
    std::string header = ape + le32(size) + le32(1) + le32(0xA0000000u) + std::string(8, '\0');
    // 3 + 125 makes the fixed 128 bytes, which readers look for at the very end of a file, so this
    // tag goes last.
    std::string id3v1 = "TAG" + std::string(125, ' ');
    return header + item + footer + id3v1;
}

} // namespace

void Apply(Damage damage, const std::filesystem::path& file) {
    std::string bytes = testsupport::ReadBytes(file);
    switch (damage) {
    case Damage::kNone:
        return;
    case Damage::kId3v2Tags:
        bytes = Id3v2Tag(6000) + bytes;
        break;
    case Damage::kTrailingTags:
        bytes += TrailingTags();
        break;
    case Damage::kJunkBetweenFrames: {
        const auto packets = ProbePackets(file);
        ASSERT_GT(packets.size(), 40u);
        // A frame of a free format (bit rate index 0): FFmpeg reads none, so it is junk.
        const size_t at = size_t(packets[30].position);
        std::string freeFormat = bytes.substr(at, size_t(packets[31].position - packets[30].position));
        // Clears the upper four bits of the third header byte and keeps the rest: 0x92 becomes
        // 0x02.
        freeFormat[2] = char(uint8_t(freeFormat[2]) & 0x0F);
        // From the last: each insertion leaves the positions before it as they were.
        bytes.insert(size_t(packets[30].position), freeFormat);
        // The explicit length keeps the zero byte inside the literal, which would otherwise end
        // the string there.
        bytes.insert(size_t(packets[20].position), std::string("\xFF\xE0\x00junk", 7) + BigEndian32(0));
        bytes.insert(size_t(packets[10].position), std::string(100, '\0'));
        break;
    }
    case Damage::kCutMidFrame: {
        const auto packets = ProbePackets(file);
        ASSERT_GT(packets.size(), 4u);
        // With at least 5 packets the next index exists: 5 give frame 3 and next 4. Frames
        // starting at 30000 and 30400 cut the file at 30200.
        const size_t frame = packets.size() * 2 / 3;
        bytes.resize(
            size_t(packets[frame].position + (packets[frame + 1].position - packets[frame].position) / 2));
        break;
    }
    }
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before Apply returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace mediatest
