// Prints the cost of importing an iTunes library file of 50,000 tracks (about 110 MB; written as
// iTunes writes it: its master playlist "Library" of every track first, then 200 playlists of
// 1,000 entries, 250,000 entries in all) through the reader, the record
// writers and the import driver into a database file, against two baselines measured in this
// run on the same file, each doing the same work, a parse and the rows written:
//   - libplist's plist_from_xml, which builds the whole tree, then SQLite's raw insert of the
//     same rows with prepared statements in one transaction, as an import built on libplist
//     would (target: at most 1.0 times their sum);
//   - expat's bare parse of the file plus the same raw insert (target: at most 2.0 times their
//     sum).
// And the import's peak memory growth (target: at most 64 MiB), measured first, in a process
// that has not yet held the file or a tree of it; and the size of the database's write-ahead
// log once the ten imports (one, then nine timed) are done and the log's copy has settled
// (target: smaller than the database file itself), with the largest seen just after an import.
// Timed in wall time, which is what a user waits (the import parses on a worker thread while
// it writes the records; its processor time, every thread's, is printed beside against
// libplist's and the raw insert's, with no target), the pieces in turns round after round;
// each ratio is the median of the rounds' ratios, with its noise margin. Exits with 1 when a
// target is missed by more than that margin. Build it without sanitizers (build/release).
#include "library/itunes/iTunesFileReadLibrary.h"
#include "libraryimport/GeneratedLibrary.h"
#include "support/Medians.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <expat.h>
#include <filesystem>
#include <fstream>
#include <plist/plist.h>
#include <thread>

namespace {

using namespace benchlibrary;

constexpr int kTracks = 50'000;
constexpr int kPlaylists = 200;
constexpr int kEntriesPerPlaylist = 1'000;
constexpr int kRounds = 9;
// iTunes numbers its playlists as it likes; the master's is one above the others here.
constexpr int32_t kMasterID = kPlaylists + 1;
constexpr int64_t kEntries = int64_t(kPlaylists) * kEntriesPerPlaylist + kTracks;
constexpr double kMaxGrowthMiB = 64.0;

QByteArray Escaped(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.replace("&", "&#38;").replace("<", "&#60;").replace(">", "&#62;");
    return bytes;
}

void Key(QByteArray& xml, const char* indent, const char* key, const char* element, const QByteArray& value) {
    xml += indent;
    xml += "<key>";
    xml += key;
    xml += "</key><";
    xml += element;
    xml += '>';
    xml += value;
    xml += "</";
    xml += element;
    xml += ">\n";
}

// The library in iTunes' own layout, with the keys iTunes writes that the import passes over.
QByteArray LibraryXml(const Library& library) {
    QByteArray xml;
    xml.reserve(100 << 20);
    xml +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    Key(xml, "\t", "Major Version", "integer", "1");
    Key(xml, "\t", "Minor Version", "integer", "1");
    Key(xml, "\t", "Date", "date", "2024-03-01T12:00:00Z");
    Key(xml, "\t", "Application Version", "string", "12.9.4.102");
    Key(xml, "\t", "Features", "integer", "5");
    xml += "\t<key>Show Content Ratings</key><true/>\n";
    Key(xml, "\t", "Music Folder", "string", "file:///home/dj/Music/iTunes/iTunes%20Media/");
    Key(xml, "\t", "Library Persistent ID", "string", "0123456789ABCDEF");
    xml += "\t<key>Tracks</key>\n\t<dict>\n";
    const char* in = "\t\t\t";
    for (const Track& t : library.tracks) {
        const QByteArray id = QByteArray::number(t.id);
        xml += "\t\t<key>" + id + "</key>\n\t\t<dict>\n";
        Key(xml, in, "Track ID", "integer", id);
        Key(xml, in, "Name", "string", Escaped(t.title));
        Key(xml, in, "Artist", "string", Escaped(t.artist));
        Key(xml, in, "Album Artist", "string", Escaped(t.artist));
        Key(xml, in, "Album", "string", Escaped(t.album));
        Key(xml, in, "Genre", "string", Escaped(t.genre));
        Key(xml, in, "Kind", "string", Escaped(t.kind));
        Key(xml, in, "Size", "integer", QByteArray::number(t.milliseconds * 40));
        Key(xml, in, "Total Time", "integer", QByteArray::number(t.milliseconds));
        Key(xml, in, "Disc Number", "integer", "1");
        Key(xml, in, "Disc Count", "integer", "1");
        Key(xml, in, "Track Number", "integer", QByteArray::number(t.trackNumber));
        Key(xml, in, "Track Count", "integer", "12");
        Key(xml, in, "Year", "integer", QByteArray::number(t.year));
        Key(xml, in, "BPM", "integer", QByteArray::number(int(t.bpm)));
        Key(xml, in, "Date Modified", "date", "2019-03-04T11:22:33Z");
        Key(xml, in, "Date Added", "date", "2019-03-04T11:22:34Z");
        Key(xml, in, "Bit Rate", "integer", "320");
        Key(xml, in, "Sample Rate", "integer", "44100");
        if (!t.comments.isEmpty())
            Key(xml, in, "Comments", "string", Escaped(t.comments));
        Key(xml, in, "Play Count", "integer", "7");
        Key(xml, in, "Play Date", "integer", "3640000000");
        Key(xml, in, "Play Date UTC", "date", "2019-05-06T22:13:20Z");
        Key(xml, in, "Skip Count", "integer", "1");
        Key(xml, in, "Skip Date", "date", "2019-05-07T22:13:20Z");
        Key(xml, in, "Release Date", "date", "2018-01-01T00:00:00Z");
        Key(xml, in, "Artwork Count", "integer", "1");
        Key(xml, in, "Sort Name", "string", Escaped(t.title));
        Key(xml, in, "Sort Artist", "string", Escaped(t.artist));
        Key(xml, in, "Persistent ID", "string", t.persistentID.toUtf8());
        Key(xml, in, "Track Type", "string", "File");
        Key(xml, in, "Location", "string", Escaped(t.location));
        Key(xml, in, "File Folder Count", "integer", "5");
        Key(xml, in, "Library Folder Count", "integer", "1");
        xml += "\t\t</dict>\n";
    }
    xml += "\t</dict>\n\t<key>Playlists</key>\n\t<array>\n";
    for (const Playlist& p : library.playlists) {
        xml += "\t\t<dict>\n";
        Key(xml, in, "Name", "string", Escaped(p.name));
        if (p.id == kMasterID)
            xml += "\t\t\t<key>Master</key><true/>\n";
        Key(xml, in, "Playlist ID", "integer", QByteArray::number(p.id));
        Key(xml, in, "Playlist Persistent ID", "string", p.persistentID.toUtf8());
        if (p.id == kMasterID)
            xml += "\t\t\t<key>Visible</key><false/>\n";
        xml += "\t\t\t<key>All Items</key><true/>\n\t\t\t<key>Playlist Items</key>\n\t\t\t<array>\n";
        for (const int32_t entry : p.entries)
            xml += "\t\t\t\t<dict>\n\t\t\t\t\t<key>Track ID</key><integer>" + QByteArray::number(entry) +
                   "</integer>\n\t\t\t\t</dict>\n";
        xml += "\t\t\t</array>\n\t\t</dict>\n";
    }
    xml += "\t</array>\n</dict>\n</plist>\n";
    return xml;
}

// Kibibytes of one line of /proc/self/status ("VmRSS", "VmHWM").
double StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size()));
    }
    return 0.0;
}

uintmax_t FileBytes(const std::string& path) {
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(path, error);
    return error ? 0 : bytes;
}

// The log's size once it has stayed the same for half a second (its copy into the file, on a
// thread of the engine's, is over), or after ten seconds.
uintmax_t SettledBytes(const std::string& path) {
    using namespace std::chrono_literals;
    uintmax_t last = FileBytes(path);
    auto stableSince = std::chrono::steady_clock::now();
    const auto giveUp = stableSince + 10s;
    while (std::chrono::steady_clock::now() < giveUp &&
           std::chrono::steady_clock::now() - stableSince < 500ms) {
        std::this_thread::sleep_for(20ms);
        const uintmax_t now = FileBytes(path);
        if (now != last)
            stableSince = std::chrono::steady_clock::now();
        last = now;
    }
    return last;
}

// Starts a new peak: the resident set's high-water mark falls back to what is resident now.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The reader alone: every record it delivers is a sink that keeps nothing.
class SinkSource : public iTunesBaseLibrary {
public:
    SinkSource() : iTunesBaseLibrary(LibrarySourceKind::DroppediTunesXML) {}
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv); // the progress window
    const testsupport::TempDir folder;
    BenchDatabases databases(folder.path().string());

    // iTunes writes its whole library first, as the master playlist "Library" of every track.
    Library library = MakeLibrary(kTracks, kPlaylists, kEntriesPerPlaylist);
    Playlist master{kMasterID, QStringLiteral("Library"), QStringLiteral("MASTER0000000001"), {}};
    for (const Track& track : library.tracks)
        master.entries.push_back(track.id);
    library.playlists.insert(library.playlists.begin(), std::move(master));
    const std::vector<RawTrack> rawRows = RawRows(library);
    const QString file = QString::fromStdString(folder.path().string()) + QStringLiteral("/library.xml");
    qsizetype fileBytes = 0;
    {
        const QByteArray xml = LibraryXml(library);
        fileBytes = xml.size();
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size())
            return 2;
    }
    auto source = std::make_shared<iTunesFileReadLibrary>();
    source->SetSongDatabase(databases.database);
    source->LibraryFile = FolderItem(file);

    ResetPeakMemory();
    const double residentBefore = StatusKiB("VmRSS");
    bool failed = source->UpdateFromFile(ImportCaller::MenuReimport, false).importFailed;
    const double growthMiB = (StatusKiB("VmHWM") - residentBefore) / 1024.0;

    SinkSource sink;
    sink.LibraryFile = FolderItem(file);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray xml = in.readAll();
    const std::string logPath = databases.FilePath("iTunes library-wal");
    uintmax_t peakLogBytes = FileBytes(logPath);
    const std::vector<std::function<void()>> works{
        [&] {
            plist_t root = nullptr;
            plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
            failed = failed || root == nullptr;
            plist_free(root);
        },
        [&] {
            XML_Parser parser = XML_ParserCreate(nullptr);
            failed = failed || XML_Parse(parser, xml.constData(), int(xml.size()), XML_TRUE) != XML_STATUS_OK;
            XML_ParserFree(parser);
        },
        [&] { RawImport(databases.raw, rawRows, library); },
        [&] { failed = !sink.ParseLibrary(false, false, false) || failed; },
        [&] {
            failed = source->UpdateFromFile(ImportCaller::MenuReimport, false).importFailed || failed;
            peakLogBytes = std::max(peakLogBytes, FileBytes(logPath));
        }};
    // Each run's processor time too (every thread of the process): the import parses on one
    // thread while it writes on another, so on a machine with a free core its wall time is
    // less than its work, and on a busy one it comes closer to it.
    std::vector<std::vector<double>> processorSeconds(works.size());
    std::vector<std::function<double()>> runs;
    for (size_t i = 0; i < works.size(); ++i)
        runs.push_back([&works, &processorSeconds, i] {
            const std::clock_t start = std::clock();
            const double wall = testsupport::WallSeconds(works[i]);
            processorSeconds[i].push_back(double(std::clock() - start) / CLOCKS_PER_SEC);
            return wall;
        });
    const std::vector<std::vector<double>> seconds = testsupport::InTurns(kRounds, runs);
    const uintmax_t logBytes = SettledBytes(logPath);
    const uintmax_t databaseBytes = FileBytes(databases.FilePath("iTunes library"));
    // libplist read the whole file: its tree holds every track and playlist.
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    const uint32_t plistTracks = root ? plist_dict_get_size(plist_dict_get_item(root, "Tracks")) : 0;
    const uint32_t plistPlaylists = root ? plist_array_get_size(plist_dict_get_item(root, "Playlists")) : 0;
    plist_free(root);
    if (plistTracks != uint32_t(kTracks) || plistPlaylists != uint32_t(kPlaylists + 1)) {
        std::fprintf(stderr, "libplist did not read the library: %u tracks, %u playlists\n", plistTracks,
                     plistPlaylists);
        return 2;
    }
    const auto [tracks, entries] = databases.CloseAndCountTracksAndEntries();
    // The file's master is kept as the one master, with every track: the import makes no
    // second one of its own.
    sqlite3* check = nullptr;
    Check(sqlite3_open(databases.FilePath("iTunes library").c_str(), &check), "open ours");
    const int64_t playlists = Count(check, "SELECT count(*) FROM Playlists");
    const int64_t masterEntries =
        Count(check,
              "SELECT count(*) FROM PlaylistTracks JOIN Playlists ON PlaylistUniqueIDPtr = Playlists.UniqueID"
              " WHERE PlaylistTypeID = 0 AND PlaylistName = 'Library' COLLATE BINARY");
    const int64_t masters = Count(check, "SELECT count(*) FROM Playlists WHERE PlaylistTypeID = 0");
    sqlite3_close(check);
    if (failed || tracks != kTracks || entries != kEntries || playlists != kPlaylists + 1 || masters != 1 ||
        masterEntries != kTracks) {
        std::fprintf(stderr,
                     "the import did not write the library: %lld tracks, %lld entries, %lld playlists, "
                     "%lld masters of %lld entries\n",
                     static_cast<long long>(tracks), static_cast<long long>(entries),
                     static_cast<long long>(playlists), static_cast<long long>(masters),
                     static_cast<long long>(masterEntries));
        return 2;
    }
    using testsupport::Median;
    const std::vector<double>&plists = seconds[0], &expats = seconds[1], &raws = seconds[2],
          &readers = seconds[3], &ours = seconds[4];
    const auto plus = [](const std::vector<double>& a, const std::vector<double>& b) {
        std::vector<double> sums;
        for (size_t round = 0; round < a.size(); ++round)
            sums.push_back(a[round] + b[round]);
        return sums;
    };
    const std::vector<double> plistsAndRaws = plus(plists, raws), expatsAndRaws = plus(expats, raws);
    const testsupport::Figure toPlist = testsupport::RatioFigure(ours, plistsAndRaws);
    const testsupport::Figure toExpatAndRaw = testsupport::RatioFigure(ours, expatsAndRaws);
    std::printf("iTunes library file of %.1f MB, %d tracks, %d entries; medians of %d rounds\n",
                double(fileBytes) / 1e6, kTracks, int(kEntries), kRounds);
    std::printf("%-40s ours %8.1f ms  libplist %6.1f + raw %6.1f ms  %s\n",
                "import against libplist and raw insert", Median(ours) * 1e3, Median(plists) * 1e3,
                Median(raws) * 1e3, testsupport::RatioText(toPlist, ours.size(), 1.0).c_str());
    std::printf("%-40s ours %8.1f ms  expat %6.1f + raw %6.1f ms  %s\n",
                "import against expat and raw insert", Median(ours) * 1e3, Median(expats) * 1e3,
                Median(raws) * 1e3, testsupport::RatioText(toExpatAndRaw, ours.size(), 2.0).c_str());
    std::printf(
        "%-40s ours %8.1f ms  libplist %6.1f + raw %6.1f ms  ratio %.3f (no target)\n",
        "processor time, every thread", Median(processorSeconds[4]) * 1e3, Median(processorSeconds[0]) * 1e3,
        Median(processorSeconds[2]) * 1e3,
        testsupport::RatioFigure(processorSeconds[4], plus(processorSeconds[0], processorSeconds[2])).median);
    std::printf("%-40s reader %6.1f ms  expat %6.1f ms (no target)\n",
                "reader alone, records that keep nothing", Median(readers) * 1e3, Median(expats) * 1e3);
    std::printf("%-40s %.1f MiB (target <= %.0f MiB)%s\n", "import's peak memory growth", growthMiB,
                kMaxGrowthMiB, growthMiB <= kMaxGrowthMiB ? "" : "  MISSED");
    const bool logSmall = logBytes < databaseBytes;
    std::printf("%-40s %.1f MB, database %.1f MB (target: smaller); largest after an import %.1f MB%s\n",
                "log after ten imports", double(logBytes) / 1e6, double(databaseBytes) / 1e6,
                double(peakLogBytes) / 1e6, logSmall ? "" : "  MISSED");
    return toPlist.met(1.0) && toExpatAndRaw.met(2.0) && growthMiB <= kMaxGrowthMiB && logSmall ? 0 : 1;
}
