#pragma once
// The library browser as the imports use it: the rack's track grid ("RackLibraryDataGrid")
// and sources tree ("RackSourcesTreeView"), found through the rack lookup at each call. The
// grid is locked and unlocked before the tree. Without a rack window, or a control, the
// calls do nothing for it.
#include "roles/library/LibraryBrowser.h"

class RackLibraryBrowser : public LibraryBrowser {
public:
    PlaylistSelection SelectedPlaylist() const override;
    void LockForImport() override;
    void UnlockAfterImport(const PlaylistSelection& reselect) override;
    void LoadAllPlaylists(const PlaylistSelection& reselect) override;
};
