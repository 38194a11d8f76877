#include "controllers/DJControllerSubsystem.h"

#include "controllers/DJController.h"

std::vector<DJControllerScripts*> DJControllerSubsystem::Controllers() const {
    std::vector<DJControllerScripts*> active;
    if (registry_.Controllers)
        for (size_t i = 0; i < registry_.Controllers->Count(); ++i)
            active.push_back(&registry_.Controllers->ValueAt(i));
    return active;
}
