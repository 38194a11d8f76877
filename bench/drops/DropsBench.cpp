// Prints the cost of resolving tracks dropped from iTunes: a document of 1,000 tracks and one
// playlist naming each once (the tracks spread over a library of 20,000), read by the deck's
// reader and resolved against the iTunes library's song database, against a baseline doing
// the same work: expat's bare parse of the same document, plus the same 1,000 look-ups by
// persistent ID and row reads through SQLite's own API on a file of the same rows, in one read
// transaction as the drop's look-ups are (statements prepared once, every column the deck's
// record caches read as the record reads it). Target: at most 2.5 times their sum. Each of
// the drop's look-ups goes through the song engine's objects (a select, its cursor and record
// set, a field object for each of the 16 columns read, about 40 messages), where the raw side
// makes none: about 2 times the raw cost on a quiet machine, up to 2.2 on a busy one; the
// target catches a drop that costs a quarter more. Timed in processor time, the runs in turns
// round after round; the figure is the median of the rounds' ratios with its noise margin: the
// machine is shared. Exits with 1 when the target is missed by more than the margin. Build it
// without sanitizers (build/release).
#include "library/CDPlayerPlaylist.h"
#include "library/drops/DropDocument.h"
#include "library/drops/iTunesXMLDropReader.h"
#include "library/itunes/ModiTunes.h"
#include "libraryimport/GeneratedLibrary.h"
#include "prefs/ModPrefs.h"
#include "support/Medians.h"
#include "support/TempDir.h"

#include <QApplication>
#include <algorithm>
#include <array>
#include <cstdio>
#include <expat.h>
#include <random>

namespace {

using namespace benchlibrary;

constexpr int kLibraryTracks = 20'000;
constexpr int kDropped = 1'000;
constexpr int kRounds = 11;
constexpr double kTarget = 2.5;
constexpr const char* kLibraryID = "0123456789ABCDEF";

// The raw side: the persistent ID's UniqueID, then that row's columns, as the deck's record
// caches them.
class RawLookUps {
public:
    explicit RawLookUps(sqlite3* raw) {
        Check(sqlite3_prepare_v2(raw, "SELECT UniqueID FROM Tracks WHERE PersistentID = ? COLLATE BINARY", -1,
                                 &find_, nullptr),
              "prepare find");
        Check(sqlite3_prepare_v2(raw, "SELECT * FROM Tracks WHERE UniqueID = ?", -1, &read_, nullptr),
              "prepare read");
        for (const char* name :
             {"Album", "Artist", "AutoGain", "BPM", "Duration", "Genre", "HasVideo", "Kind", "Location",
              "PersistentID", "StartPoint", "Title", "TrackCount", "TrackNumber", "Year"}) {
            for (int column = 0; column < sqlite3_column_count(read_); ++column) {
                if (std::string(sqlite3_column_name(read_, column)) == name)
                    columns_.push_back(column);
            }
        }
    }
    ~RawLookUps() {
        sqlite3_finalize(find_);
        sqlite3_finalize(read_);
    }
    RawLookUps(const RawLookUps&) = delete;
    RawLookUps& operator=(const RawLookUps&) = delete;

    // How many of the persistent IDs were found, every found row read whole, in one read
    // transaction.
    int Resolve(const std::vector<std::string>& persistentIDs) {
        Check(sqlite3_exec(sqlite3_db_handle(find_), "BEGIN", nullptr, nullptr, nullptr), "begin");
        int found = 0;
        for (const std::string& id : persistentIDs) {
            sqlite3_bind_text(find_, 1, id.c_str(), int(id.size()), SQLITE_STATIC);
            if (sqlite3_step(find_) == SQLITE_ROW) {
                sqlite3_bind_int64(read_, 1, sqlite3_column_int64(find_, 0));
                if (sqlite3_step(read_) == SQLITE_ROW) {
                    for (const int column : columns_) {
                        if (sqlite3_column_type(read_, column) == SQLITE_TEXT)
                            texts_[size_t(column) % texts_.size()] = QString::fromUtf8(
                                reinterpret_cast<const char*>(sqlite3_column_text(read_, column)),
                                sqlite3_column_bytes(read_, column));
                        else
                            numbers_ += sqlite3_column_int64(read_, column);
                    }
                    ++found;
                }
                sqlite3_reset(read_);
            }
            sqlite3_reset(find_);
        }
        Check(sqlite3_exec(sqlite3_db_handle(find_), "COMMIT", nullptr, nullptr, nullptr), "commit");
        return found;
    }

private:
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* read_ = nullptr;
    std::vector<int> columns_;
    std::array<QString, 32> texts_;
    int64_t numbers_ = 0;
};

// expat's bare parse of the whole document: true when it reads as well-formed XML.
bool ExpatParses(const QByteArray& document) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    const bool parsed =
        XML_Parse(parser, document.constData(), int(document.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return parsed;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const testsupport::TempDir folder;
    BenchDatabases databases(folder.path().string());

    // The same rows in both files: ours, which the iTunes library opens, and the raw one; and
    // 1,000 of its tracks in a random order, each named once by the dropped playlist. The
    // generated library is let go before the timing.
    QByteArray document;
    // The same from a library the program does not know: the reading alone, no look-up.
    QByteArray unknown;
    std::vector<std::string> persistentIDs;
    {
        const Library library = MakeLibrary(kLibraryTracks, 0, 0);
        const std::vector<RawTrack> rows = RawRows(library);
        RawImport(databases.raw, rows, library);
        sqlite3* ours = nullptr;
        Check(sqlite3_open((folder.path().string() + "/Quendal/iTunes library").c_str(), &ours), "open ours");
        RawImport(ours, rows, library);
        sqlite3_close(ours);

        std::mt19937 random(11);
        std::vector<int> picked(kLibraryTracks);
        for (int i = 0; i < kLibraryTracks; ++i)
            picked[size_t(i)] = i;
        std::shuffle(picked.begin(), picked.end(), random);
        picked.resize(kDropped);
        std::vector<droptest::DocumentTrack> tracks;
        std::vector<int32_t> entries;
        for (const int index : picked) {
            const Track& track = library.tracks[size_t(index)];
            const int32_t documentID = 1000 + index;
            tracks.push_back({documentID, track.persistentID.toUtf8(), track.title.toUtf8()});
            entries.push_back(documentID);
            persistentIDs.push_back(track.persistentID.toStdString());
        }
        document = droptest::Document(QByteArray(kLibraryID), tracks, {entries});
        unknown = droptest::Document(QByteArray("FEDCBA9876543210"), tracks, {entries});
    }
    databases.database->Close();
    auto iTunes = std::make_unique<ModiTunes>();
    if (!iTunes->CreateLibrary()) {
        std::fprintf(stderr, "the iTunes library could not be opened\n");
        return 2;
    }
    Subsystems::Current().iTunes = std::move(iTunes);
    ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID = QString::fromLatin1(kLibraryID);

    iTunesXMLDropReader reader;
    RawLookUps raw(databases.raw);
    size_t resolved = 0;
    int rawFound = 0;
    bool parsed = true;
    const std::vector<std::vector<double>> seconds = testsupport::ProcessorSecondsInTurns(
        kRounds,
        {[&] { rawFound = raw.Resolve(persistentIDs); },
         [&] {
             const std::shared_ptr<CDPlayerPlaylist> list = reader.ReadDroppedTracks(document);
             resolved = list ? list->Tracks.size() - 1 : 0;
         },
         [&] { reader.ReadDroppedTracks(unknown); }, [&] { parsed = ExpatParses(document) && parsed; }});
    if (resolved != size_t(kDropped) || rawFound != kDropped || !parsed) {
        std::fprintf(stderr, "not every dropped track was resolved: ours %zu, raw %d of %d, expat %s\n",
                     resolved, rawFound, kDropped, parsed ? "read the document" : "failed");
        return 2;
    }
    std::vector<double> baseline;
    for (size_t round = 0; round < seconds[0].size(); ++round)
        baseline.push_back(seconds[3][round] + seconds[0][round]);
    const testsupport::Figure ratio = testsupport::RatioFigure(seconds[1], baseline);
    std::printf("dropped document of %.1f kB, %d tracks, %d entries, library of %d tracks\n",
                double(document.size()) / 1e3, kDropped, kDropped, kLibraryTracks);
    std::printf("%-48s ours %7.2f ms  expat %6.2f + raw %6.2f ms (medians)  %s\n",
                "dropped playlist against expat and raw look-ups", testsupport::Median(seconds[1]) * 1e3,
                testsupport::Median(seconds[3]) * 1e3, testsupport::Median(seconds[0]) * 1e3,
                testsupport::RatioText(ratio, seconds[0].size(), kTarget).c_str());
    std::printf("%-48s ours %7.2f ms  expat %6.2f ms (no target)\n", "the document read, nothing to look up",
                testsupport::Median(seconds[2]) * 1e3, testsupport::Median(seconds[3]) * 1e3);
    Subsystems::Current().iTunes->CloseDatabase();
    return ratio.met(kTarget) ? 0 : 1;
}
