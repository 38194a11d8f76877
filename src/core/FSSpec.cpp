/*
 * Keeps an item whose folder must exist at construction, and checks that folder again whenever the
 * item is handed out.
 */
#include "core/FSSpec.h"

#include "core/FSCatalogInfo.h"
#include "core/FSRef.h"
#include "core/MacOSException.h"

#include <QCoreApplication>
#include <QDir>

FSSpec::FSSpec(const FolderItem& item)
    : item_(item.IsNil() ? FolderItem(QCoreApplication::applicationDirPath()) : item) {
    // The root passes, as its parent ID is 1, not 0.
    if (FSCatalogInfo::ParentID(item_) == 0)
        throw MacOSException(QStringLiteral("FSMakeFSSpec"), MacOSStatus::FolderNotFound);
}

FSSpec::FSSpec(const FSRef* ref) : item_(ref ? ref->ToFolderItem() : FolderItem(QDir::currentPath())) {
    if (item_.IsNil())
        throw MacOSException(QStringLiteral("FSGetCatalogInfo"), MacOSStatus::FileNotFound);
}

FolderItem FSSpec::ToFolderItem() const {
    return FSCatalogInfo::ParentID(item_) == 0 ? FolderItem() : item_;
}

uint64_t FSSpec::vRefNum() const {
    const FolderItem parent = item_.Parent();
    // The folder is asked because the item itself may not exist; the root has no parent and
    // answers for itself.
    return FSCatalogInfo(parent.IsNil() ? item_ : parent).volume;
}

uint64_t FSSpec::parID() const {
    return FSCatalogInfo::ParentID(item_);
}
