#pragma once
// A timer a controller bundle carries in its Resources/Timers folder: each time it fires it
// runs its Action script, and it owns further scripts the bundle's scripts call by name. The
// bundle's scripts set its period and mode through their controller; nothing else starts it.
// Its scripts run against its controller, which owns the timer and outlives it.
#include "controllers/DJControllerObjectWithInterfaceScripts.h"
#include "core/time/Timer.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class DJController;
class DJControllerScript;

class DJControllerScriptTimer : public Timer, public DJControllerObjectWithInterfaceScripts {
public:
    using ScriptDictionary = std::map<std::string, std::shared_ptr<DJControllerScript>>;

    DJControllerScriptTimer(DJController& controller, std::string name);
    ~DJControllerScriptTimer() override;

    void AddInterfaceScript(const std::string& name, std::shared_ptr<DJControllerScript> script) override;
    void SetGenericCodeBefore(const std::string& text) override { GenericCodeBefore = text; }
    std::string GetGenericCodeBefore() const override { return GenericCodeBefore; }
    void SetGenericCodeAfter(const std::string& text) override { GenericCodeAfter = text; }
    std::string GetGenericCodeAfter() const override { return GenericCodeAfter; }

    // The timer's scripts that compiled, the Action script among them.
    std::optional<ScriptDictionary> InterfaceScripts;
    std::shared_ptr<DJControllerScript> ActionScript;
    DJController& myDJController;
    std::string TimerName;
    std::string GenericCodeAfter;
    std::string GenericCodeBefore;

protected:
    // Runs the Action script; a tick that arrives while it still runs (it opened an event
    // loop) is skipped rather than starting it again.
    void Event_Action() override;
};
