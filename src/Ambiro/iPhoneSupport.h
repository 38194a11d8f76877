#pragma once
// Copying whole files from a phone into memory over its file service: the song loader copies
// a phone track before it opens its movies on the copy, and the phone connector copies the
// phone's music database. Both read the size from the file's "st_size" pair and then read
// until that many bytes have arrived, however few each read delivers.
//
// All calls go through the PhoneFileService, which serialises every call on a connection:
// two decks loading from one phone over one connection take turns read by read.
#include "phone/PhoneFileService.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Ambiro {

// A phone file that cannot be copied: no connection, no usable size (missing, zero or above
// the cap), no memory, or fewer bytes than its size.
constexpr int32_t kiPhoneFileError = 999;
// The copy was given up because its owner is going away (cancellation flag set).
constexpr int32_t kiPhoneCopyCancelled = -128;

// Bytes asked of the phone per read.
constexpr uint32_t kiPhoneTransferBytes = 1048576;
// The largest track copied, in bytes: the loader keeps a track's size as an unsigned 32-bit
// count, and no audio file a phone syncs comes near 4 GiB; a larger "st_size" is a corrupt
// or hostile value that must not decide how much memory is taken.
constexpr uint64_t kMaxiPhoneTrackBytes = 0xFFFFFFFFull;

// Reads `size` bytes of the open phone file `file` into `destination`, in reads of at most
// kiPhoneTransferBytes, calling `afterRead` with the bytes copied so far after each read.
// Returns 0; the read's own status when a read fails; kiPhoneFileError when a read delivers
// nothing before `size` bytes arrived (the file shrank); kiPhoneCopyCancelled when `cancelled`
// (may be null) is set between reads. The file stays open.
int32_t ReadiPhoneFile(platform::PhoneFileService& service, uint32_t file, uint8_t* destination,
                       uint64_t size, const std::function<void(uint64_t copied)>& afterRead,
                       const std::atomic<bool>* cancelled = nullptr);

// Percent of `size` bytes that `copied` bytes are, to the nearest whole percent with halves
// rounded up (1,048,576 of 2,500,000 is 42).
uint32_t PercentCopied(uint64_t copied, uint64_t size);

// Copies the phone track at `path` (its path on the phone) over the open `connection` into
// `track`, and calls `progress` with the percent copied after every read. Returns 0 with
// `track` holding the whole file; otherwise `track` is left empty and the result is
// kiPhoneFileError (connection 0, "st_size" missing, zero, not a number or above
// kMaxiPhoneTrackBytes, no memory, the file ended early), kiPhoneCopyCancelled, or the file
// service's status of the step that failed (file information, key/value read, open, read).
// The connection stays open; the file is closed on every path.
int32_t RetrieveTrackFromiPhone(platform::PhoneFileService& service, uint32_t connection,
                                const std::string& path,
                                const std::function<void(uint32_t percent)>& progress,
                                std::vector<uint8_t>& track, const std::atomic<bool>* cancelled = nullptr);

} // namespace Ambiro
