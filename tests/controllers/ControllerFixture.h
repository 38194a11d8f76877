#pragma once
// Controllers for tests: made in a registry of the test's own, with scripts compiled from
// strings behind the bundle loader's parameter prelude, and the controller log's lines as
// texts.
#include "controllers/DJController.h"
#include "controllers/DJControllerRegistry.h"

#include "core/ConsoleCapture.h"

#include <QStringList>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace controllertest {

using Parameters = std::vector<std::pair<std::string, platform::script::TypeKind>>;

// A controller with identity `code` and debug messages on, not yet registered.
std::shared_ptr<DJController> MakeController(DJControllerRegistry& registry, const std::string& code = "TEST",
                                             bool debugMessages = true);

// Compiles `body` (lines joined with CR) behind a prelude that reads each declared parameter
// through its typed getter, and adds it to the controller under `name`; the ReceiveEvent,
// ButtonIsDownGetter, -Setter, Initialise and ShutDown scripts also take their slots. Fails
// the test when it does not compile.
std::shared_ptr<DJControllerScript> AddScript(DJController& controller, const std::string& name,
                                              const Parameters& parameters,
                                              const std::vector<std::string>& body);

// The ReceiveEvent script's nine Variant parameters.
Parameters ReceiveEventParameters();

// The console's lines without their interval prefix.
QStringList Texts(const ConsoleCapture& console);

} // namespace controllertest
