#pragma once
// Stands in for the skin pictures until the drawn controls exist: nothing to load.
#include "controls/SkinGraphics.h"

class SkinGraphicsStandIn : public SkinGraphics {
public:
    void LoadAllGraphics() override {}
};
