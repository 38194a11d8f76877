#pragma once
// A folder and a name in it: designates an item that may not exist yet.
#include "core/FolderItem.h"

#include <QString>
#include <cstdint>

class FSRef;

class FSSpec {
public:
    // Designates nothing.
    FSSpec() = default;
    // The FSSpec of `item`; nil stands for the application's folder. Raises MacOSException
    // ("FSMakeFSSpec", -120) when the item's folder does not exist.
    explicit FSSpec(const FolderItem& item);
    // The FSSpec of the item `ref` designates; nullptr gives the current folder. Raises
    // MacOSException ("FSGetCatalogInfo", -43) when that item no longer exists.
    explicit FSSpec(const FSRef* ref);

    // The item, not resolving a symbolic link; nil when its folder is gone.
    FolderItem ToFolderItem() const;
    // Device number of the volume holding the item's folder (0 when unknown).
    uint64_t vRefNum() const;
    // Folder ID of the item's folder (its inode number; 1 for the root itself).
    uint64_t parID() const;
    QString Name() const { return item_.Name(); }

private:
    FolderItem item_;
};
