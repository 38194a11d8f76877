// The script timers of a controller as its scripts reach them: by name.
#include "controllers/DJController.h"

#include "controllers/DJControllerScriptTimer.h"
#include "controllers/ScriptValues.h"

// The lookup adds no timer: an unknown name writes one log line under the calling member's name
// and answers null, so a caller must test the result before using it. Despite its wording, the
// line is just text and nothing is thrown.
DJControllerScriptTimer* DJController::FindTimer(const std::string& timerName, const char* member) {
    // The dictionary is made on first use. The test matters because emplacing over an existing
    // dictionary would destroy its timers.
    if (!ScriptTimers)
        ScriptTimers.emplace();
    auto entry = ScriptTimers->find(timerName);
    if (entry != ScriptTimers->end())
        return entry->second.get();
    Log(QStringLiteral("--tttt-- ") + QLatin1String(member) + QStringLiteral(" has a KeyNotFoundException"));
    return nullptr;
}

void DJController::Timer_SetPeriod(const std::string& timerName, int32_t periodMs) {
    // The timer counts at least 1 ms: a period of 0 would fire on every pass of the event
    // loop and starve the user interface.
    if (DJControllerScriptTimer* timer = FindTimer(timerName, "Timer_SetPeriod"))
        timer->SetPeriod(periodMs);
}

void DJController::Timer_SetMode(const std::string& timerName, int32_t mode) {
    // The name is looked up before the mode is checked, so an unknown timer with a bad mode logs
    // the missing name alone.
    DJControllerScriptTimer* timer = FindTimer(timerName, "Timer_SetMode");
    if (!timer)
        return;
    // A refused mode leaves the timer as it was: 3 on a running timer is logged and changes
    // nothing.
    if (mode < Timer::ModeOff || mode > Timer::ModeMultiple) {
        Log(QStringLiteral("--tttt-- Timer_SetMode refused mode %1 (0 off, 1 single, 2 multiple)").arg(mode));
        return;
    }
    timer->SetMode(mode);
}

int32_t DJController::Timer_GetPeriod(const std::string& timerName) {
    DJControllerScriptTimer* timer = FindTimer(timerName, "Timer_GetPeriod");
    return timer ? timer->Period() : -1;
}

int32_t DJController::Timer_GetMode(const std::string& timerName) {
    DJControllerScriptTimer* timer = FindTimer(timerName, "Timer_GetMode");
    // Modes run from 0 to 2, so -1 can't be mistaken for one.
    return timer ? timer->Mode() : -1;
}

void DJController::Timer_Reset(const std::string& timerName) {
    if (DJControllerScriptTimer* timer = FindTimer(timerName, "Timer_Reset"))
        timer->Reset();
}

bool DJController::Timer_Exists(const std::string& timerName) {
    if (!ScriptTimers)
        ScriptTimers.emplace();
    // Unlike FindTimer this logs nothing, so a script can ask about a name that may be absent.
    return ScriptTimers->contains(timerName);
}

int DJController::Timer_CallInterfaceScript(const std::string& timerName, const std::string& scriptName,
                                            std::span<const Value> values) {
    if (!ScriptTimers)
        ScriptTimers.emplace();
    auto timer = ScriptTimers->find(timerName);
    if (timer == ScriptTimers->end())
        return kNoSuchTimer;
    std::optional<DJControllerScriptTimer::ScriptDictionary>& scripts = timer->second->InterfaceScripts;
    if (!scripts)
        scripts.emplace();
    auto entry = scripts->find(scriptName);
    if (entry == scripts->end())
        return kNoSuchScript;
    // The copied shared pointer keeps the script alive for the whole run, even if the script
    // changes the dictionary that entry points into.
    std::shared_ptr<DJControllerScript> script = entry->second;
    return RunWithValues(script, ScriptValues::FromUtf8(scriptName), values, QStringLiteral("--tttt--"));
}

// The timers stay in the dictionary with their mode off, so a later Timer_SetMode still finds them
// by name.
void DJController::StopScriptTimers() {
    if (ScriptTimers)
        for (auto& [name, timer] : *ScriptTimers)
            timer->SetMode(Timer::ModeOff);
}
