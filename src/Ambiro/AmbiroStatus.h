#pragma once
// Ambiro's own failure statuses, beside the platform's (negative) ones.
#include <cstdint>

namespace Ambiro {

constexpr int32_t kAmbiroNoErr = 0;
// A missing string, object or sound track; a song shorter than two seconds.
constexpr int32_t kAmbiroMissing = -1;
// The load was cancelled because its SongLoader is being destroyed.
constexpr int32_t kAmbiroCancelled = -128;
// A phone file that cannot be copied: no connection, no usable size, no memory, short read.
constexpr int32_t kAmbiroPhoneFile = 999;

} // namespace Ambiro
