/*
 * Looks controllers up by key with a linear search over a vector, which keeps them in insertion
 * order.
 */
#include "controllers/DJControllerRegistry.h"

#include "controllers/CustomCarbonEvents.h"
#include "controllers/DJController.h"
#include "controllers/DJControllerJogWheelTimer.h"
#include "controllers/ExternalLibraryCallbackRoute.h"
#include "controllers/hid/HIDControllerSupport.h"
#include "controllers/midi/DJControllerMIDISupport.h"

#include <algorithm>

void ControllerDictionary::Store(uint32_t key, std::shared_ptr<DJController> controller) {
    auto entry = std::ranges::find(entries_, key, &decltype(entries_)::value_type::first);
    // Replacing assigns into the existing pair, which releases this dictionary's share of the
    // earlier controller and leaves the order as it was.
    if (entry != entries_.end())
        entry->second = std::move(controller);
    else
        entries_.emplace_back(key, std::move(controller));
}

// A key that is not stored changes nothing.
void ControllerDictionary::Remove(uint32_t key) {
    std::erase_if(entries_, [key](const auto& entry) { return entry.first == key; });
}

DJController* ControllerDictionary::Find(uint32_t key) const {
    auto entry = std::ranges::find(entries_, key, &decltype(entries_)::value_type::first);
    return entry == entries_.end() ? nullptr : entry->second.get();
}

DJControllerRegistry::DJControllerRegistry() = default;

// Defined here because the unique_ptr members can only delete types that are complete, which the
// includes above provide.
DJControllerRegistry::~DJControllerRegistry() = default;
