// The library grid's query: the selected playlist's tracks on the background query task, the
// result bound to the shown columns. Lock order: the kernel lock, then the properties lock
// inside it; the kernel lock is given back while the task runs. Every way out gives back what
// it holds (scoped guards), and neither lock is held while the decks are served.
#include "core/Exceptions.h"
#include "core/ModLogging.h"
#include "library/ModLibraryColumns.h"
#include "library/database/BackgroundQueries.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/iDatabase.h"
#include "library/grid/LibraryDataGrid.h"
#include "library/grid/LibraryGridModel.h"
#include "library/grid/LibraryGridQuery.h"
#include "library/iPlaylistInfoHolder.h"
#include "library/itunes/ModiTunes.h"
#include "library/sources/iBaseLibrary.h"
#include "prefs/ModPrefs.h"
#include "subsystems/Subsystems.h"

#include <QScrollBar>
#include <optional>

namespace {

constexpr std::string_view kSourcesTree = "RackSourcesTreeView";
constexpr int kPlaylistIndexPermanentID = 16; // "#", the order of an ordinary playlist
constexpr int kNamePermanentID = 0;           // Name, which cannot be hidden
constexpr int kKindPictureDisplayType = 7;    // "!", the kind picture

void TaskAllChannels() {
    if (AudioEnvironment* environment = Subsystems::Current().audioEnvironment.get())
        environment->TaskAllChannels();
}

std::unique_ptr<VField> BindField(VCursor& cursor, const QString& name, int type) {
    switch (type) {
    case kFieldVarChar:
        return cursor.GetVarCharField(name);
    case kFieldLong:
        return cursor.GetLongField(name);
    case kFieldByte:
        return cursor.GetByteField(name);
    case kFieldUShort:
        return cursor.GetUShortField(name);
    case kFieldBoolean:
        return cursor.GetBooleanField(name);
    case kFieldText:
        return cursor.GetTextField(name);
    default:
        return nullptr;
    }
}

// Before the database layer starts (and after it stops) there is nothing to read or drop.
bool DatabaseLayerStarted() {
    return ModV4CC::V4CC_KernelMutex && ModV4CC::V4CC_BackgroundQueryPropertiesMutex;
}

// Marks a query under way for its whole run, however it ends.
class QueryingScope {
public:
    explicit QueryingScope(bool& querying) : querying_(querying) { querying_ = true; }
    ~QueryingScope() { querying_ = false; }
    QueryingScope(const QueryingScope&) = delete;
    QueryingScope& operator=(const QueryingScope&) = delete;

private:
    bool& querying_;
};

} // namespace

void LibraryDataGrid::RunQuery(int h, int v, bool lockDrawing, int sortColumn, int reversed) {
    Rack* rack = ModPrefs::myRack();
    if (rack == nullptr || !unLocked_ || !DatabaseLayerStarted())
        return;
    if (querying_) {
        // Reached from inside the running query's wait or its error box: the locks are not
        // re-entrant, so this one runs after it.
        pendingQuery_ = [this, h, v, lockDrawing, sortColumn, reversed] {
            RunQuery(h, v, lockDrawing, sortColumn, reversed);
        };
        return;
    }
    try {
        const QueryingScope scope(querying_);
        QueryOnce(*rack, h, v, lockDrawing, sortColumn, reversed);
    } catch (...) {
        dropResultWhenDone_ = false;
        pendingAddColumns_.reset();
        pendingQuery_ = nullptr;
        throw;
    }
    if (std::exchange(dropResultWhenDone_, false)) {
        // An import lock or a close came while the query ran.
        const PropertiesLockHolder properties;
        DropResult();
    }
    RunPendingRequests();
}

void LibraryDataGrid::RunPendingRequests() {
    while (!querying_ && (pendingAddColumns_ || pendingQuery_)) {
        if (const std::optional<std::pair<int, int>> columns =
                std::exchange(pendingAddColumns_, std::nullopt)) {
            AddColumns(columns->first, columns->second);
        } else {
            const std::function<void()> query = std::exchange(pendingQuery_, nullptr);
            query();
        }
    }
}

void LibraryDataGrid::QueryOnce(Rack& rack, int h, int v, bool lockDrawing, int sortColumn, int reversed) {
    std::optional<KernelLockHolder> kernel(std::in_place);
    auto* tree = rack.Find<SourcesTreeControl>(kSourcesTree);
    if (tree == nullptr)
        return;
    if (tree->RootNodeCount() == 0) {
        // A tree rebuilt without sources (a device removed): the result's database may close
        // next, so the result goes now.
        const PropertiesLockHolder properties;
        DropResult();
        model_->SetRows(0);
        return;
    }
    const std::shared_ptr<const iPlaylistInfoHolder> playlist = tree->SelectedHolder();
    // Without columns (no column table) there is nothing to sort by or show.
    if (!playlist || columnIDs_.size() <= 1)
        return;
    if (!playlist->Library || !playlist->Library->SongDatabase())
        throw NilObjectException(QStringLiteral("The selected playlist has no song database"));
    const int displayType = ModiTunes::GetiTunesPlaylistDisplayType(playlist->PlaylistTypeID);
    ChooseSort(sortColumn, reversed, displayType);
    const LibraryColumn& sortBy = ModLibraryColumns::Column(columnIDs_.at(size_t(sortIndicatorColumn_)));
    const LibraryGridSelect select = BuildLibraryGridSelect(
        playlist->UniqueID, sqlSearchText_,
        sortedBackwards_ ? sortBy.SQLSortFieldNames : sortBy.SQLSortBackwardsFieldNames);

    std::optional<PropertiesLockHolder> properties(std::in_place);
    DropResult();
    ModV4CC::V4CC_BackgroundQuery_inDatabase = playlist->Library->SongDatabase();
    ModV4CC::V4CC_BackgroundQuery_inSQLText = ModV4CC::NSStr(select.sql);
    ModV4CC::V4CC_BackgroundQuery_inValues = select.values;
    ModLogging::LogInfoEvent(QStringLiteral("About to do SQL: ") + select.sql);
    kernel.reset();
    ModV4CC::V4CC_CreateAndRunBackgroundQuery();
    ModV4CC::V4CC_WaitUntilThreadHasCompleted();
    ModV4CC::V4CC_CleanUpAfterThreadCompletion();
    kernel.emplace();
    ModLogging::LogInfoEvent(QStringLiteral("In RunQuery_Part 2"));
    if (dropResultWhenDone_)
        return;
    VCursor* cursor = ModV4CC::V4CC_BackgroundQuery_outResultsCursor.get();
    if (cursor == nullptr || cursor->IsNil()) {
        ModLogging::LogInfoEvent(QStringLiteral("VCursor is nil"));
        // No rows without a result: blank rows would carry no track.
        DropResult();
        model_->SetRows(0);
        kernel.reset();
        properties.reset(); // the error box shows now, with both locks given back
        return;
    }
    ModLogging::LogInfoEvent(QStringLiteral("Results Cursor is non-nil"));
    if (lockDrawing)
        SetLockDrawing(true);
    BindResult(displayType, playlist->Library);
    resultDatabase_ = playlist->Library->SongDatabase();
    kernel.reset();
    properties.reset();

    TaskAllChannels();
    ShowVerticalScrollbarIfNeeded();
    ShowHorizontalScrollbarIfNeeded(false);
    if (HorizontalScrollbar() && h > 1) {
        ModLogging::LogInfoEvent(QStringLiteral("Got a saved HScrollValue of %1").arg(h));
        SetHScrollValue(h);
    }
    if (VerticalScrollbar() && v > 1) {
        ModLogging::LogInfoEvent(QStringLiteral("Got a saved VScrollValue of %1").arg(v));
        SetVScrollValue(v);
    }
    TaskAllChannels();
    if (lockDrawing)
        SetLockDrawing(false);
}

void LibraryDataGrid::ChooseSort(int sortColumn, int reversed, int displayType) {
    if (sortColumn != -1 && reversed != -1) {
        // A header click: its caller stores the preferences.
        SetSortIndicator(sortColumn, reversed != 0);
        return;
    }
    const int permanentID = ModPrefs::PrefsLibraryColumnOrderByPermanentID;
    int column = GetLoadedLibraryColumnIndexFromPermanentID(permanentID);
    if (permanentID == kPlaylistIndexPermanentID && displayType != 2)
        column = -1;
    if (column >= 0) {
        SetSortIndicator(column, ModPrefs::PrefsLibraryColumnOrderByReversed);
        return;
    }
    SetSortIndicator(GetLoadedLibraryColumnIndexFromPermanentID(kNamePermanentID), true);
    ModPrefs::PrefsLibraryColumnOrderByPermanentID = kNamePermanentID;
    ModPrefs::PrefsLibraryColumnOrderByReversed = true;
}

void LibraryDataGrid::BindResult(int displayType, const std::shared_ptr<iBaseLibrary>& library) {
    VCursor& cursor = *ModV4CC::V4CC_BackgroundQuery_outResultsCursor;
    model_->SetRows(cursor.RecordCount());
    primaryFields_.clear();
    secondaryFields_.clear();
    primaryFields_.emplace_back();
    secondaryFields_.emplace_back();
    const int playlistIndexWidth = 4 * ModPrefs::PrefsDisplayFontSizeSongLibrary;
    bool showsKind = false;
    for (size_t i = 1; i < columnIDs_.size(); ++i) {
        const int c = columnIDs_[i];
        if (!ModPrefs::PrefsLibraryColumnShow.value(c))
            continue;
        const LibraryColumn& column = ModLibraryColumns::Column(c);
        showsKind = showsKind || column.FieldDisplayType == kKindPictureDisplayType;
        const int k = int(i);
        if (displayType != 2 && column.UseForPlaylistsOnly) {
            // Collapsed: the column means nothing outside an ordinary playlist.
            MinColWidth[i] = MaxColWidth[i] = 1;
            SetColumnWidth(k, 1);
        } else if (column.DefaultWidth == 1) {
            if (ColumnWidth(k) != playlistIndexWidth) {
                MinColWidth[i] = MaxColWidth[i] = playlistIndexWidth;
                SetColumnWidth(k, playlistIndexWidth);
            }
        } else if (MinColWidth[i] != column.MinimumWidth) {
            MinColWidth[i] = column.MinimumWidth;
            MaxColWidth[i] = column.MaximumWidth;
            SetColumnWidth(k, column.DefaultWidth);
        }
        primaryFields_.push_back(
            BindField(cursor, column.PrimaryValentinaFieldName, column.PrimaryValentinaFieldType));
        secondaryFields_.push_back(
            column.SecondaryValentinaFieldName.isEmpty()
                ? nullptr
                : BindField(cursor, column.SecondaryValentinaFieldName, column.SecondaryValentinaFieldType));
    }
    thisUniqueID_ = cursor.GetULongField(QStringLiteral("UniqueID"));
    if (showsKind && library->IsiTunesLibrary()) {
        location_ = cursor.GetVarCharField(QStringLiteral("Location"));
        resultLibrary_ = library;
    }
    boundCursor_ = &cursor;
}

void LibraryDataGrid::ClearBinding() {
    storedSinceQuery_.clear();
    resultDatabase_.reset();
    primaryFields_.clear();
    secondaryFields_.clear();
    thisUniqueID_.reset();
    location_.reset();
    resultLibrary_.reset();
    boundCursor_ = nullptr;
    model_->DropRows();
}

void LibraryDataGrid::DropResult() {
    ModLogging::LogInfoEvent(QStringLiteral("About to nil existing cursor"));
    ClearBinding();
    ModV4CC::V4CC_BackgroundQuery_outResultsCursor.reset();
}

void LibraryDataGrid::ChangeSearchText(const QString& text) {
    if (!unLocked_ || text == sqlSearchText_)
        return;
    sqlSearchText_ = text;
    RunQuery(0, 0, true, -1, -1);
}

void LibraryDataGrid::LockForImport() {
    unLocked_ = false;
    SetLockDrawing(true);
    pendingAddColumns_.reset();
    pendingQuery_ = nullptr;
    if (querying_) {
        // The running query holds the properties lock: its result goes when it returns.
        dropResultWhenDone_ = true;
        ClearBinding();
    } else if (DatabaseLayerStarted()) {
        const PropertiesLockHolder properties;
        DropResult();
    }
    model_->SetRows(0);
}

void LibraryDataGrid::UnlockAfterImport() {
    unLocked_ = true;
    AddColumns(0, 0);
}

void LibraryDataGrid::Event_Close() {
    ModLogging::LogInfoEvent(QStringLiteral("About to nil existing cursor on close"));
    if (querying_) {
        dropResultWhenDone_ = true;
        ClearBinding();
        return;
    }
    if (!DatabaseLayerStarted()) {
        ClearBinding();
        return;
    }
    const PropertiesLockHolder properties;
    DropResult();
}
