#pragma once
// Folder items from a track's location URL and from a stored file record.
#include "core/FolderItem.h"

#include <QString>

class FSRef;

namespace ModFolderItems {

// The existing item that a "file://" or "file://localhost/" URL names, percent escapes
// decoded as UTF-8 ("%20" is a space); a symbolic link gives the item it points to. Nil
// for another scheme or host, a malformed URL, or a path that does not exist.
FolderItem GetFolderItemFromFileURL(const QString& url);

// The existing item a record designates, a symbolic link resolved to its target; nil
// for nullptr and for a record whose item is gone.
FolderItem GetFolderItemFromFSRef(const FSRef* ref);

} // namespace ModFolderItems
