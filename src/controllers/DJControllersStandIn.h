#pragma once
// Stands in for loading the controller bundles until they can be loaded: the computer
// keyboard, which every machine has, is the one controller; it has no scripts and no options.
#include "controllers/DJControllerSubsystem.h"

class DJControllersStandIn : public DJControllerSubsystem {
public:
    void LoadAllDJControllers() override;
    bool InitialiseAllDJControllers() override;
    void ShutdownAllDJControllers() override;
    std::vector<DJMouseController*> MouseControllers() const override { return {}; }
};
