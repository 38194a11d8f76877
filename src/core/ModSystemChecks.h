#pragma once
// The check of the system requirements at start-up: the system version and the media
// layer's version. A failed check has told the user why.
#include <cstdint>
#include <optional>

namespace ModSystemChecks {

// The oldest system version the program runs on, in binary-coded decimal (10.4.9).
constexpr int32_t kMinimumSystemVersion = 0x1049;

// What the checks compare: the system version in binary-coded decimal (0 when unknown)
// and the media layer's version, whose hexadecimal digits begin with the major and minor
// version (nullopt when it cannot be had).
struct SystemFacts {
    int32_t systemVersion;
    std::optional<uint32_t> quickTimeVersion;
};

// The facts of this machine. On Linux the packages the program is installed with bring
// every library it needs, so the requirements are met by construction; the checks keep their
// numbers, and the message names what this build needs (Linux and FFmpeg 5.1).
SystemFacts ThisSystem();

// MacOSCheck, then QuicktimeCheck only when that passed; true when both passed.
bool SystemChecks(const SystemFacts& facts = ThisSystem());
bool MacOSCheck(int32_t systemVersion);
bool QuicktimeCheck(std::optional<uint32_t> quickTimeVersion);

} // namespace ModSystemChecks
