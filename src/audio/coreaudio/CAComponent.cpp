/*
 * Finds, opens and closes one component instance and ties it to the object's lifetime. Open counts
 * the matches, finds the first and opens it, stopping at the first step that yields less than 1,
 * which leaves the object without an instance. Close releases the instance only when initialised_
 * and closeOnDestroy_ are both true, so an adopted instance is let go without being closed.
 */
#include "audio/coreaudio/CAComponent.h"

#include "audio/coreaudio/CAComponentDescription.h"
#include "core/ModLogging.h"

namespace {

CAComponentDescription Describe(uint32_t type, uint32_t subType, uint32_t manufacturer) {
    CAComponentDescription description;
    description.SetType(type);
    description.SetSubType(subType);
    description.SetManufacturer(manufacturer);
    return description;
}

} // namespace

CAComponent::CAComponent(uint32_t type, uint32_t subType, uint32_t manufacturer)
    : CAComponent(type, subType, manufacturer, LogCount::No) {}

CAComponent::CAComponent(uint32_t type, uint32_t subType, uint32_t manufacturer, LogCount logCount) {
    Open(type, subType, manufacturer, logCount);
}

CAComponent::CAComponent(Instance instance) : id_(instance.id), initialised_(true), closeOnDestroy_(false) {}

CAComponent::~CAComponent() {
    Close();
}

// Clearing both fields makes a second call harmless: after an explicit Close, the destructor finds
// nothing left to close.
void CAComponent::Close() {
    if (initialised_ && closeOnDestroy_)
        CloseComponent(id_);
    initialised_ = false;
    id_ = 0;
}

// Runs from the constructor only. It does not release an instance already held, so any new caller
// has to call Close first.
void CAComponent::Open(uint32_t type, uint32_t subType, uint32_t manufacturer, LogCount logCount) {
    initialised_ = false;
    closeOnDestroy_ = true;
    const int32_t count = CountComponents(type, subType, manufacturer);
    if (logCount == LogCount::Yes)
        ModLogging::LogInfoEvent(QStringLiteral("CountComponents returned %1").arg(count));
    if (count < 1)
        return;
    const int32_t component = FindNextComponent(type, subType, manufacturer, 0);
    if (component < 1)
        return;
    const int32_t instance = OpenAComponent(component);
    if (instance < 1)
        return;
    // The ID and the flag are set together, after the last step that can fail, so ID() is 0
    // whenever Initialised() is false.
    id_ = instance;
    initialised_ = true;
}

int32_t CAComponent::CountComponents(uint32_t type, uint32_t subType, uint32_t manufacturer) {
    const CAComponentDescription description = Describe(type, subType, manufacturer);
    return platform::audio::CountComponents(&description.ComponentDescription());
}

int32_t CAComponent::FindNextComponent(uint32_t type, uint32_t subType, uint32_t manufacturer,
                                       int32_t previous) {
    const CAComponentDescription description = Describe(type, subType, manufacturer);
    return platform::audio::FindNextComponent(previous, &description.ComponentDescription());
}

int32_t CAComponent::OpenAComponent(int32_t component) {
    int32_t instance = 0;
    // Here any status other than 0 is a failure, positive ones included, unlike the unit property
    // calls. The -1 then fails Open's test for less than 1.
    return platform::audio::OpenAComponent(component, &instance) != 0 ? -1 : instance;
}

void CAComponent::CloseComponent(int32_t instance) {
    platform::audio::CloseComponent(instance);
}
