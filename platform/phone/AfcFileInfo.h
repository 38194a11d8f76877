#pragma once
// A file's information as the phone's file service answers it, in the form libimobiledevice
// gives it: texts key, value, key, value, ... ended by a null. The texts are the phone's, so
// any list reads: an odd last text (a key without a value) ends it.
#include "phone/PhoneBackend.h"

#include <cstddef>

namespace platform {

class AfcFileInfo : public PhoneFileInfo {
public:
    // Takes `pairs` (null: no pairs), freed with afc_dictionary_free when closed.
    explicit AfcFileInfo(char** pairs) : pairs_(pairs) {}
    ~AfcFileInfo() override { Close(); }
    AfcFileInfo(const AfcFileInfo&) = delete;
    AfcFileInfo& operator=(const AfcFileInfo&) = delete;

    int32_t Read(std::string& key, std::string& value, bool& end) override;
    int32_t Close() override;

private:
    char** pairs_;
    size_t next_ = 0;
};

} // namespace platform
