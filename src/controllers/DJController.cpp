/*
 * Implements the core of a loaded controller: its identity, its entry in the shared registries,
 * its start and stop scripts, and the named values its scripts keep. A script's call reaches the
 * nested host, which looks up the row in the class's binding table and runs it against this
 * controller. The identity has to be set before the controller is registered, because the
 * registries use it as their key. Optional dictionaries are created on first use by most methods
 * that need them.
 */
#include "controllers/DJController.h"

#include "controllerprefs/DJControllerPreference.h"
#include "controllers/BitHelpers.h"
#include "controllers/ControllerInterface.h"
#include "controllers/DJControllerRegistry.h"
#include "controllers/DJControllerScriptTimer.h"
#include "controllers/ScriptValues.h"
#include "core/BuildInfo.h"
#include "core/ModLogging.h"
#include "script/RunBudget.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace platform::script;

// Operation ids and property ids are separate number ranges, so each override has to go to its
// matching table method. Interface() is virtual and asked on every call, which lets a derived
// class answer with its own table.
class DJController::Host : public platform::script::ScriptHost {
public:
    explicit Host(DJController& controller) : controller_(controller) {}
    Value CallOperation(int id, std::span<Value> arguments) override {
        return controller_.Interface().Call(controller_, id, arguments);
    }
    Value GetProperty(int id) override { return controller_.Interface().Get(controller_, id); }
    void SetProperty(int id, Value value) override { controller_.Interface().Set(controller_, id, value); }

private:
    DJController& controller_;
};

DJController::DJController(DJControllerRegistry& registry)
    : registry_(registry), host_(std::make_unique<Host>(*this)) {}

// Defined here, where Host, the preference and the timer types are complete, as their unique_ptr
// members need for deletion.
DJController::~DJController() = default;

platform::script::ScriptHost& DJController::RunningScriptHost() {
    return *host_;
}

const ControllerInterface& DJController::Interface() const {
    // Built on the first call and then shared by every controller using this table, so a row must
    // work on the controller passed to it and never capture one.
    static const ControllerInterface table = [] {
        ControllerInterface rows;
        AddActions(rows);
        AddControllerRows(rows);
        return rows;
    }();
    return table;
}

void DJController::SetUniqueID(uint32_t value) {
    // The registries are keyed by the identity: changing it once registered would leave
    // them keyed by a stale one.
    if (registered_) {
        Log(QStringLiteral("--!!!!-- SetUniqueID after the controller was registered changes nothing"));
        return;
    }
    UniqueID = value;
}

void DJController::SetUniqueID(const std::string& code) {
    // Cuts by bytes, not characters, then pads with blanks: "AB" becomes "AB" and two blanks,
    // packed as 0x41422020. The uint8_t casts keep bytes above 127 from sign-extending into the
    // higher ones.
    std::string four = code.substr(0, 4);
    four.resize(4, ' ');
    SetUniqueID(uint32_t(uint8_t(four[0])) << 24 | uint32_t(uint8_t(four[1])) << 16 |
                uint32_t(uint8_t(four[2])) << 8 | uint32_t(uint8_t(four[3])));
}

void DJController::AddToDictionaries() {
    if (!registry_.Controllers)
        registry_.Controllers.emplace();
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns the controller,
    // so this cannot run from a constructor.
    registry_.Controllers->Store(UniqueID, shared_from_this());
    if (!registry_.AllControllers)
        registry_.AllControllers.emplace();
    registry_.AllControllers->Store(UniqueID, shared_from_this());
    // Stays set even after RemoveFromDictionaries, since AllControllers still holds the controller
    // under this identity.
    registered_ = true;
}

void DJController::AddToClassDictionary(std::optional<ControllerDictionary>& dictionary,
                                        const QString& line) {
    if (!dictionary)
        dictionary.emplace();
    dictionary->Store(UniqueID, shared_from_this());
    Log(line);
}

void DJController::RemoveFromClassDictionary(std::optional<ControllerDictionary>& dictionary,
                                             const QString& line) {
    if (!dictionary)
        return;
    dictionary->Remove(UniqueID);
    Log(line);
}

void DJController::RemoveFromDictionaries() {
    if (registry_.Controllers)
        registry_.Controllers->Remove(UniqueID);
}

bool DJController::Initialise() {
    Log(QStringLiteral("--cccc-- About to run initialise script"));
    // The explicit std::string selects the overload taking script values; a bare literal would
    // also convert to QString.
    const int result = CallInterfaceScript(std::string("Initialise"), {});
    if (result == 0) {
        Log(QStringLiteral("--cccc-- No script errors during initialisation"));
        // A run without errors does not by itself make the controller ready: the flag is returned
        // as it stands after the script.
        return Initialised;
    }
    if (result == kNoSuchScript) {
        Log(QStringLiteral("--cccc-- No initialisation script needed"));
        Initialised = true;
        return true;
    }
    Log(QStringLiteral("--!!!!-- Initialisation failed"));
    Initialised = false;
    return false;
}

void DJController::ShutDown() {
    Log(QStringLiteral("--cccc-- About to run ShutDown script"));
    const int result = CallInterfaceScript(std::string("ShutDown"), {});
    if (result == 0)
        Log(QStringLiteral("--cccc-- No script errors during ShutDown"));
    else if (result == kNoSuchScript)
        Log(QStringLiteral("--cccc-- No ShutDown script needed"));
    else
        Log(QStringLiteral("--!!!!-- ShutDown failed"));
}

void DJController::AddInterfaceScript(const std::string& name, std::shared_ptr<DJControllerScript> script) {
    if (!InterfaceScripts)
        InterfaceScripts.emplace();
    (*InterfaceScripts)[name] = std::move(script);
}

bool DJController::HasInterfaceScript(const QString& name) {
    return HasInterfaceScript(ScriptValues::Utf8(name));
}

bool DJController::HasInterfaceScript(const std::string& name) {
    // Asking creates an empty dictionary, whereas FindInterfaceScript leaves a missing one
    // missing.
    if (!InterfaceScripts)
        InterfaceScripts.emplace();
    return InterfaceScripts->contains(name);
}

DJControllerScript* DJController::FindInterfaceScript(const std::string& name) const {
    if (!InterfaceScripts)
        return nullptr;
    auto entry = InterfaceScripts->find(name);
    // The pointer is borrowed from the dictionary, so replacing the entry may end its life.
    return entry == InterfaceScripts->end() ? nullptr : entry->second.get();
}

void DJController::SetProperty(const std::string& name, const Value& value) {
    if (!PersistentControllerProperties)
        PersistentControllerProperties.emplace();
    (*PersistentControllerProperties)[name] = value;
}

void DJController::RemoveProperty(const std::string& name) {
    if (name.empty())
        return;
    if (!PersistentControllerProperties)
        PersistentControllerProperties.emplace();
    PersistentControllerProperties->erase(name);
}

Value DJController::GetProperty(const std::string& name) {
    if (name.empty())
        return Value();
    if (!PersistentControllerProperties)
        PersistentControllerProperties.emplace();
    auto entry = PersistentControllerProperties->find(name);
    // A missing name gives a default Value, which a caller cannot tell from a stored default one.
    return entry == PersistentControllerProperties->end() ? Value() : entry->second;
}

void DJController::DebugLog(const std::string& text) {
    Log(QStringLiteral("--ssss-- ") + ScriptValues::FromUtf8(text));
}

int64_t DJController::DelayMicroseconds(double seconds) {
    // A script must not be able to freeze the program: at most 2 s, and nothing for a value
    // that is no time at all.
    if (std::isnan(seconds))
        return 0;
    // NaN had to be handled first, because clamp would pass it through and converting it to an
    // integer is undefined. Here 0.25 gives 250000, -1 gives 0, and 5 or infinity gives 2000000.
    return int64_t(std::clamp(seconds, 0.0, 2.0) * 1e6);
}

void DJController::DateTime_Delay(double seconds) {
    // Never past the run's budget: a loop of delays ends with the budget, not after months.
    platform::script::WaitWithinBudget(DelayMicroseconds(seconds));
}

uint32_t DJController::App_GetVersion() const {
    const QStringList fields = BuildInfo::Version().split(QLatin1Char('.'));
    // A missing or non-numeric field counts as 0, so "2.1" packs as 2, 1, 0.
    auto field = [&](int index) { return index < fields.size() ? fields[index].toInt() : 0; };
    return BitHelpers::PackVersion(field(0), field(1), field(2), BuildInfo::NonReleaseVersion());
}

QString DJController::App_GetShortVersion() const {
    return BuildInfo::Version();
}

// Failure lines pass through this switch too, so without the debug flag a failed script leaves no
// line from here.
void DJController::Log(const QString& text) const {
    if (ControllerWriteDebugMessages)
        ModLogging::LogControllerEvent(text);
}
