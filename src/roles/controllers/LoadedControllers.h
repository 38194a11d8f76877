#pragma once
// The options of the controllers loaded at start-up.
#include "roles/controllerprefs/ControllerOption.h"

#include <vector>

class LoadedControllers {
public:
    virtual ~LoadedControllers() = default;

    // Every option of every loaded controller: controllers in the order they were
    // loaded, each one's options in their order. Empty when none was loaded.
    virtual std::vector<ControllerOption*> Options() const = 0;
};
