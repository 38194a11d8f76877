#include "phone/PhoneFileSize.h"

#include <charconv>

namespace platform::PhoneFileSize {

bool Parse(std::string_view text, uint64_t& bytes) {
    bytes = 0;
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no sign and no blanks, and reports overflow instead of wrapping.
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    if (text.empty() || error != std::errc() || stop != end)
        return false;
    bytes = value;
    return true;
}

Lookup LookUp(PhoneFileService& service, uint32_t connection, const std::string& path) {
    Lookup result;
    uint32_t info = 0;
    result.status = service.FileInfoOpen(connection, path, info);
    if (result.status != 0)
        return result;
    std::string key;
    std::string value;
    while (result.bytes == 0) {
        result.status = service.KeyValueRead(info, key, value);
        if (result.status != 0) {
            result.failedStep = PhoneStep::KeyValueRead;
            break;
        }
        if (key.empty())
            break;
        // A size that is not a number counts as no size, like a missing pair.
        if (key == "st_size")
            Parse(value, result.bytes);
    }
    result.closeStatus = service.KeyValueClose(info);
    return result;
}

} // namespace platform::PhoneFileSize
