#pragma once
// The controllers subsystem's ground: the one registry of the run's controllers, which every
// sender reaches through Controllers(). Loading, initialising and shutting down come from
// the subsystem built on it.
#include "controllers/DJControllerRegistry.h"
#include "controllers/DJControllers.h"

class DJControllerSubsystem : public DJControllers {
public:
    std::vector<DJControllerScripts*> Controllers() const override;
    // The options of every loaded controller (AllControllers), in its order.
    std::vector<ControllerOption*> Options() const override;
    DJControllerRegistry& Registry() { return registry_; }

private:
    DJControllerRegistry registry_;
};
