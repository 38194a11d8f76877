#include "controllers/DJControllerSubsystem.h"

#include "controllers/DJController.h"
#include "prefs/controllers/DJControllerPreference.h"

std::vector<DJControllerScripts*> DJControllerSubsystem::Controllers() const {
    std::vector<DJControllerScripts*> active;
    if (registry_.Controllers)
        for (size_t i = 0; i < registry_.Controllers->Count(); ++i)
            active.push_back(&registry_.Controllers->ValueAt(i));
    return active;
}

std::vector<ControllerOption*> DJControllerSubsystem::Options() const {
    std::vector<ControllerOption*> options;
    if (registry_.AllControllers)
        for (size_t i = 0; i < registry_.AllControllers->Count(); ++i)
            if (const auto& values = registry_.AllControllers->ValueAt(i).ControllerPreferenceValues)
                for (const auto& [name, option] : *values)
                    options.push_back(option.get());
    return options;
}
