#pragma once
// The registry's index of a control that is in no array, by the short name the window tests
// use in their tables of controls.
#include "controls/ControlRegistry.h"

inline constexpr int kNoIndex = ControlRegistry::kNoIndex;
