/*
 * Builds the controller half of the rack fixture and gives tests their way in and out of it.
 * Set-up registers a controller whose output scripts do nothing but log their names, then opens
 * the rack and starts the environment. A test sends an action in through Call and reads the
 * scripts it set off from Sent, so the console capture is the channel between the two.
 */
#include "ActionsOnRack.h"

#include "controllers/ControllerDiscovery.h"
#include "controllers/ControllerFixture.h"
#include "controllers/ControllerInterface.h"
#include "controllers/DJControllerSubsystem.h"
#include "controllers/InterfaceScriptCatalogue.h"
#include "rack/devices/RackDeviceCanvas.h"

#include <stdexcept>

namespace actions {

namespace {

// Integer codes of every width, and any code without a case, become Int32.
TypeKind KindOf(int typeCode) {
    switch (ScriptTypeCode(typeCode)) {
    case ScriptTypeCode::Boolean:
        return TypeKind::Boolean;
    case ScriptTypeCode::Double:
        return TypeKind::Double;
    case ScriptTypeCode::Single:
        return TypeKind::Single;
    case ScriptTypeCode::String:
        return TypeKind::String;
    case ScriptTypeCode::Variant:
        return TypeKind::Variant;
    default:
        return TypeKind::Int32;
    }
}

} // namespace

void ActionsOnRack::SetUp() {
    RackFixture::SetUp();
    auto owned = std::make_unique<DJControllerSubsystem>();
    // Ownership moves to the current subsystems on the next line; this pointer only borrows.
    subsystem = owned.get();
    Subsystems::Current().controllers = std::move(owned);
    ModDJControllers::MakeJogTimers(subsystem->Registry());
    controller = controllertest::MakeController(subsystem->Registry(), "ACTS", true);
    controller->AddToDictionaries();
    AddOutputScripts();
    SetUpTracks();
    Open();
    StartEnvironment();
    Sent(); // the rack's own start
}

void ActionsOnRack::TearDown() {
    // The loaders and the environment go first, while the controller and the rack still exist.
    TearDownTracks();
    controller.reset();
    RackFixture::TearDown();
}

void ActionsOnRack::AddOutputScripts() {
    for (const InterfaceScriptEntry& entry : InterfaceScripts::Catalogue()) {
        if (entry.kind != InterfaceScriptKind::Output)
            continue;
        controllertest::Parameters parameters;
        for (const ScriptParameterDeclaration& parameter : entry.parameters)
            parameters.emplace_back(parameter.name, KindOf(parameter.typeCode));
        const std::string name(entry.name);
        controllertest::AddScript(*controller, name, parameters, {"DebugLog(\"" + name + "\")"});
    }
}

// Pair 1 is checked through deck 2, pair 2 through deck 4.
void ActionsOnRack::HidePair(int pair) {
    rack->Get<RackDeviceCanvas>(QStringLiteral("RackDeviceCDPlayerPairs"), pair).Hide();
    ASSERT_TRUE(rack->Deck(pair * 2).Hidden());
}

Value ActionsOnRack::Call(const char* name, std::vector<Value> arguments) {
    const ControllerInterface& table = controller->Interface();
    const auto rows = table.Bindings().FindOperations(name, false);
    // An unknown or ambiguous name throws, so a misspelt action cannot pass as one without effect.
    if (rows.size() != 1)
        throw std::logic_error(std::string("no single action ") + name);
    return table.Call(*controller, rows.front()->id, arguments);
}

// Reading empties the log, so a second call returns only newer names. The prefix is nine
// characters: "--ssss-- DrawTime" gives "DrawTime".
QStringList ActionsOnRack::Sent() {
    QStringList names;
    for (const QString& line : controllertest::Texts(*console))
        if (line.startsWith(QLatin1String("--ssss-- ")))
            names << line.mid(9);
    // One capture at a time: the old one's end lets go of the console.
    console.reset();
    console = std::make_unique<ConsoleCapture>();
    return names;
}

} // namespace actions
