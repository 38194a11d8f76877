/*
 * Opens the song database and wraps it in a source, with no import behind it. CreateLibrary must
 * succeed before Source and the last-parse text give anything, and CloseDatabase empties both
 * again.
 */
#include "library/iTunesLibraryStandIn.h"

#include "library/database/ModDatabase.h"
#include "library/sources/iBaseLibrary.h"

#include <QFileInfo>
#include <QStandardPaths>

bool iTunesLibraryStandIn::CreateLibrary() {
    libraryFile_ = FolderItem();
    CloseDatabase();
    bool created = false;
    std::shared_ptr<iDatabase> database;
    // The old database is already closed here, so a failure leaves the source null.
    if (!ModDatabase::TryAndOpeniDatabase(QStringLiteral("iTunes library"), database, created))
        return false;
    database_ = std::move(database);
    source_ = std::make_shared<iBaseLibrary>(LibrarySourceKind::iTunesLibraryFile);
    source_->SetSongDatabase(database_);
    return true;
}

QString iTunesLibraryStandIn::GetLibraryFileLastSuccessfulParse() const {
    return database_ ? database_->GetLibraryFileLastSuccessfulParse() : QString();
}

void iTunesLibraryStandIn::CloseDatabase() {
    if (database_ && database_->IsOpen())
        database_->Close();
    database_.reset();
    source_.reset();
}

bool iTunesLibraryStandIn::FindLibraryFile() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::MusicLocation) +
                         QStringLiteral("/iTunes/iTunes Music Library.xml");
    // A folder of that name does not count, and a failed search keeps the file set earlier.
    if (!QFileInfo(path).isFile())
        return false;
    libraryFile_ = FolderItem(path);
    return true;
}
