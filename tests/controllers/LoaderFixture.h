#pragma once
// Folders laid out as start-up searches them, below a temporary folder: the program's
// resources (Controllers with its SubclassCode folder), the user's data folder and the
// program's library folder; bundles written into them; the registry they load into.
#include "BundleFixture.h"

#include "controllers/ControllerDiscovery.h"
#include "controllers/DJControllerRegistry.h"

#include "core/ConsoleCapture.h"

#include <QStringList>

#include <map>
#include <string>

namespace controllertest {

// One bundle: its class, identity and name, and script files by path below Resources
// ("Initialise", "Timers/Blink/Action"; ".ctlscript" is added).
struct FixtureBundle {
    std::string className = "DJController";
    std::string identity = "TEST";
    std::string name = "Test";
    bool debugMessages = true;
    std::map<std::string, std::string> scripts;
    // Info.plist entries of the bundle's class (set last, so they may replace any other).
    InfoEntries classInfo;
};

// Writes the bundle folder `folder` (its name ending in ".plugin") and returns its Resources.
std::filesystem::path WriteControllerBundle(const std::filesystem::path& folder, const FixtureBundle& bundle);

class LoaderFolders {
public:
    LoaderFolders();

    std::filesystem::path Controllers() const { return root_.path() / "resources/Controllers"; }
    std::filesystem::path SubclassCode() const { return Controllers() / "SubclassCode"; }
    std::filesystem::path UserPlugIns() const { return root_.path() / "data/Quendal/Plug-Ins"; }
    std::filesystem::path BesidePlugIns() const { return root_.path() / "lib/Plug-Ins"; }
    ModDJControllers::ControllerFolders Folders() const;

    // Loads every bundle into `registry`; the controller log's lines, without their interval.
    QStringList Load(DJControllerRegistry& registry) const;

private:
    testsupport::TempDir root_;
};

// "<name>@<location priority>" of every controller in `dictionary`, in its order.
QStringList Names(const std::optional<ControllerDictionary>& dictionary);

} // namespace controllertest
