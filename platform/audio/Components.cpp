/*
 * Searches a fixed table of components by key and opens instances through the function stored in
 * the matching entry. Search results are table positions plus 1, so an id from the search can be
 * passed straight to opening. Closing takes the instance id that opening wrote, not a component
 * id.
 */
#include "platform/audio/Components.h"

#include "platform/audio/HalOutputUnit.h"
#include "platform/audio/HardwareStatus.h"
#include "platform/audio/Status.h"

#include <array>

namespace platform::audio {

namespace {

struct Component {
    ComponentDescription description;
    int32_t (*open)(int32_t* outInstance);
};

// A component's id is its position in this table plus 1.
const std::array kComponents{
    Component{{kAudioUnitTypeOutput, kAudioUnitSubTypeHALOutput, kAudioUnitManufacturerApple, 0, 0},
              OpenHalOutputUnit},
};

bool FieldMatches(uint32_t wanted, uint32_t actual) {
    return wanted == 0 || wanted == actual;
}

bool Matches(const ComponentDescription& looking, const ComponentDescription& actual) {
    return FieldMatches(looking.componentType, actual.componentType) &&
           FieldMatches(looking.componentSubType, actual.componentSubType) &&
           FieldMatches(looking.componentManufacturer, actual.componentManufacturer);
}

} // namespace

int32_t CountComponents(const ComponentDescription* looking) {
    int32_t count = 0;
    for (const Component& component : kComponents) {
        if (looking != nullptr && Matches(*looking, component.description))
            ++count;
    }
    return count;
}

int32_t FindNextComponent(int32_t previous, const ComponentDescription* looking) {
    if (looking == nullptr || previous < 0)
        return 0;
    // An id is one above its own index, so `previous` is already the index of the next entry: 0
    // starts at the first, while 1 is past the end of this one-entry table and gives 0.
    for (size_t index = size_t(previous); index < kComponents.size(); ++index) {
        if (Matches(*looking, kComponents[index].description))
            return int32_t(index + 1);
    }
    return 0;
}

int32_t OpenAComponent(int32_t component, int32_t* outInstance) {
    if (component < 1 || size_t(component) > kComponents.size() || outInstance == nullptr)
        return status::kParamErr;
    return kComponents[size_t(component - 1)].open(outInstance);
}

// Calls the output unit's close directly, without consulting the table; a second kind of component
// would need a way to tell its instances apart here.
int32_t CloseComponent(int32_t instance) {
    return CloseHalOutputUnit(instance) ? status::kNoErr : status::kBadComponentInstance;
}

} // namespace platform::audio
