#pragma once
// The three controllers the controllers pane is tested with, given either by a fake of the
// controllers' registries or by the real registries over controller bundles written to a
// temporary folder. Loaded first, "Gamma Fail" failed to initialise; then "Alpha Pad" and
// "Beta Keys" are in use:
// - Alpha Pad: a web address, a 64 x 64 blue thumbnail, the options Lights and Pads (check
//   boxes, off and on) and Mode (a popup of Deck and Mixer, on Deck), and a
//   "PreferenceValueHasChanged" script that records its argument and fails for Pads.
// - Beta Keys: no web address, thumbnail or option, and no script.
// - Gamma Fail: a file address, a 96 x 96 red thumbnail, the option Flash (off), no script.
// Every option holds its default, as a first start leaves it.
#include "controllerprefs/DJControllerIdentity.h"
#include "controllerprefs/DJControllerPreference.h"
#include "roles/controllers/DJControllers.h"

#include <QColor>
#include <QImage>
#include <QStringList>

#include <memory>

namespace controllerpane {

const QColor kAlphaThumbnail(0, 0, 255);
const QColor kGammaThumbnail(255, 0, 0);

class ControllerSet {
public:
    virtual ~ControllerSet() = default;
    virtual const DJControllers& Controllers() const = 0;
    // The PrefNames Alpha Pad's "PreferenceValueHasChanged" script was run with, in order.
    virtual QStringList Told() const = 0;
};

// A controller of the fields a test gives it; only "PreferenceValueHasChanged" may be a script.
class FakeController : public ListedDJController, public DJControllerIdentity {
public:
    uint32_t id = 0;
    QString name, description, version, address;
    QImage thumbnail;
    std::optional<std::vector<std::unique_ptr<DJControllerPreference>>> options;
    bool hasScript = false;
    QString failsFor; // the PrefName whose call fails
    QStringList told;

    uint32_t GetUniqueID() const override { return id; }
    QString ControllerName() const override { return name; }
    QString ControllerGetInfoString() const override { return description; }
    QString ControllerVersionString() const override { return version; }
    QString ControllerMoreInfoURL() const override { return address; }
    QImage ThumbnailPic() const override { return thumbnail; }
    std::optional<std::vector<DJControllerPreference*>> ControllerPreferenceValues() const override {
        if (!options)
            return std::nullopt;
        std::vector<DJControllerPreference*> listed;
        for (const auto& option : *options)
            listed.push_back(option.get());
        return listed;
    }
    bool HasInterfaceScript(const QString& script) override;
    // As the bundle's script: records the PrefName passed as its one parameter.
    int CallInterfaceScript(const QString& script, const QVariantList& values) override;

    // A check box option named and captioned `prefName`.
    void AddCheckBox(const char* prefName, bool defaultValue);
};

// Registries of the controllers a test gives them.
class FakeControllers : public DJControllers {
public:
    std::vector<std::shared_ptr<ListedDJController>> inUse, loaded;

    void LoadAllDJControllers() override {}
    bool InitialiseAllDJControllers() override { return true; }
    void ShutdownAllDJControllers() override {}
    std::vector<DJControllerScripts*> Controllers() const override { return {}; }
    std::vector<DJMouseController*> MouseControllers() const override { return {}; }
    std::vector<ControllerOption*> Options() const override { return {}; }
    std::optional<ListedDJControllers> ControllersInUse() const override { return inUse; }
    std::optional<ListedDJControllers> AllLoadedControllers() const override { return loaded; }
};

std::unique_ptr<ControllerSet> FakeSet();
std::unique_ptr<ControllerSet> BundleSet();

} // namespace controllerpane
