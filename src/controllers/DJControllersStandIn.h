#pragma once
// Stands in for the controller bundles until they can be loaded: the computer keyboard,
// which every machine has, is the one controller; it has no scripts and no options.
#include "controllers/DJControllers.h"

class DJControllersStandIn : public DJControllers {
public:
    void LoadAllDJControllers() override { loaded_ = true; }
    bool InitialiseAllDJControllers() override { return loaded_; }
    void ShutdownAllDJControllers() override {}
    std::vector<DJControllerScripts*> Controllers() const override;
    std::vector<DJMouseController*> MouseControllers() const override { return {}; }
    std::vector<ControllerOption*> Options() const override { return {}; }

private:
    class Keyboard : public DJControllerScripts {
    public:
        bool HasInterfaceScript(const QString&) const override { return false; }
        int CallInterfaceScript(const QString&, const QVariantList&) override { return -1; }
    };
    Keyboard keyboard_;
    bool loaded_ = false;
};
