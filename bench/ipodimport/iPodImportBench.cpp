// Prints the cost of importing an iPod's iTunesDB of 20,000 tracks and 100 playlists of 200
// entries (written by libgpod, with the master playlist of every track that libgpod requires)
// through the reader, the record writers and the import driver into a database file, against
// SQLite's raw insert of the same rows with prepared statements in one transaction, measured in
// this run (target: at most 2.0 times). Every track's file is on the volume, so each location
// is looked up as on a real iPod. Timed in processor time, the sides in turns round after
// round; each figure is the median of the rounds' ratios with its noise margin: the machine is
// shared. The same database imported from memory, as a phone's is once its connector fetched it,
// is measured against the import from the file (target: at most 1.1 times). Exits with 1 when
// a target is missed by more than the margin. Build it without sanitizers (build-release).
#include "library/iPhoneFileReadLibrary.h"
#include "library/ipod/iPodFileReadLibrary.h"
#include "libraryimport/GeneratedLibrary.h"
#include "phone/FakePhoneBackend.h"
#include "phone/PhoneFileService.h"
#include "prefs/ModPrefs.h"
#include "support/Medians.h"
#include "support/TempDir.h"
#include "writer/iTunesDBWriter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

namespace {

using namespace benchlibrary;

constexpr int kTracks = 20'000;
constexpr int kPlaylists = 100;
constexpr int kEntriesPerPlaylist = 200;
constexpr int kRounds = 7;
constexpr double kTarget = 2.0;
constexpr double kMemoryTarget = 1.1;

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv); // the progress window
    const testsupport::TempDir folder;
    BenchDatabases databases(folder.path().string());
    ModPrefs::PrefsSongLibraryiPodsSavePreciseBPM = true;
    ModPrefs::PrefsSongLibraryiPodsSavePreciseBPMField = QStringLiteral("comment");
    const QString volume = QString::fromStdString(folder.path().string()) + QStringLiteral("/MYIPOD");

    // libgpod is given the generated library, the master playlist first; every track's file is
    // made on the volume.
    Library library = MakeLibrary(kTracks, kPlaylists, kEntriesPerPlaylist);
    Playlist master{0, QStringLiteral("MYIPOD"), {}, {}};
    for (const Track& track : library.tracks)
        master.entries.push_back(track.id);
    library.playlists.insert(library.playlists.begin(), master);
    std::vector<ipodwriter::GivenTrack> given;
    for (Track& t : library.tracks) {
        const QString folderName = QStringLiteral("F%1").arg(t.id % 50, 2, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("T%1.mp3").arg(t.id);
        QDir().mkpath(volume + QStringLiteral("/iPod_Control/Music/") + folderName);
        const QString file =
            volume + QStringLiteral("/iPod_Control/Music/") + folderName + QLatin1Char('/') + name;
        QFile(file).open(QIODevice::WriteOnly);
        ipodwriter::GivenTrack track;
        track.persistentID = t.persistentID;
        track.lengthMs = t.milliseconds;
        track.number = t.trackNumber;
        track.year = t.year;
        track.bpm = int(t.bpm);
        track.location = QStringLiteral(":iPod_Control:Music:") + folderName + QLatin1Char(':') + name;
        track.title = t.title;
        track.artist = t.artist;
        track.album = t.album;
        track.genre = t.genre;
        track.kind = t.kind;
        track.comments = t.comments;
        given.push_back(track);
        t.location = QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded(QUrl::FullyEncoded));
    }
    std::vector<ipodwriter::GivenPlaylist> givenPlaylists;
    for (Playlist& p : library.playlists) {
        p.persistentID = QStringLiteral("%1").arg(0xB000 + p.id, 16, 16, QLatin1Char('0')).toUpper();
        std::vector<int> indexes;
        for (const int32_t entry : p.entries)
            indexes.push_back(entry - 1);
        givenPlaylists.push_back({p.id == 0 ? QStringLiteral("master") : QStringLiteral("plain"),
                                  p.persistentID, p.name, indexes});
    }
    const QString database = volume + QStringLiteral("/iPod_Control/iTunes/iTunesDB");
    QDir().mkpath(volume + QStringLiteral("/iPod_Control/iTunes"));
    QString error;
    const std::vector<int> ids =
        ipodwriter::WriteiTunesDB(QString::fromUtf8(QUENDAL_IPOD_DB_WRITER), database, QStringLiteral("1234"),
                                  given, givenPlaylists, error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "libgpod did not write the database: %s\n", qPrintable(error));
        return 2;
    }
    // The raw side inserts the rows ours writes: libgpod's track IDs.
    for (Playlist& p : library.playlists) {
        for (int32_t& entry : p.entries)
            entry = ids[size_t(entry - 1)];
    }
    for (Track& t : library.tracks)
        t.id = ids[size_t(t.id - 1)];
    const std::vector<RawTrack> rawRows = RawRows(library);

    auto source = std::make_shared<iPodFileReadLibrary>(FolderItem(volume), QString(), nullptr);
    source->SetSongDatabase(databases.database);
    // A phone holding the same database, as its connector hands the bytes over.
    auto phoneBackend = std::make_unique<platform::FakePhoneBackend>();
    phoneBackend->AttachPhone("bench-phone");
    platform::PhoneFileService phones(std::move(phoneBackend));
    auto phone = std::make_shared<iPhoneFileReadLibrary>(phones.AddDevice("bench-phone"), phones);
    phone->SetSongDatabase(databases.database);
    QFile bytes(database);
    if (!bytes.open(QIODevice::ReadOnly))
        return 2;
    phone->LibStream = bytes.readAll();
    bool failed = false;
    const std::vector<std::vector<double>> seconds = testsupport::ProcessorSecondsInTurns(
        kRounds,
        {[&] { RawImport(databases.raw, rawRows, library); },
         [&] { failed = source->UpdateFromFile(ImportCaller::MenuReimport, false).importFailed || failed; },
         [&] { failed = phone->UpdateFromFile(ImportCaller::MenuReimport, false).importFailed || failed; }});
    const auto [tracks, entries] = databases.CloseAndCountTracksAndEntries();
    const int64_t expectedEntries = int64_t(kPlaylists) * kEntriesPerPlaylist + kTracks;
    if (failed || tracks != kTracks || entries != expectedEntries) {
        std::fprintf(stderr, "the import did not write the library: %lld tracks, %lld entries (%s)\n",
                     static_cast<long long>(tracks), static_cast<long long>(entries),
                     qPrintable(source->lastError));
        return 2;
    }
    const testsupport::Figure ratio = testsupport::RatioFigure(seconds[1], seconds[0]);
    const testsupport::Figure memoryRatio = testsupport::RatioFigure(seconds[2], seconds[1]);
    const size_t rounds = seconds[0].size();
    std::printf("iTunesDB of %.1f MB by libgpod, %d tracks, %d playlists, %lld entries\n",
                double(QFileInfo(database).size()) / 1e6, kTracks, kPlaylists + 1,
                static_cast<long long>(expectedEntries));
    std::printf("%-36s ours %7.1f ms  raw %7.1f ms (medians)  %s\n", "import against SQLite's raw insert",
                testsupport::Median(seconds[1]) * 1e3, testsupport::Median(seconds[0]) * 1e3,
                testsupport::RatioText(ratio, rounds, kTarget).c_str());
    std::printf("%-36s ours %7.1f ms  file %6.1f ms (medians)  %s\n", "import from memory against the file",
                testsupport::Median(seconds[2]) * 1e3, testsupport::Median(seconds[1]) * 1e3,
                testsupport::RatioText(memoryRatio, rounds, kMemoryTarget).c_str());
    return ratio.met(kTarget) && memoryRatio.met(kMemoryTarget) ? 0 : 1;
}
