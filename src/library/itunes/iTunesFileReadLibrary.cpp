/*
 * Finds the user's library file, imports it into the song database and remembers which state of
 * the file was imported. Opening the file records its mark, the base class then drives the parse,
 * and the hooks here size the progress bar, empty the tables and make the objects that receive
 * each record. SetLastSuccessfulParse stores the recorded mark, so it belongs after a parse that
 * succeeded; FileHasChangedSinceLastSuccessfulParse compares it with the file as it is now. Making
 * records needs a song database, although the parse itself tolerates having none when it ends.
 */
#include "library/itunes/iTunesFileReadLibrary.h"

#include "core/AppProgressWindow.h"
#include "core/CleverProgressBar.h"
#include "library/database/iDatabase.h"
#include "library/itunes/WholeLibraryPlaylist.h"
#include "library/sources/iBaseFileReadPlaylist.h"
#include "library/sources/iBaseFileReadPlaylistTrack.h"
#include "library/sources/iBaseFileReadTrack.h"
#include "prefs/ModPrefs.h"
#include "texts/ModLocalisation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <limits>
#include <sys/stat.h>
#include <utility>

iTunesFileReadLibrary::iTunesFileReadLibrary() : iTunesBaseLibrary(LibrarySourceKind::iTunesLibraryFile) {}

namespace {

// The user's music folder: an absolute XDG_MUSIC_DIR in the environment first (a session or a
// script that sets it means it), then what user-dirs.dirs says, then ~/Music.
QString MusicFolder() {
    const QString fromEnvironment = qEnvironmentVariable("XDG_MUSIC_DIR");
    // An unset, empty or relative value fails this test and falls through to the standard
    // location.
    if (QDir::isAbsolutePath(fromEnvironment))
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

} // namespace

FolderItem iTunesFileReadLibrary::StandardLibraryFile() {
    const QString music = MusicFolder();
    if (music.isEmpty())
        return FolderItem();
    // The name looked for first keeps its precedence; iTunes 10 and later write the second.
    for (const char* name : {"iTunes Music Library.xml", "iTunes Library.xml"}) {
        const QString path = music + QStringLiteral("/iTunes/") + QLatin1String(name);
        if (QFileInfo(path).isFile())
            return FolderItem(path);
    }
    return FolderItem();
}

QString iTunesFileReadLibrary::StandardLibraryFolder() {
    const QString music = MusicFolder();
    if (music.isEmpty())
        return QString();
    // Unlike the search for the file, this settles for any folder that exists, as it only gives a
    // starting point.
    const QString iTunes = music + QStringLiteral("/iTunes");
    if (QFileInfo(iTunes).isDir())
        return iTunes;
    return QFileInfo(music).isDir() ? music : QString();
}

// Marks are compared as whole strings, so a change to this format makes every stored mark differ
// and each library count as changed once.
QString iTunesFileReadLibrary::LastParseMark(const FolderItem& file) {
    struct stat info {};
    if (file.IsNil() || ::stat(QFile::encodeName(file.AbsolutePath()).constData(), &info) != 0)
        return QString();
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec, Qt::UTC);
    // The nanoseconds are padded to nine digits: 5,000,000 ns and a size of 2048 bytes end the
    // mark with ".005000000Z 2048". Without the padding, different times could look alike.
    return modified.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral(".%1Z %2").arg(info.st_mtim.tv_nsec, 9, 10, QLatin1Char('0')).arg(info.st_size);
}

bool iTunesFileReadLibrary::FindLibraryFile() {
    const FolderItem found = StandardLibraryFile();
    if (found.IsNil())
        return false;
    LibraryFile = found;
    return true;
}

void iTunesFileReadLibrary::AboutToParseLibrary() {
    // Reset for each parse, because the same object may import more than once.
    tablesEmptied_ = false;
    const int64_t length = QFileInfo(LibraryFile.AbsolutePath()).size();
    progressShift_ = 0;
    // Finds the smallest shift that makes the length fit an int. For 5 GiB, 5368709120 >> 1 is
    // 2684354560, still above 2147483647, and >> 2 is 1342177280, so the shift is 2.
    while ((length >> progressShift_) > std::numeric_limits<int>::max())
        ++progressShift_;
    CleverProgressBar* bar = AppProgressWindow::Instance()->ActionProgressBar();
    bar->SetMaximum(int(length >> progressShift_));
    bar->SetValue(0);
    AppProgressWindow::Instance()->Refresh();
}

void iTunesFileReadLibrary::AboutToParseTracksData() {
    EmptyTablesOnce();
}

// Empties the tables when no tracks hook came first; after one it does nothing, so the tracks just
// imported survive.
void iTunesFileReadLibrary::AboutToParsePlaylistsData() {
    EmptyTablesOnce();
}

void iTunesFileReadLibrary::EmptyTablesOnce() {
    // The flag is set before the tables are emptied, and the exchange returns its old value, so
    // only the first call of a parse gets through.
    if (!std::exchange(tablesEmptied_, true))
        SongDatabase()->EmptyForImport();
}

void iTunesFileReadLibrary::LibraryOpen() {
    // ReadAhead opens the input through here too, so the mark belongs to the opening whose bytes
    // are parsed, even when the parse follows much later.
    markAtParse_ = LastParseMark(LibraryFile);
    iTunesBaseLibrary::LibraryOpen();
}

bool iTunesFileReadLibrary::ParseLibrary(bool skipTracks, bool stopAtPlaylists, bool skipMasterPlaylist) {
    if (!iTunesBaseLibrary::ParseLibrary(skipTracks, stopAtPlaylists, skipMasterPlaylist))
        return false;
    // A parse that skipped something may have left out the master playlist or the tracks on
    // purpose, so its absence then proves nothing about the file.
    if (SongDatabase() && !skipTracks && !stopAtPlaylists && !skipMasterPlaylist)
        WholeLibraryPlaylist::AddWhenMissing(*SongDatabase(),
                                             ModLocalisation::Text_iTunesSourceName_Library());
    return true;
}

// The new track is bound to this source and to the database's track table. SongDatabase() is
// dereferenced unchecked here and in the playlist version, so it must be set before records
// arrive.
std::unique_ptr<iBaseTrack> iTunesFileReadLibrary::NewiTrackObject() {
    return std::make_unique<iBaseFileReadTrack>(*this, *SongDatabase()->TracksTable);
}

std::unique_ptr<iBasePlaylist> iTunesFileReadLibrary::NewiPlaylistObject() {
    return std::make_unique<iBaseFileReadPlaylist>(*this, *SongDatabase()->PlaylistsTable,
                                                   *SongDatabase()->PlaylistTracksTable);
}

std::unique_ptr<iBasePlaylistTrack> iTunesFileReadLibrary::NewiPlaylistTrackObject() {
    return std::make_unique<iBaseFileReadPlaylistTrack>(*this);
}

int64_t iTunesFileReadLibrary::ReaderPosition() {
    // Uses the shift chosen in AboutToParseLibrary, so positions and the bar's maximum stay on one
    // scale: at shift 2, byte 4096 is reported as 1024.
    return iTunesBaseLibrary::ReaderPosition() >> progressShift_;
}

bool iTunesFileReadLibrary::FileHasChangedSinceLastSuccessfulParse() {
    // Without a database the stored mark is empty, which differs from the mark of any file that
    // can be examined, so such a file counts as changed.
    const QString mark = SongDatabase() ? SongDatabase()->GetLibraryFileLastSuccessfulParse() : QString();
    if (LibraryFile.IsNil() || !QFileInfo(LibraryFile.AbsolutePath()).isFile())
        return false;
    return LastParseMark(LibraryFile) != mark;
}

// Stores the mark from the opening, not a fresh one. A fresh mark would hide an edit made while
// the import was running.
void iTunesFileReadLibrary::SetLastSuccessfulParse() {
    SongDatabase()->SetLibraryFileLastSuccessfulParse(markAtParse_);
}

void iTunesFileReadLibrary::SetLibraryPersistentID(const QString& id) {
    ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID = id;
}

QString iTunesFileReadLibrary::GetLibraryPersistentID() {
    return ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID;
}
