/*
 * Reads device and inode numbers through stat calls, with 0 standing for whatever could not be
 * read.
 */
#include "core/FSCatalogInfo.h"

#include <sys/stat.h>

FSCatalogInfo::FSCatalogInfo(const FolderItem& item) {
    struct stat status {};
    // lstat describes a symbolic link itself, not its target; FolderID uses stat, so a linked
    // folder gives its target's number.
    if (item.IsNil() || lstat(item.AbsolutePath().toUtf8().constData(), &status) != 0)
        return;
    volume = status.st_dev;
    parentDirID = ParentID(item);
}

uint64_t FSCatalogInfo::FolderID(const FolderItem& folder) {
    struct stat status {};
    if (folder.IsNil() || stat(folder.AbsolutePath().toUtf8().constData(), &status) != 0)
        return 0;
    return status.st_ino;
}

uint64_t FSCatalogInfo::ParentID(const FolderItem& item) {
    if (item.IsNil())
        return 0;
    const FolderItem parent = item.Parent();
    return parent.IsNil() ? RootParentID : FolderID(parent);
}
