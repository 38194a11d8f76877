// Loading or appending the library grid's selected rows onto a deck, for the Library menu's
// "Load Selected Tracks Into…" and "Append Selected Tracks To…".
#include "audio/environment/AMB_Base.h"
#include "audio/environment/ModAmbiro.h"
#include "deck/QuendalF.h"
#include "library/CDPlayerPlaylist.h"
#include "library/iPlaylistInfoHolder.h"
#include "rack/RackMainWindow.h"
#include "roles/rack/LibraryBrowserControls.h"
#include "songloading/ModSongLoader.h"

namespace {
// Playing decks are tasked after this many selected rows, so long selections do not starve them.
constexpr int kRowsBetweenTasks = 10;

void TaskAllChannels() {
    if (ModAmbiro::Ambiro)
        ModAmbiro::Ambiro->TaskAllChannels();
}
} // namespace

bool RackMainWindow::LoadOrAppendSelectedTracks(int deck, bool append) {
    auto& grid = Get<LibraryGridControl>(QStringLiteral("RackLibraryDataGrid"));
    if (grid.SelectedRowCount() == 0)
        return true;
    QuendalF& player = Deck(deck);
    DeckProperties& props = player.props;
    if (props.LockedWhilstLoading)
        return true;
    props.LockedWhilstLoading = true;

    // Rows selected while the tree has no selected node have no source: they give no track.
    const std::shared_ptr<const iPlaylistInfoHolder> holder =
        Get<SourcesTreeControl>(QStringLiteral("RackSourcesTreeView")).SelectedHolder();
    std::shared_ptr<CDPlayerPlaylist> selection;
    if (holder && holder->Library) {
        const std::vector<int> rows = grid.SelectedRows();
        for (size_t position = 1; position <= rows.size(); ++position) {
            if (const int row = rows[position - 1]; row > 0) {
                if (!selection)
                    selection = std::make_shared<CDPlayerPlaylist>();
                selection->Tracks.push_back(CDPlayerTrack::Create(grid.RowUniqueID(row), holder->Library));
            }
            if (position % kRowsBetweenTasks == 0)
                TaskAllChannels();
        }
    }
    if (!selection || selection->Tracks.size() <= 1) {
        props.LockedWhilstLoading = false;
        return false;
    }

    const std::shared_ptr<CDPlayerPlaylist> current = props.myPlaylist;
    if ((props.IsPlaying || append) && current) {
        for (size_t j = 1; j < selection->Tracks.size(); ++j) {
            current->Tracks.push_back(selection->Tracks[j]);
            if (j % kRowsBetweenTasks == 0)
                TaskAllChannels();
        }
        props.LockedWhilstLoading = false;
        player.DrawTrack();
        player.CalculateDurationOfPreviousTracks(current->CurrentTrackIndex);
        player.CalculateDurationOfRemainingTracks(current->CurrentTrackIndex);
        player.DrawTime(true);
        return false;
    }

    // The outgoing list's current track keeps its changed analysis values, as emptying does.
    if (current)
        if (const std::shared_ptr<CDPlayerTrack> outgoing = current->CurrentTrack())
            outgoing->UpdateiTunesWithDirtyValues(ModSongLoader::RuniTunesHelper);
    props.myPlaylist = selection;
    SetCurrentTabbableControl(deck);
    props.LoadNewTrack_FollowupMethod = 3;
    player.LoadNewTrack(1, false);
    return false;
}
