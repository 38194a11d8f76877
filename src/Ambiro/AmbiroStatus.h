#pragma once
// Ambiro's own failure statuses, beside the platform's (negative) ones.
#include <cstdint>
#include <exception>

namespace Ambiro {

constexpr int32_t kAmbiroNoErr = 0;
// A missing string, object or sound track; a song shorter than two seconds; and the general
// error of a task that failed unexpectedly (an exception other than running out of memory).
constexpr int32_t kAmbiroMissing = -1;
constexpr int32_t kAmbiroGeneralError = kAmbiroMissing;
// The load was cancelled because its SongLoader is being destroyed.
constexpr int32_t kAmbiroCancelled = -128;
// A phone file that cannot be copied: no connection, no usable size, no memory, short read.
constexpr int32_t kAmbiroPhoneFile = 999;

// The error a task reports for the exception `error` that ended it: out of memory
// (platform::status::kMemFullErr) or kAmbiroGeneralError.
int32_t TaskExceptionError(const std::exception_ptr& error);

} // namespace Ambiro
