/*
 * Registers the keyboard as a controller, then initialises and shuts down whatever the registry
 * holds; loading must come first, as without a controller list initialising answers false and
 * shutdown does nothing.
 */
#include "controllers/DJControllersStandIn.h"

#include "controllers/DJController.h"

void DJControllersStandIn::LoadAllDJControllers() {
    auto keyboard = std::make_shared<DJController>(Registry());
    keyboard->SetUniqueID(std::string("KEYB"));
    keyboard->ControllerName = QStringLiteral("Keyboard");
    keyboard->AddToDictionaries();
}

bool DJControllersStandIn::InitialiseAllDJControllers() {
    DJControllerRegistry& registry = Registry();
    if (!registry.Controllers)
        return false;
    // Going from last to first keeps the remaining indexes valid when a failed controller is
    // removed. Testing before the decrement ends the unsigned count at 0.
    for (size_t i = registry.Controllers->Count(); i-- > 0;) {
        DJController& controller = registry.Controllers->ValueAt(i);
        if (!controller.Initialise())
            controller.RemoveFromDictionaries();
    }
    return registry.Controllers->Count() > 0;
}

void DJControllersStandIn::ShutdownAllDJControllers() {
    DJControllerRegistry& registry = Registry();
    if (!registry.Controllers)
        return;
    for (size_t i = registry.Controllers->Count(); i-- > 0;)
        registry.Controllers->ValueAt(i).ShutDown();
}
