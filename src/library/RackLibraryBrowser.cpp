/*
 * Lets an import read the selected playlist, lock the rack's grid and tree, and have the playlist
 * selected again on unlocking. It stores nothing between calls, so the caller must keep the
 * PlaylistSelection from SelectedPlaylist and pass it back.
 */
#include "library/RackLibraryBrowser.h"

#include "library/iPlaylistInfoHolder.h"
#include "library/sources/iBaseLibrary.h"
#include "roles/rack/LibraryBrowserControls.h"
#include "roles/rack/Rack.h"
#include "roles/rack/RackLibraryViews.h"

namespace {

constexpr std::string_view kSourcesTree = "RackSourcesTreeView";

// Folds a missing rack and a missing control into one null result, so callers need a single test.
template <class Role>
Role* Find(std::string_view name) {
    const Rack* rack = ModPrefs::myRack();
    return rack != nullptr ? rack->Find<Role>(name) : nullptr;
}

} // namespace

PlaylistSelection RackLibraryBrowser::SelectedPlaylist() const {
    const auto* tree = Find<SourcesTreeControl>(kSourcesTree);
    if (tree == nullptr || tree->RootNodeCount() < 1)
        return {};
    const std::shared_ptr<const iPlaylistInfoHolder> holder = tree->SelectedHolder();
    // A selected node may have no holder, or a holder without a library; both count as no
    // selection.
    if (holder == nullptr || holder->Library == nullptr)
        return {};
    return {holder->Library->SongDatabase(), uint32_t(holder->UniqueID)};
}

void RackLibraryBrowser::LockForImport() {
    if (auto* grid = Find<RackLibraryGridRebuild>(RackControls::RackLibraryDataGrid))
        grid->LockForImport();
    if (auto* tree = Find<RackSourcesTreeRebuild>(kSourcesTree))
        tree->LockForImport();
}

void RackLibraryBrowser::UnlockAfterImport(const PlaylistSelection& reselect) {
    if (auto* grid = Find<RackLibraryGridRebuild>(RackControls::RackLibraryDataGrid))
        grid->UnlockAfterImport();
    // The tree gets a plain pointer while reselect keeps its own hold on the database; an empty
    // selection arrives as a null pointer.
    if (auto* tree = Find<RackSourcesTreeRebuild>(kSourcesTree))
        tree->UnlockAfterImport(reselect.database.get(), int(reselect.uniqueID));
}

void RackLibraryBrowser::LoadAllPlaylists(const PlaylistSelection& reselect) {
    if (auto* tree = Find<RackSourcesTreeRebuild>(kSourcesTree))
        tree->LoadAllPlaylists(reselect.database.get(), int(reselect.uniqueID));
}
