/*
 * Owns the song database and the iTunes library reader built on it, and forwards calls to them.
 * CreateLibrary sets both and CloseDatabase drops both; in between, the other methods pass their
 * work on. Without a library they do nothing or return false, an empty value or null, so callers
 * may use them before creation or after closing.
 */
#include "library/itunes/ModiTunes.h"

#include "library/database/ModDatabase.h"
#include "library/database/iDatabase.h"
#include "library/itunes/iTunesFileReadLibrary.h"

ModiTunes::ModiTunes() = default;

ModiTunes::~ModiTunes() = default;

bool ModiTunes::CreateLibrary() {
    // Closing first means that a failed open below leaves no old library behind.
    CloseDatabase();
    bool created = false;
    std::shared_ptr<iDatabase> database;
    if (!ModDatabase::TryAndOpeniDatabase(QStringLiteral("iTunes library"), database, created))
        return false;
    database_ = std::move(database);
    myiTunesLibrary_ = std::make_shared<iTunesFileReadLibrary>();
    myiTunesLibrary_->SetSongDatabase(database_);
    return true;
}

bool ModiTunes::FindLibraryFile() {
    return myiTunesLibrary_ && myiTunesLibrary_->FindLibraryFile();
}

FolderItem ModiTunes::LibraryFile() const {
    return myiTunesLibrary_ ? myiTunesLibrary_->LibraryFile : FolderItem();
}

void ModiTunes::SetLibraryFile(const FolderItem& file) {
    if (myiTunesLibrary_)
        myiTunesLibrary_->LibraryFile = file;
}

QString ModiTunes::GetLibraryFileLastSuccessfulParse() const {
    return database_ ? database_->GetLibraryFileLastSuccessfulParse() : QString();
}

void ModiTunes::UpdateFromFile(uint32_t whereFrom) {
    if (myiTunesLibrary_)
        myiTunesLibrary_->UpdateFromFile(static_cast<ImportCaller>(whereFrom));
}

// May be called repeatedly. Whoever still holds the pointer from Source keeps the reader alive,
// but its database is closed.
void ModiTunes::CloseDatabase() {
    if (database_ && database_->IsOpen())
        database_->Close();
    database_.reset();
    myiTunesLibrary_.reset();
}

std::shared_ptr<iBaseLibrary> ModiTunes::Source() const {
    return myiTunesLibrary_;
}

QString ModiTunes::DisplayPath(const FolderItem& item) {
    return item.AbsolutePath();
}

int ModiTunes::GetiTunesPlaylistDisplayType(int playlistType) {
    if (playlistType >= 0 && playlistType <= 6)
        return 0;
    return playlistType == 9 ? 1 : 2;
}
