// Tracks dropped on the deck: library rows and iTunes tracks become its track list, whose
// first entry is loaded, or are appended to its list (Option held, or the deck playing: a
// playing deck is never interrupted). The deck is locked from the start of the drop until its
// end, and while a load it started runs. A new list is looked at before the deck gives up what
// it holds: a first entry the library itself says is no file here is refused with the deck
// untouched.
#include "core/DragService.h"
#include "core/MacModifiers.h"
#include "core/ModLogging.h"
#include "deck/QuendalF.h"
#include "library/iPlaylistInfoHolder.h"
#include "prefs/ModPrefs.h"
#include "roles/rack/LibraryBrowserControls.h"
#include "subsystems/Subsystems.h"

#include <QDropEvent>
#include <QMimeData>

namespace {

constexpr std::string_view kSourcesTree = "RackSourcesTreeView";
constexpr int kNewTrackListFollowUp = 3;

// The library of the sources tree's selected playlist; null without a tree, a selected node
// or a library on it.
std::shared_ptr<iBaseLibrary> SelectedLibrary(const Rack& rack) {
    const auto* tree = rack.Find<SourcesTreeControl>(kSourcesTree);
    const std::shared_ptr<const iPlaylistInfoHolder> holder =
        tree != nullptr ? tree->SelectedHolder() : nullptr;
    return holder != nullptr ? holder->Library : nullptr;
}

// Only a drag this program runs: the same bytes dragged in from another program would name
// tracks of whatever library the sources tree shows.
bool CarriesOurItems(const QMimeData* data) {
    return data != nullptr && data->hasFormat(DragItems::kMimeType) && DragService::IsOurRunningDrag(data);
}

} // namespace

int QuendalF::TrackCount() const {
    return props.myPlaylist ? int(props.myPlaylist->Tracks.size()) - 1 : 0;
}

void QuendalF::dragEnterEvent(QDragEnterEvent* event) {
    if (CarriesOurItems(event->mimeData()))
        event->acceptProposedAction();
}

void QuendalF::dragMoveEvent(QDragMoveEvent* event) {
    if (CarriesOurItems(event->mimeData()))
        event->acceptProposedAction();
}

void QuendalF::dropEvent(QDropEvent* event) {
    if (!CarriesOurItems(event->mimeData()))
        return;
    const std::optional<std::vector<DragItem>> items = DragItems::Read(*event->mimeData());
    if (!items) {
        ModLogging::LogInfoEvent(
            QStringLiteral("Deck %1: a drop whose items could not be read was ignored").arg(Deck()));
        return;
    }
    event->acceptProposedAction();
    Event_DropObject(*items);
}

void QuendalF::Event_DropObject(const std::vector<DragItem>& items) {
    if (!ModPrefs::myRack())
        return;
    ModLogging::LogInfoEvent(QStringLiteral("In QuendalF.DropObject"));
    const bool option = MacModifiers::HeldNow().option;
    ModLogging::LogInfoEvent(option ? QStringLiteral("AppendToExistingPlaylist")
                                    : QStringLiteral("Don't AppendToExistingPlaylist"));
    auto newList = std::make_shared<CDPlayerPlaylist>();
    if (props.LockedWhilstLoading)
        return;
    props.LockedWhilstLoading = true;
    const bool append = option || props.IsPlaying;
    int itemCount = 0;
    for (const DragItem& item : items) {
        if (item.type == DragItems::kLibraryRow)
            DropLibraryRow(item.data, append, *newList);
        else if (item.type == DragItems::kiTunesTracks)
            DropiTunesTracks(item.data, append, newList);
        // Tested before the count grows: at the first item, then at every tenth.
        if (itemCount % 10 == 0)
            TaskAllChannels();
        ++itemCount;
    }
    FinishDrop(append, newList);
}

void QuendalF::DropLibraryRow(const QByteArray& uniqueID, bool append, CDPlayerPlaylist& newList) {
    // Looked up again for every row. Without a selected playlist the row has no library and
    // is skipped, as a row that is not in the database is.
    std::shared_ptr<iBaseLibrary> library = SelectedLibrary(ModPrefs::CheckedRack());
    bool isNumber = false;
    const uint32_t id = uniqueID.trimmed().toUInt(&isNumber);
    if (!library || !isNumber)
        return;
    const std::shared_ptr<CDPlayerTrack> track = CDPlayerTrack::Create(id, std::move(library));
    if (!track->ExistsInDatabase())
        return;
    if (append) {
        if (!props.myPlaylist)
            props.myPlaylist = std::make_shared<CDPlayerPlaylist>();
        props.myPlaylist->Tracks.push_back(track);
    } else {
        newList.Tracks.push_back(track);
    }
}

void QuendalF::DropiTunesTracks(const QByteArray& document, bool append,
                                std::shared_ptr<CDPlayerPlaylist>& newList) {
    ModLogging::LogXML(QString::fromUtf8(document));
    iTunesDropReader* reader = Subsystems::Current().iTunesDrops.get();
    const std::shared_ptr<CDPlayerPlaylist> dropped = reader ? reader->ReadDroppedTracks(document) : nullptr;
    if (!dropped) {
        ModLogging::LogInfoEvent(QStringLiteral("Couldn't parse dropped XML"));
        return;
    }
    ModLogging::LogInfoEvent(QStringLiteral("Parsed dropped XML okay"));
    const size_t entries = dropped->Tracks.empty() ? 0 : dropped->Tracks.size() - 1;
    if (entries == 0)
        return;
    if (append) {
        if (!props.myPlaylist)
            props.myPlaylist = std::make_shared<CDPlayerPlaylist>();
        for (size_t i = 1; i <= entries; ++i) {
            props.myPlaylist->Tracks.push_back(dropped->Tracks[i]);
            if (i % 10 == 0)
                TaskAllChannels();
        }
    } else {
        newList = dropped;
    }
}

void QuendalF::FinishDrop(bool append, const std::shared_ptr<CDPlayerPlaylist>& newList) {
    if (!append && newList->Tracks.size() > 1) {
        // A track the library itself says is no file here (a stream, a cloud track, one with
        // no location) could never load: the deck keeps its track, position and list rather
        // than be emptied for it. A file found missing only when it is opened still costs the
        // deck its track, as any failed load of a new list does.
        if (!newList->Tracks[1]->IsAFileOnThisComputer()) {
            props.LockedWhilstLoading = false;
            ShowTrackErrorBox(newList.get(), 1);
            return;
        }
        // The old track goes only once the new list has an entry to load.
        EmptyCDPlayer();
        props.myPlaylist = newList;
        ModPrefs::CheckedRack().SetCurrentTabbableControl(Deck());
        props.LoadNewTrack_FollowupMethod = kNewTrackListFollowUp;
        LoadNewTrack(1, false);
        return;
    }
    if (append && props.myPlaylist && props.myPlaylist->Tracks.size() > 1) {
        if (MovieIsLoaded()) {
            // Playback is not touched: the count and the total times take in the new entries.
            props.LockedWhilstLoading = false;
            const int current = props.myPlaylist->CurrentTrackIndex;
            DrawTrack();
            CalculateDurationOfPreviousTracks(current);
            CalculateDurationOfRemainingTracks(current);
            DrawTime(true);
        } else {
            props.LoadNewTrack_FollowupMethod = kNewTrackListFollowUp;
            LoadNewTrack(1, false);
        }
        return;
    }
    props.LockedWhilstLoading = false;
}
