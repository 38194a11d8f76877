/*
 * Passes an output event on to the controllers that have a script for it; without a controllers
 * subsystem the event is dropped, but Subsystems must already be installed.
 */
#include "subsystems/ModDJControllers.h"

#include "subsystems/Subsystems.h"

namespace ModDJControllers {

void NotifyControllers(const QString& scriptName, const QVariantList& values) {
    DJControllers* controllers = Subsystems::Current().controllers.get();
    if (!controllers)
        return;
    for (DJControllerScripts* controller : controllers->Controllers())
        if (controller->HasInterfaceScript(scriptName))
            controller->CallInterfaceScript(scriptName, values);
}

} // namespace ModDJControllers
