#pragma once
// A search key for components: type, subtype and manufacturer (four-character codes); a
// field left 0 matches any value. Flags and mask stay 0.
#include "platform/audio/Components.h"

#include <cstdint>

class CAComponentDescription {
public:
    void SetType(uint32_t type);
    void SetSubType(uint32_t subType);
    void SetManufacturer(uint32_t manufacturer);
    uint32_t GetType() const { return record_.componentType; }
    uint32_t GetSubType() const { return record_.componentSubType; }
    uint32_t GetManufacturer() const { return record_.componentManufacturer; }

    // True once a field was set.
    bool Initialised() const { return initialised_; }
    const platform::audio::ComponentDescription& ComponentDescription() const { return record_; }

private:
    platform::audio::ComponentDescription record_;
    bool initialised_ = false;
};
