#include "volumes/MountTable.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// The next space-separated field of `line` from `at`; empty at the end.
std::string_view NextField(std::string_view line, size_t& at) {
    while (at < line.size() && line[at] == ' ')
        ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ')
        ++at;
    return line.substr(start, at - start);
}

template <class Number>
bool ParseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue": mount
// ID, parent ID, major:minor, root, mount point, options, optional fields up to "-", then
// file system type, source and super-block options.
bool ParseLine(std::string_view line, MountedVolume& volume) {
    size_t at = 0;
    const std::string_view id = NextField(line, at);
    NextField(line, at); // the parent's ID
    const std::string_view device = NextField(line, at);
    const std::string_view root = NextField(line, at);
    const std::string_view mountPoint = NextField(line, at);
    NextField(line, at); // the mount's options
    std::string_view field = NextField(line, at);
    while (!field.empty() && field != "-")
        field = NextField(line, at);
    const std::string_view fileSystem = NextField(line, at);
    const std::string_view source = NextField(line, at);
    const size_t colon = device.find(':');
    // A mount point is a path from the process's root. One that is not (a table read by a
    // process whose root lies elsewhere, as in a chroot) names nothing this process can reach.
    if (field != "-" || fileSystem.empty() || source.empty() || root.empty() || mountPoint.empty() ||
        mountPoint.front() != '/' || colon == std::string_view::npos || !ParseNumber(id, volume.mountID) ||
        !ParseNumber(device.substr(0, colon), volume.major) ||
        !ParseNumber(device.substr(colon + 1), volume.minor))
        return false;
    volume.root = DecodeMountInfoField(root);
    volume.mountPoint = DecodeMountInfoField(mountPoint);
    volume.fileSystem = DecodeMountInfoField(fileSystem);
    volume.source = DecodeMountInfoField(source);
    return true;
}

} // namespace

std::string DecodeMountInfoField(std::string_view field) {
    std::string decoded;
    decoded.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
            IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
            const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            // "\400" and above name no byte: keep the text.
            if (value < 256) {
                decoded.push_back(char(value));
                i += 3;
                continue;
            }
        }
        decoded.push_back(field[i]);
    }
    return decoded;
}

std::vector<MountedVolume> ParseMountInfo(std::string_view text) {
    std::vector<MountedVolume> volumes;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        MountedVolume volume;
        if (ParseLine(line, volume))
            volumes.push_back(std::move(volume));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return volumes;
}

ProcMountTable::ProcMountTable() {
    descriptor_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
}

ProcMountTable::~ProcMountTable() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::vector<MountedVolume> ProcMountTable::Volumes() {
    if (descriptor_ < 0)
        return {};
    // The whole file, read from its start each time: the kernel builds it as it is read, and
    // reading it again is what acknowledges a change.
    std::string text;
    char block[16384];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(descriptor_, block, sizeof block, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(block, size_t(got));
        offset += got;
    }
    return ParseMountInfo(text);
}
