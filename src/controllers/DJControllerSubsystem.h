#pragma once
// The controllers subsystem: the one registry of the run's controllers, which every sender
// reaches through Controllers(); loading the bundles at start-up, initialising the
// controllers, and shutting them down at quit.
#include "controllers/ControllerDiscovery.h"
#include "controllers/DJControllerRegistry.h"
#include "roles/controllers/DJControllers.h"

#include <optional>

class DJControllerSubsystem : public DJControllers {
public:
    // Searches the program's own folders, asked for when the bundles load.
    DJControllerSubsystem() = default;
    explicit DJControllerSubsystem(ModDJControllers::ControllerFolders folders)
        : folders_(std::move(folders)) {}

    void LoadAllDJControllers() override;
    // Last to first; a controller that fails leaves the active ones (it stays among all
    // loaded ones). True when at least one is active.
    bool InitialiseAllDJControllers() override;
    // Last to first; each controller's script timers stop right after its ShutDown, and its
    // key-repeat timers end with their key-up steps.
    void ShutdownAllDJControllers() override;
    // The script timers of every loaded controller, the jog timers, and the key-repeat timers
    // (dropped without steps); library callbacks are dropped from now on.
    void StopAllTimers() override;
    std::vector<DJControllerScripts*> Controllers() const override;
    std::vector<DJMouseController*> MouseControllers() const override;
    // The options of every loaded controller (AllControllers), in its order.
    std::vector<ControllerOption*> Options() const override;
    std::optional<ListedDJControllers> ControllersInUse() const override;
    std::optional<ListedDJControllers> AllLoadedControllers() const override;
    DJControllerRegistry& Registry() { return registry_; }

private:
    std::optional<ModDJControllers::ControllerFolders> folders_;
    DJControllerRegistry registry_;
};
