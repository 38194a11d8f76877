// libFuzzer target: an iTunes library file imported as the program imports it, through the
// import driver, the record writers and the song database wrappers into the engine, in a new
// song database file for every input. Any bytes must import or fail without a crash, a hang,
// a leak or undefined behaviour, and a failed import loses nothing: when the first byte is
// odd, a known library is imported first and must still be there whole after a failure.
#include "FuzzSeeds.h"
#include "core/Subsystems.h"
#include "iTunesLibrarySeeds.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/ModDatabase.h"
#include "library/database/ModV4CC.h"
#include "library/database/NSAutoreleasePool.h"
#include "library/database/NSLock.h"
#include "library/database/NSStringClass.h"
#include "library/database/ValentinaClass.h"
#include "library/database/iDatabase.h"
#include "library/itunes/iTunesFileReadLibrary.h"
#include "sqlengine/Engine.h"
#include "support/FuzzFolder.h"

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
// The tables are made column by column, which costs more than most imports: they are made
// once, in a file that every input's database starts as a copy of.
const QString kEmptyDatabase = QStringLiteral("empty library");

QString DatabasePath(const QString& name) {
    return FuzzFolder() + QStringLiteral("/Quendal/") + name;
}

// The engine as the program starts it, its classes registered from this binary instead of
// its module.
void StartEngine() {
    NSObject::StartManagingMemory();
    if (!platform::sqlengine::RegisterClasses())
        Finding("The engine's classes could not be registered");
    ModV4CC::V4CC_KernelMutex = std::make_unique<NSLock>();
    ModV4CC::V4CC_BackgroundQueryPropertiesMutex = std::make_unique<NSLock>();
    const KernelLockHolder lock;
    ModV4CC::V4CC_NSStringClass = std::make_unique<NSStringClass>(QStringLiteral("NSString"));
    ValentinaClass engineClass;
    ModV4CC::V4CC_ValentinaInstance = std::make_unique<Valentina>(engineClass.Instance());
    ModV4CC::V4CC_ValentinaInstance->InitWithCacheSize(ModV4CC::kCacheSize);
    ModV4CC::V4CC_Pool = std::make_unique<NSAutoreleasePool>();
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

// A new song database file, opened as the program opens it, its source and the imports into
// it; all gone with the object.
class Import {
public:
    Import() {
        for (const char* companion : {"", "-wal", "-shm", "-journal"})
            QFile::remove(DatabasePath(kDatabaseName) + QLatin1String(companion));
        if (!QFile::copy(DatabasePath(kEmptyDatabase), DatabasePath(kDatabaseName)))
            Finding("The empty song database could not be copied");
        bool created = false;
        if (!ModDatabase::TryAndOpeniDatabase(kDatabaseName, database_, created) || created)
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
// target's own folder. One import runs first: what the first of all costs (the collation's
// data, the engine's first statements) counts against no input's time.
void FuzzStart() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", QFile::encodeName(FuzzFolder()));
    static int argc = 1;
    static char name[] = "fuzz_itunes_import";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    Subsystems::Install(Subsystems()); // no decks to serve, no browser to lock
    StartEngine();
    std::shared_ptr<iDatabase> empty;
    bool created = false;
    if (!ModDatabase::TryAndOpeniDatabase(kEmptyDatabase, empty, created) || !created)
        Finding("The empty song database could not be made");
    empty->Close();
    const std::string library = iTunesLibrarySeeds()[0];
    if (!Import().Run(library.data(), library.size()))
        Finding("The known library did not import");
}

// Fontconfig keeps what it read of the system's fonts when the first widget asks for a font.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// A library alone, and one imported over the known library.
std::vector<std::string> FuzzSeeds() {
    const std::vector<std::string> libraries = iTunesLibrarySeeds();
    return {std::string(1, '\0') + libraries[0], "\x01" + libraries[1]};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool knownFirst = data[0] & 1;
    const char* const text = reinterpret_cast<const char*>(data + 1);
    Import import;
    Counts known{};
    if (knownFirst) {
        const std::string library = iTunesLibrarySeeds()[0];
        if (!import.Run(library.data(), library.size()))
            Finding("The known library did not import");
        known = import.Held();
    }
    if (!import.Run(text, size - 1) && knownFirst && !(import.Held() == known))
        Finding("A failed import lost the library imported before it");
    return 0;
}
