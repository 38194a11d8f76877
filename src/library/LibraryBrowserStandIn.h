#pragma once
// Stands in for the sources tree and library grid until the library browser exists: there
// is nothing to lock or reload, and nothing is ever selected.
#include "library/LibraryBrowser.h"

class LibraryBrowserStandIn : public LibraryBrowser {
public:
    PlaylistSelection SelectedPlaylist() const override { return {}; }
    void LockForImport() override {}
    void UnlockAfterImport(const PlaylistSelection&) override {}
};
