#pragma once
// Start-up's search for controller bundles: the per-deck jog timers every controller shares,
// then the three folders that hold bundles, each with its location priority.
#include <filesystem>
#include <optional>

struct DJControllerRegistry;

namespace ModDJControllers {

// The folders searched; a folder the system cannot give is none.
struct ControllerFolders {
    // The program's resources: its "Controllers" folder holds the shipped bundles and the
    // "SubclassCode" folder, without which no bundle is loaded at all.
    std::optional<std::filesystem::path> resources;
    // The program's own folder of the user's data: bundles the user adds go in its "Plug-Ins"
    // folder, made when missing.
    std::optional<std::filesystem::path> applicationSupport;
    // The program's library folder: a distribution puts extra bundles in its "Plug-Ins".
    std::optional<std::filesystem::path> besideApplication;

    // The program's own: its resources, $XDG_DATA_HOME/Quendal and its library folder.
    static ControllerFolders Standard();
};

// Makes each deck's two jog timers, off, replacing any the registry held.
void MakeJogTimers(DJControllerRegistry& registry);

// Makes the jog timers, then loads every bundle: Resources/Controllers (priority 1), the
// user's Plug-Ins (3), the Plug-Ins beside the program (2). Nothing is loaded when
// Resources/Controllers/SubclassCode is missing.
void LoadAllDJControllers(DJControllerRegistry& registry, const ControllerFolders& folders);

} // namespace ModDJControllers
