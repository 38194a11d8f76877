#pragma once
// The library browser as an import uses it: the sources tree and the library grid are
// locked while a source's tables are rebuilt, then reloaded, with the playlist that was
// selected before selected again when it is still there. Without a rack window every
// operation does nothing.
#include <cstdint>
#include <memory>

class iDatabase;

// A playlist of the sources tree: its source's song database and its UniqueID there.
struct PlaylistSelection {
    std::shared_ptr<iDatabase> database;
    uint32_t uniqueID = 0;

    bool operator==(const PlaylistSelection&) const = default;
};

class LibraryBrowser {
public:
    virtual ~LibraryBrowser() = default;
    // The tree's selected playlist; none (null, 0) when nothing is selected.
    virtual PlaylistSelection SelectedPlaylist() const = 0;
    // The grid drops its rows, the tree its nodes; neither reads the database until unlocked.
    virtual void LockForImport() = 0;
    // The grid runs its query anew; the tree reloads every source and selects `reselect`
    // (else that database's library, else the first source).
    virtual void UnlockAfterImport(const PlaylistSelection& reselect) = 0;
    // The tree alone reloads every source (a device came or went) and selects `reselect`
    // (else that database's library, else the first source).
    virtual void LoadAllPlaylists(const PlaylistSelection& reselect) = 0;
};
