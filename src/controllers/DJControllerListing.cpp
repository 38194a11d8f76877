/*
 * Shows loaded controllers to the preferences by passing each question on to the controller that
 * the listing holds. List wraps the entries of a dictionary, and the values are read from the
 * controller at each call rather than stored in the listing.
 */
#include "controllers/DJControllerListing.h"

#include "controllers/DJController.h"

// The controller must not be null, since the methods dereference it without a test.
DJControllerListing::DJControllerListing(std::shared_ptr<DJController> controller)
    : controller_(std::move(controller)) {}

uint32_t DJControllerListing::GetUniqueID() const {
    return controller_->GetUniqueID();
}

QString DJControllerListing::ControllerName() const {
    return controller_->ControllerName;
}

QString DJControllerListing::ControllerGetInfoString() const {
    return controller_->ControllerGetInfoString;
}

QString DJControllerListing::ControllerVersionString() const {
    return controller_->ControllerVersionString;
}

QString DJControllerListing::ControllerMoreInfoURL() const {
    return controller_->ControllerMoreInfoURL;
}

QImage DJControllerListing::ThumbnailPic() const {
    return controller_->ThumbnailPic;
}

std::optional<std::vector<DJControllerPreference*>> DJControllerListing::ControllerPreferenceValues() const {
    // Read at each call: a script asking for an option makes the empty dictionary later.
    const auto& values = controller_->ControllerPreferenceValues;
    // No dictionary gives nullopt, while a dictionary without options gives an empty vector;
    // callers can tell the two apart.
    if (!values)
        return std::nullopt;
    std::vector<DJControllerPreference*> options;
    options.reserve(values->size());
    // The pointers are borrowed. The controller's dictionary goes on owning the options, so
    // callers must not delete them.
    for (const auto& [name, option] : *values)
        options.push_back(option.get());
    return options;
}

bool DJControllerListing::HasInterfaceScript(const QString& name) {
    return controller_->HasInterfaceScript(name);
}

int DJControllerListing::CallInterfaceScript(const QString& name, const QVariantList& values) {
    return controller_->CallInterfaceScript(name, values);
}

std::optional<ListedDJControllers>
DJControllerListing::List(const std::optional<ControllerDictionary>& dictionary) {
    if (!dictionary)
        return std::nullopt;
    ListedDJControllers listed;
    listed.reserve(dictionary->Count());
    // shared_from_this needs a controller that a shared_ptr already owns and throws otherwise. The
    // listing then shares that ownership, so it remains usable after the entry leaves the
    // dictionary.
    for (size_t i = 0; i < dictionary->Count(); ++i)
        listed.push_back(std::make_shared<DJControllerListing>(dictionary->ValueAt(i).shared_from_this()));
    return listed;
}
