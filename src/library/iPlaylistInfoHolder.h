#pragma once
// A node of the sources tree: the playlist it stands for and the library source whose song
// database holds it. The selected node's holder tells the grid's query, a deck's drop and the
// rack's library commands which tracks are meant. Never changed after construction; it keeps
// its source alive (a removed iPod's library lives until the tree lets go of its nodes).
#include <QString>
#include <memory>

class iBaseLibrary;

struct iPlaylistInfoHolder {
    // The stored playlist name (also where the node shows a localised one); "Library" on a
    // device node.
    QString Name;
    // The playlist type as the import stores it; 0 on a device node.
    int PlaylistTypeID = 0;
    // The playlist's UniqueID in its source's song database; 0 on a device node.
    int UniqueID = 0;
    QString PersistentID;
    // The folder holding the playlist; empty at a source's top level and on a device node.
    QString ParentPersistentID;
    std::shared_ptr<iBaseLibrary> Library;
};
