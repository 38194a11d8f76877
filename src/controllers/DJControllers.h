#pragma once
// The hardware controllers: loading their bundles, initialising and shutting them down,
// and the interface scripts the program calls in them.
#include "core/LoadedControllers.h"

#include <QString>
#include <QVariantList>
#include <vector>

class DJControllerScripts {
public:
    virtual ~DJControllerScripts() = default;
    virtual bool HasInterfaceScript(const QString& name) = 0;
    // `values` alternate parameter name and value. 0 success, -1 no such script,
    // -2 wrong number of values, -3 undeclared parameter, -5 run-time error.
    virtual int CallInterfaceScript(const QString& name, const QVariantList& values) = 0;
};

// A loaded mouse controller: its ReceiveEvent script gets a deck's presses and releases.
class DJMouseController {
public:
    virtual ~DJMouseController() = default;
    // `values` are the script's parameters inParam1 onward; the result is not looked at.
    virtual void ReceiveEvent(const QVariantList& values) = 0;
};

class DJControllers : public LoadedControllers {
public:
    // Loads the controller bundles of every controller folder.
    virtual void LoadAllDJControllers() = 0;
    // Initialises every loaded controller, last to first, dropping those that fail;
    // true when at least one is left.
    virtual bool InitialiseAllDJControllers() = 0;
    // Shuts every controller down, last to first.
    virtual void ShutdownAllDJControllers() = 0;
    // Stops every timer the controllers run (their scripts' and the jog timers), before the
    // rack they act on closes. Controllers without timers have nothing to stop.
    virtual void StopAllTimers() {}
    // The active controllers in their order; empty before the first was loaded.
    virtual std::vector<DJControllerScripts*> Controllers() const = 0;
    // The loaded mouse controllers in their order.
    virtual std::vector<DJMouseController*> MouseControllers() const = 0;
};
