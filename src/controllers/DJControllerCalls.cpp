// Running a controller's scripts: by name with named values, on input, and for held buttons;
// and the parameters the scripts read.
#include "controllers/DJController.h"

#include "controllers/ScriptValues.h"
#include "core/Exceptions.h"
#include "core/ModLogging.h"

using namespace platform::script;

namespace {

const std::string kInElementID = "inElementID";

// Event parameters are numbered from 1, so the first value of an event goes to "inParam1".
std::string ParameterName(size_t k) {
    return "inParam" + std::to_string(k);
}

} // namespace

// Converts the Qt values and the name, then leaves the lookup and the run to the overload below,
// so both entrances follow the same rules and return the same codes.
int DJController::CallInterfaceScript(const QString& name, const QVariantList& values) {
    std::vector<Value> converted;
    converted.reserve(size_t(values.size()));
    for (const QVariant& value : values)
        converted.push_back(ScriptValues::FromQVariant(value));
    return CallInterfaceScript(ScriptValues::Utf8(name), converted);
}

int DJController::CallInterfaceScript(const std::string& name, std::span<const Value> values) {
    // Creating the empty dictionary here lets a controller without scripts take the ordinary path
    // and answer kNoSuchScript.
    if (!InterfaceScripts)
        InterfaceScripts.emplace();
    auto entry = InterfaceScripts->find(name);
    if (entry == InterfaceScripts->end())
        return kNoSuchScript;
    // Held here: a run may replace the script under this name.
    std::shared_ptr<DJControllerScript> script = entry->second;
    return RunWithValues(script, ScriptValues::FromUtf8(name), values, QStringLiteral("--cccc--"));
}

// With no values the script runs on the parameters as they stand. Otherwise the values are name
// and value pairs, one pair for each declared parameter: a script with two parameters takes four
// values.
int DJController::RunWithValues(const std::shared_ptr<DJControllerScript>& script, const QString& shownName,
                                std::span<const Value> values, const QString& prefix) {
    // Only a call from inside the script's own run gets here while it runs: waiting would
    // never end, and running it again would overwrite the values it is working with.
    if (script->IsRunning()) {
        Log(QStringLiteral(
                "--!!!!-- CallInterfaceScript(%1) was called while the script was running: not run again")
                .arg(shownName));
        return kRuntimeError;
    }
    // Cleared only after the running test, so a refused call from inside a run leaves the outer
    // run's error as it was.
    script->LastRuntimeError = 0;
    const size_t n = values.size();
    const size_t declared = script->Parameters ? script->Parameters->size() : 0;
    const QString wrongNumber =
        prefix + QStringLiteral(" kCallInterfaceScriptErr_WrongNumberOfParametersError: got ");
    // A lone value cannot form a pair, so it is reported as 0 received. For a script that declares
    // no parameters it is ignored and the script runs.
    if (n == 1 && declared > 0) {
        Log(wrongNumber + QStringLiteral("0, expected %1").arg(declared));
        return kWrongNumberOfParameters;
    }
    if (n > 1) {
        if (n % 2 != 0) {
            Log(wrongNumber + QString::number(n - 1));
            return kWrongNumberOfParameters;
        }
        // This also protects the lookups below: here n / 2 is at least 1, so a match means that at
        // least one parameter is declared and the dictionary exists.
        if (n / 2 != declared) {
            Log(wrongNumber + QStringLiteral("%1 pairs, expected %2").arg(n / 2).arg(declared));
            return kWrongNumberOfParameters;
        }
        // Each pair is stored as it is read. If the second name is unknown, the script does not
        // run, but the first parameter already holds its new value.
        for (size_t k = 0; k < n; k += 2) {
            const std::string parameter = ToText(values[k]);
            auto slot = script->Parameters->find(parameter);
            if (slot == script->Parameters->end()) {
                Log(prefix +
                    QStringLiteral(" kCallInterfaceScriptErr_ParameterError: couldn't find a "
                                   "parameter called ") +
                    ScriptValues::FromUtf8(parameter));
                return kParameterError;
            }
            slot->second = values[k + 1];
        }
    }
    // Goes through RunScript and not straight to Run, because this may be the ReceiveEvent script
    // with events waiting for it to finish.
    RunScript(script);
    return script->LastRuntimeError;
}

// Takes over the handles in releaseAfter. They are released at once when there is no script or the
// queue is full; otherwise they travel with the event and are released after its run.
void DJController::ReceiveEvent(std::vector<Value> values, std::vector<int32_t> releaseAfter) {
    if (!ReceiveEventScript) {
        ReleaseAll(releaseAfter);
        return;
    }
    PendingEvent event{std::move(values), std::move(releaseAfter)};
    // An event that arrives during the script's own run (a popup's event loop, a redraw the
    // script asked for) runs once that run is over, in order.
    if (ReceiveEventScript->IsRunning()) {
        // A full queue drops the newcomer and keeps the earlier events in their order.
        if (pendingEvents_.size() >= kMaxPendingEvents) {
            ++droppedEvents_;
            Log(QStringLiteral(
                    "--!!!!-- ReceiveEvent dropped an event that arrived while its script was running "
                    "(%1 dropped)")
                    .arg(droppedEvents_));
            ReleaseAll(event.releaseAfter);
            return;
        }
        pendingEvents_.push_back(std::move(event));
        return;
    }
    RunEvent(std::move(event));
}

void DJController::ReceiveEventArray(const std::vector<int32_t>& handles, std::vector<int32_t> releaseAfter) {
    std::vector<Value> values;
    values.reserve(handles.size());
    for (int32_t handle : handles)
        values.push_back(IntegerValue(TypeKind::Int32, handle));
    ReceiveEvent(std::move(values), std::move(releaseAfter));
}

void DJController::RunEvent(PendingEvent event) {
    // This copy keeps the script alive through the run, even if the run replaces or clears the
    // controller's slot.
    std::shared_ptr<DJControllerScript> script = ReceiveEventScript;
    if (!script->Parameters)
        script->Parameters.emplace();
    // Parameters are added when the script did not declare them. This loop touches no others, so
    // after an event with three values, one with two leaves "inParam3" as it was.
    for (size_t k = 0; k < event.values.size(); ++k)
        (*script->Parameters)[ParameterName(k + 1)] = std::move(event.values[k]);
    // A run never throws: what goes wrong in it ends it with a run-time error.
    script->Run();
    if (script->LastRuntimeError != 0)
        ModLogging::LogInfoEvent(
            QStringLiteral("--cccc-- DJController.ReceiveEventScript.LastRuntimeError = %1")
                .arg(script->LastRuntimeError));
    // The release must wait for the end of the run, since the script may read the blocks through
    // the handles it was given.
    ReleaseAll(event.releaseAfter);
    // When the pending loop itself made this call, it returns at once, so a long queue is worked
    // off in one loop and not by ever deeper calls.
    RunPendingEvents();
}

bool DJController::RunScript(const std::shared_ptr<DJControllerScript>& script) {
    // The result is kept before held events run, so the caller learns how this run went and not
    // how a later one did.
    const bool succeeded = script->Run();
    // The ReceiveEvent script may also be run by name: the events held during that run follow it.
    if (script == ReceiveEventScript)
        RunPendingEvents();
    return succeeded;
}

void DJController::RunPendingEvents() {
    // Only once the outermost run of the script is over, and only one loop takes them, in order.
    if (runningPendingEvents_ || !ReceiveEventScript || ReceiveEventScript->IsRunning())
        return;
    runningPendingEvents_ = true;
    // Both conditions are tested again each round, because a run can queue further events or clear
    // the script.
    while (!pendingEvents_.empty() && ReceiveEventScript) {
        // The event leaves the queue before it runs, since the run may add to the same queue.
        PendingEvent event = std::move(pendingEvents_.front());
        pendingEvents_.pop_front();
        RunEvent(std::move(event));
    }
    runningPendingEvents_ = false;
}

// Releases once per entry, so a handle listed twice is released twice; an empty list does nothing.
void DJController::ReleaseAll(const std::vector<int32_t>& handles) {
    for (int32_t handle : handles)
        MemoryBlock_Release(handle);
}

bool DJController::ButtonIsDown(const Value& elementID) {
    if (!CurrentlyPressedButtons)
        CurrentlyPressedButtons.emplace();
    if (std::shared_ptr<DJControllerScript> script = ButtonIsDownGetterScript) {
        // A getter script that asks about a button during its own run gets False instead of
        // starting itself again without end.
        if (script->IsRunning())
            return false;
        if (!script->Parameters)
            script->Parameters.emplace();
        (*script->Parameters)[kInElementID] = elementID;
        RunScript(script);
        // A script that has no "outValue" parameter after its run counts as answering False.
        auto answer = script->Parameters->find("outValue");
        return answer != script->Parameters->end() && ToBoolean(answer->second);
    }
    // Looked up with find, so asking about an unknown button gives False without adding an entry
    // for it.
    auto entry = CurrentlyPressedButtons->find(ScriptValues::Key(elementID));
    return entry != CurrentlyPressedButtons->end() && entry->second;
}

void DJController::SetButtonIsDown(const Value& elementID, bool value) {
    if (!CurrentlyPressedButtons)
        CurrentlyPressedButtons.emplace();
    // A setter script takes the place of the dictionary: when there is one, nothing is stored
    // here, and a set made during its own run is ignored.
    if (std::shared_ptr<DJControllerScript> script = ButtonIsDownSetterScript) {
        if (script->IsRunning())
            return;
        if (!script->Parameters)
            script->Parameters.emplace();
        (*script->Parameters)[kInElementID] = elementID;
        (*script->Parameters)["inValue"] = BooleanValue(value);
        RunScript(script);
        return;
    }
    (*CurrentlyPressedButtons)[ScriptValues::Key(elementID)] = value;
}

// Null means just that no script has this name; a controller without scripts and a script without
// parameters raise the nil-object error. The pointer leads into the script's own dictionary and
// must not outlive it.
const DJControllerScript::ParameterDictionary*
DJController::ParametersOf(const std::string& scriptName) const {
    if (!InterfaceScripts)
        throw NilObjectException(QStringLiteral("The controller has no interface scripts"));
    DJControllerScript* script = FindInterfaceScript(scriptName);
    if (!script)
        return nullptr;
    if (!script->Parameters)
        throw NilObjectException(QStringLiteral("The script declares no parameters"));
    return &*script->Parameters;
}

Value DJController::GetVariantParameterValue(const std::string& scriptName,
                                             const std::string& parameterName) {
    return GetParameterValue(scriptName, parameterName, TypeKind::Variant);
}

Value DJController::GetParameterValue(const std::string& scriptName, const std::string& parameterName,
                                      TypeKind type) {
    const DJControllerScript::ParameterDictionary* parameters = ParametersOf(scriptName);
    const Value* stored = nullptr;
    if (parameters) {
        if (auto entry = parameters->find(parameterName); entry != parameters->end())
            stored = &entry->second;
    }
    // An unknown script or parameter is no error: the caller gets the default of the type it asked
    // for.
    if (!stored)
        return DefaultValue(type);
    // Converts a copy, so the stored parameter keeps its own type whatever type the caller asks
    // for.
    std::optional<Value> converted = Convert(*stored, type);
    if (!converted)
        throw TypeMismatchException(
            QStringLiteral("The parameter %1 holds an array").arg(ScriptValues::FromUtf8(parameterName)));
    return std::move(*converted);
}

// Unlike the getter, this raises no error of its own for missing scripts or parameters; the set is
// dropped.
void DJController::SetVariantParameterValue(const std::string& scriptName, const std::string& parameterName,
                                            const Value& value) {
    DJControllerScript* script = FindInterfaceScript(scriptName);
    if (!script || !script->Parameters)
        return;
    // Only an existing entry is changed, so a misspelt name cannot add a parameter and upset the
    // count that RunWithValues checks.
    auto entry = script->Parameters->find(parameterName);
    if (entry != script->Parameters->end())
        entry->second = value;
}
