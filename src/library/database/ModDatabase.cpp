/*
 * Opens a song database by plain file name, or makes it anew when the file is missing or is no
 * database of the expected schema. Open sorts the outcome into one of the Found values, and
 * TryAndOpeniDatabase acts on it: a replaceable file is set aside before CreateiDatabase writes a
 * new one at the same path. The kernel lock is held from before the folder lookup until the
 * return, so an error box asked for on the way waits until the lock is given back.
 */
#include "library/database/ModDatabase.h"

#include "core/Exceptions.h"
#include "core/ModLogging.h"
#include "core/SystemConsole.h"
#include "core/time/Clock.h"
#include "library/database/DatabaseFileAside.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/NSException.h"
#include "prefs/ModPrefs.h"
#include "texts/ModLocalisation.h"

#include <QFile>
#include <QFileInfo>

namespace ModDatabase {

namespace {

// Counted in UTF-8 bytes, not characters: 100 letters "é" take 200 bytes and pass, 101 take 202
// and are refused.
constexpr int kMaximumNameBytes = 200;

// The engine's failures that say the file is no song database of ours: replaced. Any other
// failure (busy, locked, permission, I/O, full disk) may pass, so the file is kept.
const char* const kReplaceableFailures[] = {"SQLITE_NOTADB", "SQLITE_CORRUPT", "QNDL_FOREIGN_DATABASE"};

// Missing and Replaceable both lead to a new database, but Replaceable first needs the old file
// moved away. Unusable ends the attempt and leaves the file where it is.
enum class Found { Opened, Missing, Replaceable, Unusable };

// The reason is text for the console; it stays empty for Opened and Missing.
struct Opening {
    Found found;
    QString reason;
};

void Report(const QString& text) {
    ModLogging::LogInfoEvent(text);
}

// Empty when the failure carries no exception object. No entry of the list matches that, so such a
// failure keeps the file.
QString NameOf(const CocoaException& failure) {
    return failure.ExceptionObject() ? NSException(failure.ExceptionObject()->ObjCRef).Name() : QString();
}

// The whole name must match: SQLITE_CORRUPT gives true, SQLITE_BUSY gives false. A name that is
// not listed keeps the file, so add one only if it proves the content is not ours.
bool IsReplaceable(const CocoaException& failure) {
    const QString name = NameOf(failure);
    for (const char* replaceable : kReplaceableFailures) {
        if (name == QLatin1String(replaceable))
            return true;
    }
    return false;
}

// An empty file with no log beside it holding pages: what a creation cut short (a crash, a
// full disk) leaves. It holds nothing of anyone's, so it is no other program's database.
bool IsDatabaseNeverMade(const QString& path) {
    const QFileInfo file(path);
    const QFileInfo log(path + QStringLiteral("-wal"));
    return file.isFile() && file.size() == 0 && (!log.exists() || (log.isFile() && log.size() == 0));
}

// The empty suffix stands for the database itself: for "lib" this removes "lib", "lib-wal" and
// "lib-shm". Results are ignored, so a companion that does not exist is no matter. Call it only
// for a file that holds nothing worth keeping.
void RemoveNewFile(const QString& path) {
    for (const char* companion : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(companion));
}

// Opens the file at `path` into `database`, tests it and binds its tables.
Opening Open(iDatabase& database, const QString& path) {
    if (IsDatabaseNeverMade(path)) {
        SystemConsole::WriteLine(
            QStringLiteral("The library database %1 is an empty file left by a creation cut short: made anew")
                .arg(path));
        RemoveNewFile(path);
    }
    // Also reached after the removal above, so an empty leftover is then handled like a first
    // start.
    if (!QFileInfo::exists(path))
        return {Found::Missing, QString()};
    // Raised before the try block, so an engine that is not running leaves this function as an
    // exception and is not taken for a failure of the file.
    if (!ModV4CC::V4CC_ValentinaInstance)
        throw NilObjectException(QStringLiteral("The database engine has not started"));
    try {
        // The version is read through the engine before the file is opened into `database`, so a
        // file of another schema is turned down without opening or binding it there.
        const int64_t version = ModV4CC::V4CC_ValentinaInstance->SchemaVersion(ModV4CC::NSStr(path));
        if (version != iDatabase::kSchemaVersion)
            return {Found::Replaceable, QStringLiteral("schema version %1").arg(version)};
        Report(QStringLiteral("Schema version is %1").arg(version));
        database.Open(ModV4CC::NSStr(path));
        Report(QStringLiteral("Called outDatabase.open"));
        Report(QStringLiteral("Database was opened successfully"));
        if (!database.BindTables())
            return {Found::Replaceable, QStringLiteral("a table or column is missing")};
        // Prepared only: their cursors are dropped before they run, so no start sorts the library.
        const struct {
            const char* sql;
            const char* report;
        } trials[] = {
            {"SELECT * FROM Playlists ORDER BY PlaylistTypeID, PlaylistName",
             "Successfully done a select from Playlists"},
            {"SELECT * FROM PlaylistTracks", "Successfully done a select from PlaylistTracks"},
            {"SELECT * FROM Tracks ORDER BY Title, ArtistNoThe, Album, TrackNumber",
             "Successfully done a select from Tracks"},
        };
        // A CocoaException from a trial is sorted by the catch below like one from the opening
        // itself, so Opened also means that the three statements went through.
        for (const auto& trial : trials) {
            database.SQLSelect(ModV4CC::NSStr(QLatin1String(trial.sql)), 2, 1, 2);
            Report(QLatin1String(trial.report));
        }
        return {Found::Opened, QString()};
    } catch (const CocoaException& failure) {
        return {IsReplaceable(failure) ? Found::Replaceable : Found::Unusable, ModV4CC::Describe(failure)};
    }
}

// Makes a new database at `path`, where nothing is. A creation that fails part-way leaves no
// file behind: the file was new and held nothing.
bool CreateiDatabase(const QString& path, std::shared_ptr<iDatabase>& outDatabase, bool& created) {
    // Becomes true once Create has returned. Only then does the catch below close the database and
    // delete its files.
    bool made = false;
    try {
        Report(QStringLiteral("In CreateiDatabase"));
        Report(QStringLiteral("ShellPath is ") + path);
        outDatabase = std::make_shared<iDatabase>();
        outDatabase->Create(ModV4CC::NSStr(path), 1, 32768);
        made = true;
        Report(QStringLiteral("Called create"));
        if (outDatabase->IsNil()) {
            ModV4CC::ErrorMessageBoxAfterUnlock(ModLocalisation::Text_UnableToCreateLibrary());
            return false;
        }
        // One transaction: the schema is in the file whole or not at all.
        outDatabase->BeginTransaction();
        outDatabase->CreateTablesAndLinks();
        outDatabase->Flush();
        // Set after the flush, so the caller never sees `created` true for a schema that failed
        // part-way.
        created = true;
        return true;
    } catch (const std::exception& failure) {
        Report(dynamic_cast<const CocoaException*>(&failure)
                   ? QStringLiteral("CocoaException in CreateiDatabase")
                   : QStringLiteral("RuntimeException in CreateiDatabase"));
        SystemConsole::WriteLine(QStringLiteral("The library database %1 could not be created: %2")
                                     .arg(path, ModV4CC::Describe(failure)));
        if (made) {
            try {
                outDatabase->Close();
            } catch (const std::exception&) {
                // Closing a database that failed to take its schema: the file goes anyway.
            }
            RemoveNewFile(path);
        }
        ModV4CC::ErrorMessageBoxAfterUnlock(ModLocalisation::Text_UnableToCreateLibrary());
        return false;
    }
}

// A failure to close is swallowed so that the caller still gets to report the file or set it
// aside.
void CloseIfOpen(iDatabase& database) {
    try {
        if (database.IsOpen())
            database.Close();
    } catch (const std::exception&) {
        // The database object goes with the caller's next attempt.
    }
}

} // namespace

bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
           name.toUtf8().size() <= kMaximumNameBytes;
}

bool TryAndOpeniDatabase(const QString& name, std::shared_ptr<iDatabase>& outDatabase, bool& created) {
    created = false;
    // Checked before the name is joined to the folder: a "/" or ".." could otherwise lead to a
    // file outside it.
    if (!IsPlainFileName(name)) {
        SystemConsole::WriteLine(QStringLiteral("A library database was asked for under a name that is not a "
                                                "plain file name: \"%1\"")
                                     .arg(name));
        return false;
    }
    const KernelLockHolder lock;
    // From here on the caller's former database object is let go, even when the call then fails.
    // After false, go by the return value and not by whether the pointer is set.
    outDatabase = std::make_shared<iDatabase>();
    const FolderItem folder = ModPrefs::GetQuendalApplicationSupportFolder();
    if (folder.IsNil())
        return false;
    const QString path = folder.TrueChild(name).AbsolutePath();
    const Opening opening = Open(*outDatabase, path);
    switch (opening.found) {
    case Found::Opened:
        return true;
    case Found::Unusable:
        CloseIfOpen(*outDatabase);
        SystemConsole::WriteLine(
            QStringLiteral("The library database %1 could not be opened: %2").arg(path, opening.reason));
        ModV4CC::ErrorMessageBoxAfterUnlock(ModLocalisation::Text_UnableToOpenLibrary());
        return false;
    case Found::Replaceable:
        // Closed before the file is moved, so that this object no longer has it open under its old
        // name.
        CloseIfOpen(*outDatabase);
        Report(QStringLiteral("Exception when trying to open database in TryAndOpenDatabase"));
        // An empty answer means the old file is still in place. Stopping here keeps the creation
        // from running over it.
        if (DatabaseFileAside::SetAside(path, Clock::Current().WallClock()).isEmpty()) {
            SystemConsole::WriteLine(QStringLiteral("The library database %1 (%2) could not be set aside")
                                         .arg(path, opening.reason));
            ModV4CC::ErrorMessageBoxAfterUnlock(ModLocalisation::Text_UnableToOpenLibrary());
            return false;
        }
        SystemConsole::WriteLine(QStringLiteral("The library database %1 was set aside and made anew: %2")
                                     .arg(path, opening.reason));
        break;
    case Found::Missing:
        break;
    }
    // Reached for a missing file and for one just set aside; in both cases the path is expected to
    // be free.
    Report(QStringLiteral("No lib file exists (or schema version is old) - create one"));
    if (CreateiDatabase(path, outDatabase, created)) {
        Report(QStringLiteral("CreateiDatabase succeeded"));
        return true;
    }
    Report(QStringLiteral("CreateiDatabase failed"));
    ModV4CC::ErrorMessageBoxAfterUnlock(ModLocalisation::Text_UnableToOpenLibrary());
    return false;
}

} // namespace ModDatabase
