#pragma once
// The library views as an import, or a change of the library's text size, rebuilds them: the
// library grid ("RackLibraryDataGrid") and the sources tree ("RackSourcesTreeView") stop
// drawing and let go of their rows, then are built again at the text size stored in the
// preferences. The library browser's controls take these roles beside their others.
class iDatabase;

class RackLibraryGridRebuild {
public:
    virtual ~RackLibraryGridRebuild() = default;
    virtual void LockForImport() = 0;
    // Builds the columns and rows again; rows are the text size + 6 pixels high.
    virtual void UnlockAfterImport() = 0;
};

class RackSourcesTreeRebuild {
public:
    virtual ~RackSourcesTreeRebuild() = default;
    virtual int RootNodeCount() const = 0;
    // The selected node's playlist: its song database and its UniqueID there; false when no
    // node is selected.
    virtual bool SelectedPlaylist(iDatabase*& database, int& uniqueID) const = 0;
    virtual void LockForImport() = 0;
    // Reloads every source and playlist, then selects the playlist of that UniqueID in that
    // database; without one (or with UniqueID 0) the database's library; without a database
    // the first node.
    virtual void UnlockAfterImport(iDatabase* database, int uniqueID) = 0;
    // Reloads every source and playlist and selects as UnlockAfterImport does; nothing while
    // the tree is locked for an import (its unlock reloads it).
    virtual void LoadAllPlaylists(const iDatabase* database, int uniqueID) = 0;
};
