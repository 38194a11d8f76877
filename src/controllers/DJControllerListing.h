#pragma once
// A loaded controller as the preferences list it: its bundle's values, its options and its
// interface scripts, answered by the controller itself. It keeps the controller alive, so a
// listing held by a preferences window stays sound however long the window lives.
#include "controllers/DJControllerRegistry.h"
#include "roles/controllers/DJControllers.h"

#include <memory>
#include <optional>

class DJController;

class DJControllerListing : public ListedDJController {
public:
    explicit DJControllerListing(std::shared_ptr<DJController> controller);

    uint32_t GetUniqueID() const override;
    QString ControllerName() const override;
    QString ControllerGetInfoString() const override;
    QString ControllerVersionString() const override;
    QString ControllerMoreInfoURL() const override;
    QImage ThumbnailPic() const override;
    std::optional<std::vector<DJControllerPreference*>> ControllerPreferenceValues() const override;
    bool HasInterfaceScript(const QString& name) override;
    int CallInterfaceScript(const QString& name, const QVariantList& values) override;

    // The entries of a registry in its order; none for a registry not made yet.
    static std::optional<ListedDJControllers> List(const std::optional<ControllerDictionary>& dictionary);

private:
    std::shared_ptr<DJController> controller_;
};
