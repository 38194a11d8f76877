#include "media/Mp3GaplessLength.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace platform::media {

namespace {

// An ID3v2 tag before the first frame: its size, header and footer included (0: none).
size_t Id3v2Size(std::span<const uint8_t> bytes) {
    if (bytes.size() < 10 || std::memcmp(bytes.data(), "ID3", 3) != 0)
        return 0;
    size_t size = 0;
    for (int i = 6; i < 10; ++i) {
        if (bytes[size_t(i)] & 0x80) // sizes are 7 bits a byte
            return 0;
        size = (size << 7) | bytes[size_t(i)];
    }
    const bool footer = (bytes[5] & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

uint32_t BigEndian(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | at[i];
    return value;
}

// What a tag needs of the first frame's header: where the tag starts, and how many
// samples each frame holds. False when the bytes are no MPEG layer III frame header.
bool FrameLayout(const uint8_t* header, size_t* tagOffset, int64_t* samplesPerFrame) {
    if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0)
        return false;
    const int version = (header[1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = (header[1] >> 1) & 3;   // 1: layer III
    if (version == 1 || layer != 1 || (header[2] >> 4) == 15 || ((header[2] >> 2) & 3) == 3)
        return false;
    const bool mono = (header[3] >> 6) == 3;
    const bool mpeg1 = version == 3;
    const size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    *tagOffset = 4 + sideInfo;
    *samplesPerFrame = mpeg1 ? 1152 : 576;
    return true;
}

// The same for bytes that start with the first frame, `available` bytes from it to the end of
// the data.
bool LengthFromFirstFrame(std::span<const uint8_t> bytes, uint64_t available, int64_t* frames) {
    size_t tag = 0;
    int64_t samplesPerFrame = 0;
    if (bytes.size() < 4 || !FrameLayout(bytes.data(), &tag, &samplesPerFrame))
        return false;
    if (tag + 8 > bytes.size() ||
        (std::memcmp(bytes.data() + tag, "Xing", 4) != 0 && std::memcmp(bytes.data() + tag, "Info", 4) != 0))
        return false;
    const uint32_t flags = BigEndian(bytes.data() + tag + 4, 4);
    if (!(flags & 1)) // no frame count
        return false;
    size_t at = tag + 8;
    const uint32_t count = BigEndian(bytes.data() + at, 4);
    at += 4;
    // The stream's bytes, this frame on: a file cut short of them (a broken download) ends
    // before the frame count, and its true length is where its packets end.
    if (!(flags & 2) || at + 4 > bytes.size() || available < BigEndian(bytes.data() + at, 4))
        return false;
    at += 4;
    if (flags & 4) // table of contents
        at += 100;
    if (flags & 8) // quality
        at += 4;
    // The encoder tag: a name of 9 bytes, then the delay and padding 21 bytes in, 12 bits each.
    if (at + 24 > bytes.size())
        return false;
    const uint8_t* encoder = bytes.data() + at;
    if (std::memcmp(encoder, "LAME", 4) != 0 && std::memcmp(encoder, "Lavf", 4) != 0 &&
        std::memcmp(encoder, "Lavc", 4) != 0)
        return false;
    const uint32_t delayAndPadding = BigEndian(encoder + 21, 3);
    const int64_t delay = delayAndPadding >> 12, padding = delayAndPadding & 0xFFF;
    const int64_t length = int64_t(count) * samplesPerFrame - delay - padding;
    if (count == 0 || length <= 0)
        return false;
    *frames = length;
    return true;
}

} // namespace

bool Mp3GaplessLength(const ContainerData& data, int64_t* frames) {
    // The first frame lies after any ID3v2 tag, which may carry pictures: the head first,
    // then as much as the tag says.
    constexpr size_t kFrameBytes = 4096;
    if (data.bytes) {
        const std::span bytes(reinterpret_cast<const uint8_t*>(data.bytes->data()), data.bytes->size());
        const size_t start = Id3v2Size(bytes);
        return start < bytes.size() &&
               LengthFromFirstFrame(bytes.subspan(start), bytes.size() - start, frames);
    }
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(data.path, error);
    if (error)
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(data.path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    std::vector<uint8_t> head(kFrameBytes);
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    const size_t skip = Id3v2Size(head);
    if (skip >= size)
        return false;
    if (skip == 0)
        return LengthFromFirstFrame(head, size, frames);
    if (std::fseek(file.get(), long(skip), SEEK_SET) != 0)
        return false;
    head.assign(kFrameBytes, 0);
    head.resize(std::fread(head.data(), 1, kFrameBytes, file.get()));
    return LengthFromFirstFrame(head, size - skip, frames);
}

} // namespace platform::media
