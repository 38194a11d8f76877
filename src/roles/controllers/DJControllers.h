#pragma once
// The hardware controllers: loading their bundles, initialising and shutting them down,
// and the interface scripts the program calls in them.
#include "roles/controllers/LoadedControllers.h"

#include <QImage>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DJControllerPreference;

class DJControllerScripts {
public:
    virtual ~DJControllerScripts() = default;
    virtual bool HasInterfaceScript(const QString& name) = 0;
    // `values` alternate parameter name and value. 0 success, -1 no such script,
    // -2 wrong number of values, -3 undeclared parameter, -5 run-time error.
    virtual int CallInterfaceScript(const QString& name, const QVariantList& values) = 0;
};

// One loaded controller as the preferences show it: its bundle's values, read only (none
// changes after loading), its options (the controller's own objects, which the options window
// edits) and its interface scripts.
class ListedDJController : public DJControllerScripts {
public:
    // The four-character code packed big-endian: the controller's key in both registries.
    virtual uint32_t GetUniqueID() const = 0;
    virtual QString ControllerName() const = 0;
    // The one-line description.
    virtual QString ControllerGetInfoString() const = 0;
    virtual QString ControllerVersionString() const = 0;
    // The web page's address as the bundle gives it, unchecked; empty for none.
    virtual QString ControllerMoreInfoURL() const = 0;
    // 64 x 64 pixels with its mask as alpha, though a bundle may give another size; null for
    // none.
    virtual QImage ThumbnailPic() const = 0;
    // The options in their order. None while the controller has declared no option and no
    // script has asked for one; an empty list once a script asked without any declared.
    virtual std::optional<std::vector<DJControllerPreference*>> ControllerPreferenceValues() const = 0;
};
using ListedDJControllers = std::vector<std::shared_ptr<ListedDJController>>;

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
    // For the preferences: the active controllers, and every loaded one (those whose
    // initialisation failed included), each in its registry's order; none before the first
    // controller was registered, as without any controller subsystem.
    virtual std::optional<ListedDJControllers> ControllersInUse() const { return std::nullopt; }
    virtual std::optional<ListedDJControllers> AllLoadedControllers() const { return std::nullopt; }
};
