#pragma once
// The component search and opening of the old platform, for the one component the program
// opens: the output unit that plays to a hardware device (HalOutputUnit.h). Components and
// their instances are ids above 0; 0 means none.
#include "fourcc/FourCC.h"

#include <cstdint>

namespace platform::audio {

// A search key: a field of 0 matches any value (flags and mask are kept for the record's
// shape and ignored).
struct ComponentDescription {
    uint32_t componentType = 0;
    uint32_t componentSubType = 0;
    uint32_t componentManufacturer = 0;
    uint32_t componentFlags = 0;
    uint32_t componentFlagsMask = 0;
};
static_assert(sizeof(ComponentDescription) == 20);

inline constexpr uint32_t kAudioUnitTypeOutput = FourCC("auou");
inline constexpr uint32_t kAudioUnitSubTypeHALOutput = FourCC("ahal");
inline constexpr uint32_t kAudioUnitManufacturerApple = FourCC("appl");

// The number of components that match; 0 for a null key.
int32_t CountComponents(const ComponentDescription* looking);
// The first matching component after `previous` (0: from the first); 0 when none is left.
int32_t FindNextComponent(int32_t previous, const ComponentDescription* looking);
// Opens an instance of the component into *outInstance; kParamErr for an unknown component.
int32_t OpenAComponent(int32_t component, int32_t* outInstance);
// kBadComponentInstance for a stale or unknown instance.
int32_t CloseComponent(int32_t instance);

} // namespace platform::audio
