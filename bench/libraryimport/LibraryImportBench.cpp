// Prints the cost of one library import against SQLite's own API doing the same inserts, both
// measured in this run: 50,000 tracks and 200,000 playlist entries (20 playlists of 10,000)
// handed over by a reader from memory, through the records and their writers (every field
// under the kernel lock, the derived columns, the precise-BPM tag, the refusal check), the
// import driver (transaction, analysed values kept and given back, the last-parse mark,
// commit) into a database file, against the same rows inserted raw with prepared statements
// in one transaction on a file of the same schema in WAL mode.
// Target: at most 2 times. Timed in processor time, both sides in turns round after round;
// the figure is the median of the rounds' ratios with its noise margin: the machine is
// shared. Exits with 1 when the target is missed by more than the margin. Build it without sanitizers
// (build/release).
#include "GeneratedLibrary.h"
#include "library/sources/iBaseFileReadPlaylist.h"
#include "library/sources/iBaseFileReadPlaylistTrack.h"
#include "library/sources/iBaseFileReadTrack.h"
#include "library/sources/iBaseLibrary.h"
#include "support/Medians.h"
#include "support/TempDir.h"

#include <QApplication>
#include <cstdio>

namespace {

using namespace benchlibrary;

constexpr int kTracks = 50'000;
constexpr int kPlaylists = 20;
constexpr int kEntriesPerPlaylist = 10'000;
constexpr int kRounds = 5;
constexpr double kTarget = 2.0;

// A reader that hands the library over from memory, in the order an iTunes file has it.
class MemorySource : public iBaseLibrary {
public:
    explicit MemorySource(const Library& library)
        : iBaseLibrary(LibrarySourceKind::iTunesLibraryFile), library_(library) {}

    bool ParseLibrary(bool, bool, bool) override {
        SongDatabase()->DeleteAllRecords();
        for (const Track& source : library_.tracks) {
            const std::unique_ptr<iBaseTrack> track = NewiTrackObject();
            track->AboutToParseThisTrack();
            track->SetTrackID(source.id);
            track->SetTitle(source.title);
            track->SetArtist(source.artist);
            track->SetAlbum(source.album);
            track->SetGenre(source.genre);
            track->SetKind(source.kind);
            track->SetTotalTime(source.milliseconds);
            track->SetTrackNumber(source.trackNumber);
            track->SetYear(source.year);
            track->SetBPMFromSingle(source.bpm);
            if (!source.comments.isEmpty())
                track->SetComments(source.comments);
            track->SetPersistentID(source.persistentID);
            track->SetLocation(source.location);
            track->FinishedParsingThisTrack();
        }
        for (const Playlist& source : library_.playlists) {
            const std::unique_ptr<iBasePlaylist> playlist = NewiPlaylistObject();
            playlist->AboutToParseThisPlaylist();
            playlist->SetTitle(source.name);
            playlist->SetPlaylistID(source.id);
            playlist->SetPlaylistPersistentID(source.persistentID);
            playlist->FinishedParsingMainPlaylistData();
            for (const int32_t trackID : source.entries) {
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
        return std::make_unique<iBaseFileReadTrack>(*this, *SongDatabase()->TracksTable);
    }
    std::unique_ptr<iBasePlaylist> NewiPlaylistObject() override {
        return std::make_unique<iBaseFileReadPlaylist>(*this, *SongDatabase()->PlaylistsTable,
                                                       *SongDatabase()->PlaylistTracksTable);
    }
    std::unique_ptr<iBasePlaylistTrack> NewiPlaylistTrackObject() override {
        return std::make_unique<iBaseFileReadPlaylistTrack>(*this);
    }
    bool LibraryExists() override { return true; }

private:
    const Library& library_;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv); // the progress window
    const testsupport::TempDir folder;
    BenchDatabases databases(folder.path().string());

    const Library library = MakeLibrary(kTracks, kPlaylists, kEntriesPerPlaylist);
    const std::vector<RawTrack> rawRows = RawRows(library);
    auto source = std::make_shared<MemorySource>(library);
    source->SetSongDatabase(databases.database);

    bool failed = false;
    const std::vector<std::vector<double>> seconds = testsupport::ProcessorSecondsInTurns(
        kRounds,
        {[&] { RawImport(databases.raw, rawRows, library); },
         [&] { failed = source->UpdateFromFile(ImportCaller::MenuReimport, false).importFailed || failed; }});
    const auto [tracks, entries] = databases.CloseAndCountTracksAndEntries();
    if (failed || tracks != kTracks || entries != int64_t(kPlaylists) * kEntriesPerPlaylist) {
        std::fprintf(stderr, "the import did not write the library: %lld tracks, %lld entries\n",
                     static_cast<long long>(tracks), static_cast<long long>(entries));
        return 2;
    }
    const testsupport::Figure ratio = testsupport::RatioFigure(seconds[1], seconds[0]);
    std::printf("%-42s ours %8.1f ms  raw %8.1f ms (medians)  %s\n",
                "import of 50,000 tracks, 200,000 entries", testsupport::Median(seconds[1]) * 1e3,
                testsupport::Median(seconds[0]) * 1e3,
                testsupport::RatioText(ratio, seconds[0].size(), kTarget).c_str());
    return ratio.met(kTarget) ? 0 : 1;
}
