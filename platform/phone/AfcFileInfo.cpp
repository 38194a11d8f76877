/*
 * Walks a null-ended key/value text list pair by pair and frees it once; after Close, Read reports
 * the end.
 */
#include "phone/AfcFileInfo.h"

#include <libimobiledevice/afc.h>

namespace platform {

int32_t AfcFileInfo::Read(std::string& key, std::string& value, bool& end) {
    end = !pairs_ || !pairs_[next_] || !pairs_[next_ + 1];
    if (end)
        return 0;
    key = pairs_[next_];
    value = pairs_[next_ + 1];
    next_ += 2;
    return 0;
}

int32_t AfcFileInfo::Close() {
    if (pairs_)
        afc_dictionary_free(pairs_);
    pairs_ = nullptr;
    return 0;
}

} // namespace platform
