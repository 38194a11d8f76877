#pragma once
// The two catalog fields the program reads: which volume an item is on and which
// folder holds it.
#include "core/FolderItem.h"

#include <cstdint>

class FSCatalogInfo {
public:
    // The folder ID that marks an item as the root of its volume.
    static constexpr uint64_t RootParentID = 1;

    FSCatalogInfo() = default;
    // The catalog fields of an existing item; both stay 0 when it is gone.
    explicit FSCatalogInfo(const FolderItem& item);

    // The ID of an existing folder (its inode number); 0 when it is gone.
    static uint64_t FolderID(const FolderItem& folder);
    // The ID of the folder holding `item`: RootParentID for the root, 0 for nil or a
    // folder that is gone.
    static uint64_t ParentID(const FolderItem& item);

    // The device number of the volume holding the item (0: unknown).
    uint64_t volume = 0;
    // The folder ID of the folder holding the item.
    uint64_t parentDirID = 0;
};
