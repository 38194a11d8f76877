#pragma once
// A phone file's size as its file information gives it in the "st_size" pair.
#include "phone/PhoneFileService.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::PhoneFileSize {

// "st_size" text as a 64-bit byte count: decimal digits only. False (and 0) for empty text,
// any other character, or a number beyond 64 bits; a size is never cut to 32 bits.
bool Parse(std::string_view text, uint64_t& bytes);

struct Lookup {
    // 0, or the status of the step that failed (`failedStep`: FileInfoOpen or KeyValueRead).
    int32_t status = 0;
    PhoneStep failedStep = PhoneStep::FileInfoOpen;
    // The first usable non-zero "st_size"; 0 when the pairs ran out without one.
    uint64_t bytes = 0;
    // The status of closing the information list (it is closed also after a failed read).
    int32_t closeStatus = 0;
};

// Opens the file information of `path`, reads its pairs until "st_size" gives a non-zero
// size, and closes the list.
Lookup LookUp(PhoneFileService& service, uint32_t connection, const std::string& path);

} // namespace platform::PhoneFileSize
