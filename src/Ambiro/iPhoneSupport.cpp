#include "Ambiro/iPhoneSupport.h"

#include "phone/PhoneFileSize.h"

#include <algorithm>
#include <new>

namespace Ambiro {

int32_t ReadiPhoneFile(platform::PhoneFileService& service, uint32_t file, uint8_t* destination,
                       uint64_t size, const std::function<void(uint64_t copied)>& afterRead,
                       const std::atomic<bool>* cancelled) {
    uint64_t copied = 0;
    while (copied < size) {
        if (cancelled && cancelled->load())
            return kiPhoneCopyCancelled;
        const auto ask = uint32_t(std::min<uint64_t>(kiPhoneTransferBytes, size - copied));
        uint32_t delivered = 0;
        if (const int32_t status = service.FileRead(file, destination + copied, ask, delivered))
            return status;
        // Nothing more will come from a file that shrank: waiting would never end.
        if (delivered == 0)
            return kiPhoneFileError;
        copied += std::min(delivered, ask);
        if (afterRead)
            afterRead(copied);
    }
    return 0;
}

uint32_t PercentCopied(uint64_t copied, uint64_t size) {
    // Sizes are at most 2^32 bytes here, so copied * 200 cannot overflow.
    return size == 0 ? 0 : uint32_t((copied * 200 + size) / (2 * size));
}

namespace {

int32_t CopyOpenFile(platform::PhoneFileService& service, uint32_t file, uint64_t size,
                     const std::function<void(uint32_t)>& progress, std::vector<uint8_t>& track,
                     const std::atomic<bool>* cancelled) {
    try {
        track.resize(size);
    } catch (const std::bad_alloc&) {
        return kiPhoneFileError;
    } catch (const std::length_error&) {
        return kiPhoneFileError;
    }
    return ReadiPhoneFile(
        service, file, track.data(), size,
        [&](uint64_t copied) {
            if (progress)
                progress(PercentCopied(copied, size));
        },
        cancelled);
}

// A file rewritten while it was read may have the old size's worth of mixed bytes: a file
// that grew would otherwise pass as a whole copy.
int32_t CheckSizeUnchanged(platform::PhoneFileService& service, uint32_t connection, const std::string& path,
                           uint64_t copiedBytes) {
    const platform::PhoneFileSize::Lookup after = platform::PhoneFileSize::LookUp(service, connection, path);
    if (after.status != 0)
        return after.status;
    return after.bytes == copiedBytes ? 0 : kiPhoneFileError;
}

} // namespace

int32_t RetrieveTrackFromiPhone(platform::PhoneFileService& service, uint32_t connection,
                                const std::string& path,
                                const std::function<void(uint32_t percent)>& progress,
                                std::vector<uint8_t>& track, const std::atomic<bool>* cancelled) {
    track.clear();
    if (connection == 0)
        return kiPhoneFileError;
    const platform::PhoneFileSize::Lookup size = platform::PhoneFileSize::LookUp(service, connection, path);
    if (size.status != 0)
        return size.status;
    if (size.bytes == 0 || size.bytes > kMaxiPhoneTrackBytes)
        return kiPhoneFileError;
    uint32_t file = 0;
    if (const int32_t status = service.FileOpen(connection, path, file))
        return status;
    int32_t status = CopyOpenFile(service, file, size.bytes, progress, track, cancelled);
    // The copy is complete or abandoned either way; a failed close loses nothing of it.
    service.FileClose(file);
    if (status == 0)
        status = CheckSizeUnchanged(service, connection, path, size.bytes);
    if (status != 0)
        std::vector<uint8_t>().swap(track);
    return status;
}

} // namespace Ambiro
