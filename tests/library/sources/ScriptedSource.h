#pragma once
// A library source whose reader hands over tracks and playlists from a script in memory,
// through the import's record writers, into a real song database; a browser that records
// what the import asks of it; and a started database layer around them.
#include "core/AppProgressWindow.h"
#include "core/SystemConsole.h"
#include "library/database/LibraryFixtures.h"
#include "library/database/iDatabase.h"
#include "library/sources/iBaseFileReadPlaylist.h"
#include "library/sources/iBaseFileReadPlaylistTrack.h"
#include "library/sources/iBaseFileReadTrack.h"
#include "library/sources/iBaseLibrary.h"
#include "prefs/ModPrefs.h"
#include "roles/library/LibraryBrowser.h"
#include "subsystems/Subsystems.h"
#include "support/qt/CountingEnvironment.h"

#include <QApplication>
#include <functional>
#include <vector>

namespace sourcestest {

using TrackScript = std::function<void(iBaseTrack&)>;
using PlaylistScript = std::function<void(iBasePlaylist&)>;

struct ScriptedPlaylist {
    PlaylistScript values;
    std::vector<int32_t> entries;
    // False: the reader never reaches the playlist's own data end (no item list).
    bool reachesEntries = true;
};

class ScriptedSource : public iBaseLibrary {
    class HookedTrack : public iBaseFileReadTrack {
    public:
        HookedTrack(ScriptedSource& source, VTracksTable& table)
            : iBaseFileReadTrack(source, table), source_(source) {}
        void FinishedParsingThisTrack() override {
            iBaseFileReadTrack::FinishedParsingThisTrack();
            if (source_.afterTrack)
                source_.afterTrack(source_.trackIndex_);
        }

    private:
        ScriptedSource& source_;
    };

public:
    explicit ScriptedSource(LibrarySourceKind kind = LibrarySourceKind::iTunesLibraryFile)
        : iBaseLibrary(kind, QStringLiteral("My iPod")) {}

    std::vector<TrackScript> tracks;
    std::vector<ScriptedPlaylist> playlists;
    // The reader fails, with this reason, after so many tracks; -1 never.
    int failAfterTracks = -1;
    QString failure = QStringLiteral("Library does not exist");
    // Called at the end of each track's finishing hook, with the track's index: a test may
    // raise from it, or break the engine for the next insert.
    std::function<void(size_t)> afterTrack;

    bool exists = true;
    bool changed = true;
    int lastSuccessfulParseMarks = 0;

    bool ParseLibrary(bool, bool, bool) override {
        lastError.clear();
        SongDatabase()->DeleteAllRecords();
        for (size_t index = 0; index < tracks.size(); ++index) {
            if (failAfterTracks >= 0 && index == size_t(failAfterTracks)) {
                lastError = failure;
                return false;
            }
            const std::unique_ptr<iBaseTrack> track = NewiTrackObject();
            track->AboutToParseThisTrack();
            tracks[index](*track);
            trackIndex_ = index;
            track->FinishedParsingThisTrack();
        }
        for (const ScriptedPlaylist& scripted : playlists) {
            const std::unique_ptr<iBasePlaylist> playlist = NewiPlaylistObject();
            playlist->AboutToParseThisPlaylist();
            scripted.values(*playlist);
            if (!scripted.reachesEntries)
                continue;
            playlist->FinishedParsingMainPlaylistData();
            for (const int32_t trackID : scripted.entries) {
                const std::unique_ptr<iBasePlaylistTrack> entry = NewiPlaylistTrackObject();
                entry->TrackID = trackID;
                playlist->AppendNewPlaylistTrack(*entry);
                entry->FinishedParsingThisPlaylistTrack();
            }
            playlist->FinishedParsingThisPlaylist();
        }
        return true;
    }
    std::unique_ptr<iBaseTrack> NewiTrackObject() override {
        return std::make_unique<HookedTrack>(*this, *SongDatabase()->TracksTable);
    }
    std::unique_ptr<iBasePlaylist> NewiPlaylistObject() override {
        return std::make_unique<iBaseFileReadPlaylist>(*this, *SongDatabase()->PlaylistsTable,
                                                       *SongDatabase()->PlaylistTracksTable);
    }
    std::unique_ptr<iBasePlaylistTrack> NewiPlaylistTrackObject() override {
        return std::make_unique<iBaseFileReadPlaylistTrack>(*this);
    }
    bool LibraryExists() override { return exists; }
    bool FileHasChangedSinceLastSuccessfulParse() override {
        SeeProgressWindow();
        return changed;
    }
    void SetLastSuccessfulParse() override {
        ++lastSuccessfulParseMarks;
        SongDatabase()->SetLibraryFileLastSuccessfulParse(QStringLiteral("mark"));
    }

    int phoneFetches = 0;
    // The progress window's title and action text when the change test ran or the fetch began.
    QString titleSeen;
    QString actionSeen;

protected:
    void StartPhoneFetch(ImportCaller) override {
        ++phoneFetches;
        SeeProgressWindow();
    }

private:
    size_t trackIndex_ = 0;

    void SeeProgressWindow() {
        titleSeen = AppProgressWindow::Instance()->windowTitle();
        actionSeen = AppProgressWindow::Instance()->ActionText()->text();
    }
};

class RecordingBrowser : public LibraryBrowser {
public:
    PlaylistSelection selected;
    QStringList calls;
    PlaylistSelection reselected;

    PlaylistSelection SelectedPlaylist() const override { return selected; }
    void LockForImport() override { calls << QStringLiteral("lock"); }
    void UnlockAfterImport(const PlaylistSelection& reselect) override {
        calls << QStringLiteral("unlock");
        reselected = reselect;
    }
    void LoadAllPlaylists(const PlaylistSelection& reselect) override {
        calls << QStringLiteral("reload");
        reselected = reselect;
    }
};

class SourcesTest : public librarytest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        Subsystems installed;
        auto counting = std::make_unique<CountingEnvironment>();
        environment = counting.get();
        installed.audioEnvironment = std::move(counting);
        auto recording = std::make_unique<RecordingBrowser>();
        browser = recording.get();
        installed.libraryBrowser = std::move(recording);
        Subsystems::Install(std::move(installed));
        SystemConsole::SetSink([this](const QString& line) { console.append(line); });
        ModPrefs::PrefsSongLibraryiTunesUpdateChangedPrompt = false;
        ModPrefs::PrefsSongLibraryiPodsUpdateChangedPrompt = false;
        ModPrefs::PrefsSongLibraryiTunesSavePreciseBPM = true;
        ModPrefs::PrefsSongLibraryiTunesSavePreciseBPMField = QStringLiteral("comment");
        ModPrefs::PrefsSongLibraryiPodsSavePreciseBPM = true;
        ModPrefs::PrefsSongLibraryiPodsSavePreciseBPMField = QStringLiteral("comment");
        opened = open();
        ASSERT_TRUE(opened.ok);
        source = std::make_shared<ScriptedSource>();
        source->SetSongDatabase(opened.database);
    }
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<AppProgressWindow*>(widget))
                widget->close();
        }
        source.reset();
        close(opened);
        SystemConsole::SetSink({});
        Subsystems::Install(Subsystems());
        LibraryTest::TearDown();
    }

    // A new source of another kind on the same database.
    void UseSource(LibrarySourceKind kind) {
        source = std::make_shared<ScriptedSource>(kind);
        source->SetSongDatabase(opened.database);
    }

    ImportOutcome Import(ImportCaller whereFrom = ImportCaller::MenuReimport) {
        return source->UpdateFromFile(whereFrom, false);
    }

    // Rows of a query on the file, as raw SQLite sees the committed state.
    std::vector<std::string> Rows(const std::string& sql) const {
        return librarytest::RawDatabase(databasePath()).rows(sql);
    }
    // Every table's every row, in storage order.
    std::vector<std::string> Dump() const {
        std::vector<std::string> all;
        for (const char* table : {"Tracks", "Playlists", "PlaylistTracks", "PropertiesList"}) {
            all.push_back(std::string("-- ") + table);
            for (const std::string& row : Rows(std::string("SELECT * FROM ") + table + " ORDER BY rowid"))
                all.push_back(row);
        }
        return all;
    }

    // The library's own tables, row by row (without the properties, which hold the
    // source's marks), in `file` (by default the database's own).
    std::vector<std::string> Contents(const QString& file = QString()) const {
        const librarytest::RawDatabase raw(file.isEmpty() ? databasePath() : file);
        std::vector<std::string> all;
        for (const char* table : {"Tracks", "Playlists", "PlaylistTracks"}) {
            all.push_back(std::string("-- ") + table);
            for (const std::string& row : raw.rows(std::string("SELECT * FROM ") + table + " ORDER BY rowid"))
                all.push_back(row);
        }
        return all;
    }
    // A copy of the database file without the log beside it: what the file alone holds.
    QString CopyOfTheFileAlone() const {
        const QString copy = path("file alone");
        for (const char* companion : {"", "-wal", "-shm"})
            QFile::remove(copy + QLatin1String(companion));
        EXPECT_TRUE(QFile::copy(databasePath(), copy));
        return copy;
    }

    static bool ProgressWindowOpen() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<AppProgressWindow*>(widget) && widget->isVisible())
                return true;
        }
        return false;
    }

    Opened opened;
    std::shared_ptr<ScriptedSource> source;
    CountingEnvironment* environment = nullptr;
    RecordingBrowser* browser = nullptr;
    QStringList console;
};

} // namespace sourcestest
