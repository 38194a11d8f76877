#pragma once
// The user's iTunes library file as a library source: imported into the song database
// "iTunes library" by UpdateFromFile, told apart from an unchanged file by the mark of the last
// successful import (the file's modification time in UTC to the nanosecond, and its size:
// independent of the locale, and a rewrite within the same second is a change).
#include "library/itunes/iTunesBaseLibrary.h"

class iTunesFileReadLibrary : public iTunesBaseLibrary {
public:
    iTunesFileReadLibrary();

    // The library file in the "iTunes" folder of the user's music folder ($XDG_MUSIC_DIR from
    // the environment, else from user-dirs.dirs): "iTunes Music Library.xml", which iTunes
    // wrote up to version 9, else "iTunes Library.xml", the name since; nil when there is no
    // music folder or neither file.
    static FolderItem StandardLibraryFile();
    // Where a search for a library file starts: the "iTunes" folder of the music folder, else
    // the music folder itself; empty when there is neither.
    static QString StandardLibraryFolder();
    // The last-parse mark of a file as it is now: "<modified, UTC, ISO 8601 with nanoseconds>
    // <size in bytes>"; empty when the file cannot be examined.
    static QString LastParseMark(const FolderItem& file);

    bool FindLibraryFile() override;
    // Sets the progress bar's maximum to the file's length (scaled down for files over 2 GiB).
    void AboutToParseLibrary() override;
    // The tables are emptied (the properties stay) only once the reader has found the file to
    // be a library, as the first of its records are about to come.
    void AboutToParseTracksData() override;
    void AboutToParsePlaylistsData() override;
    // Takes the file's mark, then opens it: a change from then on counts next time.
    void LibraryOpen() override;
    // The base parse; after a whole one (every option off), a library without a master
    // playlist gets one of all its tracks (WholeLibraryPlaylist).
    bool ParseLibrary(bool skipTracks, bool stopAtPlaylists, bool skipMasterPlaylist) override;
    std::unique_ptr<iBaseTrack> NewiTrackObject() override;
    std::unique_ptr<iBasePlaylist> NewiPlaylistObject() override;
    std::unique_ptr<iBasePlaylistTrack> NewiPlaylistTrackObject() override;
    int64_t ReaderPosition() override;

    // True when the file exists and its mark differs from the last import's (or there was none).
    bool FileHasChangedSinceLastSuccessfulParse() override;
    // Stores the mark taken as the file was opened: a change during the import counts next time.
    void SetLastSuccessfulParse() override;
    // The library's identity, kept in the preferences.
    void SetLibraryPersistentID(const QString& id) override;
    QString GetLibraryPersistentID() override;

private:
    void EmptyTablesOnce();

    QString markAtParse_;
    bool tablesEmptied_ = false;
    // Progress positions are bytes shifted right by this much, to fit the bar's int.
    int progressShift_ = 0;
};
