// libFuzzer target: an iTunes library file imported as the program imports it, through the
// import driver, the record writers and the song database wrappers into the engine, in a new
// song database file for every input that holds a known library imported before. Any bytes
// must import or fail without a crash, a hang, a leak or undefined behaviour, and a failed
// import loses nothing: the known library is still there whole.
#include "FuzzSeeds.h"
#include "iTunesLibrarySeeds.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/ModDatabase.h"
#include "library/database/ModV4CC.h"
#include "library/database/iDatabase.h"
#include "library/itunes/iTunesFileReadLibrary.h"
#include "support/FuzzFolder.h"
#include "support/qt/InProcessSongEngine.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

QString LibraryPath() {
    return FuzzFolder() + QStringLiteral("/library.xml");
}

const QString kDatabaseName = QStringLiteral("iTunes library");
// The database every input's starts as a copy of: made and given the known library once, as
// making the tables column by column costs more than most imports.
const QString kKnownDatabase = QStringLiteral("known library");

QString DatabasePath(const QString& name) {
    return FuzzFolder() + QStringLiteral("/Quendal/") + name;
}

void WriteLibrary(const char* data, size_t size) {
    QFile file(LibraryPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(data, qint64(size)) != qint64(size))
        Finding("The library file could not be written");
}

// How many tracks, playlists and playlist entries a song database holds.
struct Counts {
    int32_t tracks, playlists, entries;
    bool operator==(const Counts&) const = default;
};

// The input's database, anew: a copy of the known library's.
void CopyKnownDatabase() {
    for (const char* companion : {"", "-wal", "-shm", "-journal"})
        QFile::remove(DatabasePath(kDatabaseName) + QLatin1String(companion));
    if (!QFile::copy(DatabasePath(kKnownDatabase), DatabasePath(kDatabaseName)))
        Finding("The known library's database could not be copied");
}

Counts& KnownCounts() {
    static Counts known{};
    return known;
}

// A song database file, opened as the program opens it, its source and the imports into it;
// all gone with the object.
class Import {
public:
    explicit Import(const QString& name) {
        bool created = false;
        if (!ModDatabase::TryAndOpeniDatabase(name, database_, created))
            Finding("The song database could not be opened");
        source_ = std::make_shared<iTunesFileReadLibrary>();
        source_->SetSongDatabase(database_);
        source_->LibraryFile = FolderItem(LibraryPath());
    }
    ~Import() {
        source_.reset();
        database_->Close();
        database_.reset();
        // What the import handed to the shared pool goes before the next input.
        const KernelLockHolder lock;
        ModV4CC::V4CC_RefreshPool();
    }
    Import(const Import&) = delete;
    Import& operator=(const Import&) = delete;

    // True when the import succeeded.
    bool Run(const char* data, size_t size) {
        WriteLibrary(data, size);
        return !source_->UpdateFromFile(ImportCaller::MenuReimport, false).importFailed;
    }
    Counts Held() {
        const KernelLockHolder lock;
        return {database_->TracksTable->RecordCount(), database_->PlaylistsTable->RecordCount(),
                database_->PlaylistTracksTable->RecordCount()};
    }

private:
    std::shared_ptr<iDatabase> database_;
    std::shared_ptr<iTunesFileReadLibrary> source_;
};

} // namespace

// The progress window's widgets need an application; the song databases live in the
// target's own folder. The known library's import is the first of all, whose own costs (the
// collation's data, the engine's first statements) count against no input's time.
void FuzzStart() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", QFile::encodeName(FuzzFolder()));
    static int argc = 1;
    static char name[] = "fuzz_itunes_import";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    if (!testsupport::StartInProcessSongEngine(testsupport::PoolDrain::ByTimer))
        Finding("The engine's classes could not be registered");
    Import known(kKnownDatabase);
    const std::string library = iTunesLibrarySeeds()[0];
    if (!known.Run(library.data(), library.size()))
        Finding("The known library did not import");
    KnownCounts() = known.Held();
}

// Fontconfig keeps what it read of the system's fonts when the first widget asks for a font.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

std::vector<std::string> FuzzSeeds() {
    return iTunesLibrarySeeds();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CopyKnownDatabase();
    Import import(kDatabaseName);
    if (!import.Run(reinterpret_cast<const char*>(data), size) && !(import.Held() == KnownCounts()))
        Finding("A failed import lost the library imported before it");
    return 0;
}
