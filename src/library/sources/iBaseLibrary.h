#pragma once
// A library source: the iTunes library file, an iPod, a phone, or tracks dragged from iTunes.
// Its reader reads the whole source (ParseLibrary) and hands every track, playlist and
// playlist entry to a record the source's factories make; UpdateFromFile is the one way a
// source is imported into its song database. Sources are shared: every track record of a
// deck holds its source.
#include "core/FolderItem.h"
#include "library/TrackRows.h"
#include "library/sources/ImportOutcome.h"
#include "library/sources/iBasePlaylist.h"
#include "library/sources/iBasePlaylistTrack.h"
#include "library/sources/iBaseTrack.h"

#include <QString>
#include <cstdint>
#include <memory>

class iDatabase;

enum class LibrarySourceKind {
    // The iTunes library file.
    iTunesLibraryFile,
    // A mounted iPod.
    iPod,
    iPhone,
    // Tracks dragged from iTunes.
    DroppediTunesXML,
    Other,
};

// The callers of UpdateFromFile.
enum class ImportCaller : uint32_t {
    // The general preferences, confirmed with another iTunes library file.
    PreferencesNewLibraryFile = 1,
    StartUp = 2,
    MenuCheckForChanges = 3,
    MenuReimport = 4,
    iPodConnected = 5,
    iPhoneConnected = 6,
};

class iBaseLibrary {
public:
    explicit iBaseLibrary(LibrarySourceKind kind, QString name = {},
                          std::shared_ptr<TrackRows> database = {});
    virtual ~iBaseLibrary();

    LibrarySourceKind Kind() const { return kind_; }
    // An iPod or an iPhone.
    bool IsDeviceLibrary() const {
        return kind_ == LibrarySourceKind::iPod || kind_ == LibrarySourceKind::iPhone;
    }
    // The iTunes library file or tracks dragged from iTunes.
    bool IsiTunesLibrary() const {
        return kind_ == LibrarySourceKind::iTunesLibraryFile || kind_ == LibrarySourceKind::DroppediTunesXML;
    }

    // Whether a track of this source stored with this Location can be a file on this computer.
    // An iTunes library also lists Internet streams (an "http://" location) and tracks kept in
    // the cloud (none): neither is a file, and no song loader can open one. A device's
    // locations are its own and always can.
    bool LocationCanBeALocalFile(const QString& location) const {
        return !IsiTunesLibrary() || location.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive);
    }

    // A device library's name is the device's.
    QString Name;
    // The song database's tracks as a deck reads them; none while the source has no database.
    std::shared_ptr<TrackRows> myiDatabase;
    // The song database an import writes; sets myiDatabase to its tracks too.
    void SetSongDatabase(std::shared_ptr<iDatabase> database);
    const std::shared_ptr<iDatabase>& SongDatabase() const { return songDatabase_; }

    // The reason the last parse failed; a parse empties it as it starts.
    QString lastError;
    // The source's library file, for the sources read from a file; nil when none.
    FolderItem LibraryFile;

    // Reads the whole source: false, with the reason in lastError, when it could not.
    virtual bool ParseLibrary(bool skipTracks, bool stopAtPlaylists, bool skipMasterPlaylist);
    // Called by the import before it keeps the analysed values and the source empties its
    // tables: a source whose parse can run ahead of its records opens its input and starts
    // parsing here, so that the parse overlaps that work. Nothing is delivered before
    // ParseLibrary, which takes over what was read ahead, or drops it when asked for other
    // options. DropReadAhead closes the input when no parse follows.
    virtual void ReadAhead() {}
    virtual void DropReadAhead() {}
    // Looks for the source's file where it is normally kept and stores it in LibraryFile.
    virtual bool FindLibraryFile() { return false; }

    // What a reader calls on its source, in this order; after ReadAhead, LibraryOpen was called
    // already, before AboutToParseLibrary.
    virtual void AboutToParseLibrary() {}
    virtual void LibraryOpen() {}
    virtual void AboutToParseTracksData() {}
    virtual void FinishedParsingTracksData() {}
    virtual void AboutToParsePlaylistsData() {}
    virtual void FinishedSkippingMasterPlaylist() {}
    virtual void FinishedParsingPlaylistsData() {}
    virtual void LibraryClose() {}
    virtual void FinishedParsingLibrary() {}
    virtual bool LibraryEOF() { return false; }
    virtual bool LibraryExists() { return false; }

    // The records a reader fills, one per item; the base ones keep nothing.
    virtual std::unique_ptr<iBaseTrack> NewiTrackObject();
    virtual std::unique_ptr<iBasePlaylist> NewiPlaylistObject();
    virtual std::unique_ptr<iBasePlaylistTrack> NewiPlaylistTrackObject();

    // Seconds from 1904-01-01 00:00 UTC to an iTunes date ("2007-03-15T21:04:05Z"), whatever
    // the machine's time zone. Each field is its leading digits (none read as 0), taken from
    // fixed byte positions; fields past their range carry over (month 13 is next January).
    static double ParseiTunesDate(const QString& text);

    // Whether the source differs from what was imported last (the mark SetLastSuccessfulParse
    // stores). A source without its file or data counts as unchanged.
    virtual bool FileHasChangedSinceLastSuccessfulParse() { return false; }
    virtual void SetLastSuccessfulParse() {}
    virtual void SetLibraryPersistentID(const QString&) {}
    virtual QString GetLibraryPersistentID() { return QString(); }

    // The import driver: progress window, change test, the user's question, the browser's
    // lock, then the parse in one transaction of the song database, committed only when the
    // whole parse succeeded. A failure of any kind leaves the previous import as it was,
    // shows "Unable to parse Library file" with the reason, and returns; nothing is thrown.
    // A phone whose database has not been fetched yet (fetchPhoneDataFirst) only starts the
    // fetch; its completion calls again with false.
    ImportOutcome UpdateFromFile(ImportCaller whereFrom, bool fetchPhoneDataFirst = true);

    // The reader's position in its input (bytes), which the progress bar follows.
    virtual int64_t ReaderPosition() { return 0; }
    // What the import writers call after each record: the decks are served and the progress
    // bar follows the reader.
    void RecordWritten();
    // A record the song database's unique index refused (a repeated or missing ID): it is
    // skipped, and the import counts it.
    void CountRefusedRecord() { ++refusedRecords_; }

protected:
    // Starts fetching a phone's music database; the fetch's completion imports it.
    virtual void StartPhoneFetch(ImportCaller) {}

private:
    bool AsksBeforeImport() const;
    // The parse in one transaction: true when it was committed; else the reason.
    bool ImportInTransaction(QString& reason);

    std::shared_ptr<iDatabase> songDatabase_;
    LibrarySourceKind kind_;
    int64_t refusedRecords_ = 0;
    int64_t recordsWritten_ = 0;
};
