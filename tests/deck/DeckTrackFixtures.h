/*
 * Builds a small track library with known contents, which tests compare against or copy and alter.
 * The constructor stores the row through `rows`, the object it also handed to the library, so
 * tests can add or replace rows there later.
 */
#pragma once
// A library with one full Tracks row in memory, for the track record's tests.
#include "library/InMemoryTrackRows.h"
#include "library/sources/iBaseLibrary.h"
#include "support/qt/KernelLockForTests.h"

#include <memory>

namespace decktracks {

inline constexpr uint32_t kUniqueID = 7;
inline const QString kPersistentID = QStringLiteral("00AB'CD\"EF");

inline TrackRow FullRow() {
    TrackRow row;
    row.album = QStringLiteral("Twelve Songs");
    row.artist = QStringLiteral("Sigur Rós");
    row.autoGain = 100;
    row.bpm = 128500;
    // 215 s; the start point below is 1.5 s, the value the deck tests seek to.
    row.durationMilliseconds = 215000;
    row.genre = QStringLiteral("Post-rock");
    row.hasVideo = true;
    row.kind = QStringLiteral("MPEG audio file");
    row.location = QStringLiteral("file:///music/track.mp3");
    row.persistentID = kPersistentID;
    row.startPointMilliseconds = 1500;
    row.title = QStringLiteral("Untitled #1");
    row.trackCount = 12;
    row.trackNumber = 3;
    row.year = 2002;
    return row;
}

struct LibraryWithOneRow {
    explicit LibraryWithOneRow(LibrarySourceKind kind = LibrarySourceKind::iTunesLibraryFile,
                               const QString& name = QStringLiteral("Library"))
        : rows(std::make_shared<InMemoryTrackRows>()),
          library(std::make_shared<iBaseLibrary>(kind, name, rows)) {
        rows->Put(kUniqueID, FullRow());
    }

    // Declared first, so it is made before the library and released after it. `rows` must also
    // stay ahead of `library`, whose initialiser uses it.
    KernelLockForTests kernelLock;
    std::shared_ptr<InMemoryTrackRows> rows;
    std::shared_ptr<iBaseLibrary> library;
};

} // namespace decktracks
