#pragma once
// Status codes of the hardware property calls and of the output unit. The old platform's
// hardware codes were positive four-character codes; ours are negative like every other
// failure of the platform (Status.h), in a range of their own. The output unit keeps the
// old platform's negative unit codes, because callers log and compare them.
#include <cstdint>

namespace platform::status {

constexpr int32_t kAudioHardwareUnknownProperty = -30101;  // no such property on this object
constexpr int32_t kAudioHardwareBadPropertySize = -30102;  // the caller's buffer is too small or wrong
constexpr int32_t kAudioHardwareBadDevice = -30103;        // no device has that device ID
constexpr int32_t kAudioHardwareIllegalOperation = -30104; // the property cannot be written

constexpr int32_t kAudioUnitInvalidPropertyValue = -10851;
constexpr int32_t kAudioUnitPropertyNotWritable = -10865;
constexpr int32_t kAudioUnitInvalidScope = -10866;
constexpr int32_t kAudioUnitInvalidElement = -10877;
constexpr int32_t kAudioUnitInvalidProperty = -10879;
constexpr int32_t kBadComponentInstance = -2147450879; // 0x80008001: a stale or unknown instance

} // namespace platform::status
