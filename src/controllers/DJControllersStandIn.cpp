#include "controllers/DJControllersStandIn.h"

std::vector<DJControllerScripts*> DJControllersStandIn::Controllers() const {
    if (!loaded_)
        return {};
    return {const_cast<Keyboard*>(&keyboard_)};
}
