/*
 * Each tick runs the timer's Action script unless it is still running, and named scripts are kept
 * in a map created by the first one added.
 */
#include "controllers/DJControllerScriptTimer.h"

#include "controllers/DJControllerScript.h"

DJControllerScriptTimer::DJControllerScriptTimer(DJController& controller, std::string name)
    : myDJController(controller), TimerName(std::move(name)) {}

DJControllerScriptTimer::~DJControllerScriptTimer() = default;

// A name already present gets the new script in place of the old; ActionScript is not touched
// here.
void DJControllerScriptTimer::AddInterfaceScript(const std::string& name,
                                                 std::shared_ptr<DJControllerScript> script) {
    if (!InterfaceScripts)
        InterfaceScripts.emplace();
    (*InterfaceScripts)[name] = std::move(script);
}

void DJControllerScriptTimer::Event_Action() {
    // Held here: the run must not lose its script whatever it does.
    std::shared_ptr<DJControllerScript> script = ActionScript;
    if (script && !script->IsRunning())
        script->Run();
}
