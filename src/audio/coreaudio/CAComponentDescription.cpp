/*
 * Fills in the search key one field at a time; each setter marks the key as initialised, even when
 * it stores 0.
 */
#include "audio/coreaudio/CAComponentDescription.h"

void CAComponentDescription::SetType(uint32_t type) {
    record_.componentType = type;
    initialised_ = true;
}

void CAComponentDescription::SetSubType(uint32_t subType) {
    record_.componentSubType = subType;
    initialised_ = true;
}

void CAComponentDescription::SetManufacturer(uint32_t manufacturer) {
    record_.componentManufacturer = manufacturer;
    initialised_ = true;
}
