/*
 * Builds, binds, empties and indexes the library's four tables, and keeps named properties in one
 * of them. The table wrappers are the shared state: creation and binding fill them, and the links
 * and properties use them. New files go through CreateTablesAndLinks, existing ones through
 * BindTables. For an import, EmptyForImport comes before the records and BuildLookupIndexes after
 * them. Emptying and property access hold the kernel lock while they work.
 */
#include "library/database/iDatabase.h"

#include "core/Exceptions.h"
#include "core/ModLogging.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/ModV4CC.h"

namespace {

// The name is bound to the question mark, so quotes in it need no escaping.
const QString kPropertyQuery =
    QStringLiteral("SELECT PropertyValue FROM PropertiesList WHERE PropertyName = ?");

void Report(const QString& text) {
    ModLogging::LogInfoEvent(text);
}

NSID NameOf(const char* name) {
    return ModV4CC::NSStr(QLatin1String(name));
}

// The indexes that only speed up look-ups, as the tables are made with them: the deck and a
// drop find tracks by persistent ID, compared byte for byte; the engine indexes a pointer
// field by value.
struct LookupIndex {
    // Must equal the name inside `definition`: EmptyForImport drops by this one,
    // BuildLookupIndexes creates by the other.
    const char* name;
    // The text after CREATE INDEX, so that it can also follow IF NOT EXISTS.
    const char* definition;
};
// CreateTracksTable uses entry 0 by position, so the Tracks index must stay first. SQLite can use
// that index only for comparisons that are BINARY too.
constexpr LookupIndex kLookupIndexes[] = {
    {"Tracks_PersistentID", "Tracks_PersistentID ON Tracks (PersistentID COLLATE BINARY)"},
    {"PlaylistTracks_PlaylistUniqueIDPtr",
     "\"PlaylistTracks_PlaylistUniqueIDPtr\" ON \"PlaylistTracks\" (\"PlaylistUniqueIDPtr\")"},
    {"PlaylistTracks_TrackUniqueIDPtr",
     "\"PlaylistTracks_TrackUniqueIDPtr\" ON \"PlaylistTracks\" (\"TrackUniqueIDPtr\")"},
};

// A new table of the database in `property`, then its columns: a failure part-way leaves the
// wrapper with the columns made so far.
template <class Table>
void Make(VDatabase& database, const char* name, std::unique_ptr<Table>& property) {
    property = std::make_unique<Table>(database.CreateTable(NameOf(name)));
    property->CreateFields();
}

// The file's table bound with its columns; a missing table or column gives nil fields.
template <class Table>
std::unique_ptr<Table> Existing(VDatabase& database, const char* name) {
    auto table = std::make_unique<Table>(database.TableForName(NameOf(name)));
    table->CacheFields();
    return table;
}

} // namespace

// Tables come before links, because a link needs the key and pointer fields of two existing
// tables.
void iDatabase::CreateTablesAndLinks() {
    CreateTracksTable();
    CreatePlaylistsTable();
    CreatePlaylistTracksTable();
    CreatePropertiesListTable();
    CreateTracksPointer();
    CreatePlaylistsPointer();
    // Primary strength: case and accents ignored; numeric: "Track 9" before "Track 10".
    SetCollationAttribute(5, 0);
    SetCollationAttribute(7, 17);
    // Comes last, so a step that throws leaves this version unwritten.
    SetSchemaVersion(kSchemaVersion);
}

void iDatabase::CreateTracksTable() {
    Make(*this, "Tracks", TracksTable);
    SQLExecute(ModV4CC::NSStr(QStringLiteral("CREATE INDEX ") + QLatin1String(kLookupIndexes[0].definition)));
}

void iDatabase::CreatePlaylistsTable() {
    Make(*this, "Playlists", PlaylistsTable);
}

void iDatabase::CreatePlaylistTracksTable() {
    Make(*this, "PlaylistTracks", PlaylistTracksTable);
}

void iDatabase::CreatePropertiesListTable() {
    Make(*this, "PropertiesList", PropertiesListTable);
}

// The two 1s are the delete and update rules; the closing 0 means not temporary, so the link is
// recorded in the file.
void iDatabase::CreateLink(const QString& name, const VField& keyField, const VField& pointerField) {
    CreateForeignKeyLink(ModV4CC::NSStr(name), &keyField, &pointerField, 1, 1, 0);
}

// Checked first because the wrappers are dereferenced below; a null one raises instead of
// crashing.
void iDatabase::CreateTracksPointer() {
    if (!TracksTable || !PlaylistTracksTable)
        throw NilObjectException(QStringLiteral("The tracks link was asked for before its tables"));
    CreateLink(QStringLiteral("PT_TrackUniqueIDLink"), TracksTable->UniqueID(),
               PlaylistTracksTable->TrackUniqueIDPtr());
}

void iDatabase::CreatePlaylistsPointer() {
    if (!PlaylistsTable || !PlaylistTracksTable)
        throw NilObjectException(QStringLiteral("The playlists link was asked for before its tables"));
    CreateLink(QStringLiteral("PT_PlaylistUniqueIDLink"), PlaylistsTable->UniqueID(),
               PlaylistTracksTable->PlaylistUniqueIDPtr());
}

// All four wrappers are replaced before the first check. After a false they are still set, perhaps
// with nil tables or fields, so the answer must be tested before they are used.
bool iDatabase::BindTables() {
    TracksTable = Existing<VTracksTable>(*this, "Tracks");
    PlaylistsTable = Existing<VPlaylistsTable>(*this, "Playlists");
    PlaylistTracksTable = Existing<VPlaylistTracksTable>(*this, "PlaylistTracks");
    PropertiesListTable = Existing<VPropertiesListTable>(*this, "PropertiesList");
    for (const LibraryTable* table :
         {static_cast<LibraryTable*>(TracksTable.get()), static_cast<LibraryTable*>(PlaylistsTable.get()),
          static_cast<LibraryTable*>(PlaylistTracksTable.get()),
          static_cast<LibraryTable*>(PropertiesListTable.get())}) {
        if (table->IsNil() || !table->HasEveryColumn())
            return false;
    }
    return true;
}

// Drops and remakes three tables rather than deleting rows. PropertiesList is left alone, so
// stored properties survive.
void iDatabase::DeleteAllRecords() {
    Report(QStringLiteral("About to DeleteAllRecords"));
    const KernelLockHolder lock;
    ModV4CC::V4CC_RefreshPool();
    // Inside a caller's transaction nothing is committed here and the caller must do it. A failure
    // sends Rollback in either case, so that caller's earlier writes are not kept either.
    const bool ownTransaction = !IsInTransaction();
    if (ownTransaction)
        BeginTransaction();
    try {
        // Released before the drops, since fields of a dropped table raise on use.
        PlaylistTracksTable.reset();
        TracksTable.reset();
        PlaylistsTable.reset();
        for (const char* table : {"PlaylistTracks", "Tracks", "Playlists"}) {
            SQLExecute(ModV4CC::NSStr(QStringLiteral("DROP TABLE ") + QLatin1String(table)));
            Report(QStringLiteral("Dropped ") + QLatin1String(table));
        }
        // Make puts the new wrappers into the properties just reset, and the persistent ID index
        // is created again along with Tracks.
        CreateTracksTable();
        CreatePlaylistsTable();
        CreatePlaylistTracksTable();
        Report(QStringLiteral("Created new tables"));
        if (ownTransaction)
            Flush();
    } catch (...) {
        // Every table is back as it was before the drops; the wrappers follow them.
        Rollback();
        // By now the wrappers are null or belong to tables the rollback has undone, so they are
        // bound anew by name.
        TracksTable = Existing<VTracksTable>(*this, "Tracks");
        PlaylistsTable = Existing<VPlaylistsTable>(*this, "Playlists");
        PlaylistTracksTable = Existing<VPlaylistTracksTable>(*this, "PlaylistTracks");
        // Passes on the original exception, so the caller learns that nothing was emptied.
        throw;
    }
}

// Without the indexes, added records need no index upkeep for them. The lock is released between
// the two steps, as DeleteAllRecords holds its own. Call BuildLookupIndexes once the records are
// in.
void iDatabase::EmptyForImport() {
    DeleteAllRecords();
    const KernelLockHolder lock;
    for (const LookupIndex& index : kLookupIndexes)
        SQLExecute(ModV4CC::NSStr(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(index.name)));
}

// Indexes that already exist are skipped, so it can be called again, or after an import that
// stopped before its end.
void iDatabase::BuildLookupIndexes() {
    const KernelLockHolder lock;
    for (const LookupIndex& index : kLookupIndexes)
        SQLExecute(
            ModV4CC::NSStr(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + QLatin1String(index.definition)));
}

// A nil table and an unknown name both answer a null QString; only the log tells them apart.
QString iDatabase::GetProperty(const QString& name) {
    const KernelLockHolder lock;
    if (!PropertiesListTable || PropertiesListTable->IsNil()) {
        Report(QStringLiteral("GetProperty says properties table is nil"));
        return QString();
    }
    Report(QStringLiteral("iDatabase.GetProperty has fullSQLText of ") + kPropertyQuery);
    const auto cursor = SQLSelect(ModV4CC::NSStr(kPropertyQuery), 2, 1, 1, {name});
    // The first use of the cursor, so the select runs here.
    const int32_t count = cursor->IsNil() ? 0 : cursor->RecordCount();
    Report(QStringLiteral("iDatabase.GetProperty has done SQLSelect with RecordCount of %1").arg(count));
    if (count <= 0) {
        Report(QStringLiteral("iDatabase.GetProperty couldn't get existing property of ") + name);
        return QString();
    }
    // No move is sent before the read: it relies on the cursor standing on its first record.
    const QString value = cursor->GetVarCharField(QStringLiteral("PropertyValue"))->ValueAsString();
    Report(QStringLiteral("iDatabase.GetProperty got existing property of ") + name +
           QStringLiteral(", with value of ") + value);
    return value;
}

// Updates the property if the select finds it, otherwise inserts it. False means only that the
// table is missing; a failing statement raises.
bool iDatabase::SetProperty(const QString& name, const QString& value) {
    const KernelLockHolder lock;
    if (!PropertiesListTable || PropertiesListTable->IsNil()) {
        Report(QStringLiteral("SetProperty says properties table is nil"));
        return false;
    }
    Report(QStringLiteral("iDatabase.SetProperty has fullSQLText of ") + kPropertyQuery);
    const auto cursor = SQLSelect(ModV4CC::NSStr(kPropertyQuery), 2, 1, 1, {name});
    const int32_t count = cursor->IsNil() ? 0 : cursor->RecordCount();
    Report(QStringLiteral("iDatabase.SetProperty has done SQLSelect with RecordCount of %1").arg(count));
    if (count > 0) {
        const auto stored = cursor->GetVarCharField(QStringLiteral("PropertyValue"));
        Report(QStringLiteral("iDatabase.SetProperty got existing property of ") + name +
               QStringLiteral(", with value of ") + stored->ValueAsString() +
               QStringLiteral(", so we can update"));
        // Changes the cursor's buffer only; without the UpdateRecord after it the old value would
        // stay in the file.
        stored->SetValue(ModV4CC::NSStr(value));
        cursor->UpdateRecord();
    } else {
        Report(QStringLiteral("iDatabase.SetProperty couldn't get existing property of ") + name +
               QStringLiteral(", so we can insert"));
        // Clears what an earlier record left in the buffer, so the new one holds just the two
        // texts set next.
        PropertiesListTable->SetBlank(1);
        PropertiesListTable->PropertyName().SetValue(ModV4CC::NSStr(name));
        PropertiesListTable->PropertyValue().SetValue(ModV4CC::NSStr(value));
        PropertiesListTable->AddRecord();
    }
    return true;
}

QString iDatabase::GetLibraryFileLastSuccessfulParse() {
    return GetProperty(QStringLiteral("LibraryFileLastSuccessfulParse"));
}

// The name must match the getter's letter for letter, or the value would be stored under a
// property that is never read back.
bool iDatabase::SetLibraryFileLastSuccessfulParse(const QString& value) {
    return SetProperty(QStringLiteral("LibraryFileLastSuccessfulParse"), value);
}

QString iDatabase::GetLibraryPersistentID() {
    return GetProperty(QStringLiteral("LibraryPersistentID"));
}

bool iDatabase::SetLibraryPersistentID(const QString& value) {
    return SetProperty(QStringLiteral("LibraryPersistentID"), value);
}
