// The track record: its cache and getters, the values derived from them, its file, the
// setters that write through to the row, and the kernel lock around every database use.
#include "deck/DeckTrackFixtures.h"
#include "library/CDPlayerPlaylist.h"
#include "library/database/KernelLockHolder.h"
#include "support/TempDir.h"

#include <QUrl>
#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace decktracks;

TEST(CDPlayerTrack, GettersAnswerFromTheRowOrTheirDefaults) {
    const LibraryWithOneRow source;
    const auto full = CDPlayerTrack::Create(kUniqueID, source.library);
    // No row has the number 8. Creation still yields a track, whose getters give the values in the
    // absent column.
    const auto gone = CDPlayerTrack::Create(8, source.library);
    // The cache is all the getters read: a later change of the row shows nowhere.
    source.rows->Put(kUniqueID, TrackRow{});
    struct Getter {
        const char* name;
        std::function<QVariant(const CDPlayerTrack&)> get;
        QVariant full;
        QVariant absent;
    };
    // Tempo and start point are stored in thousandths, so a getter's 128.5 stands for 128500 in
    // the row and 1.5 seconds for 1500 milliseconds.
    const Getter getters[] = {
        {"Album", [](const auto& t) { return QVariant(t.Album()); }, "Twelve Songs", ""},
        {"Artist", [](const auto& t) { return QVariant(t.Artist()); }, "Sigur Rós", ""},
        {"AutoGain", [](const auto& t) { return QVariant(t.AutoGain()); }, 100, 0},
        {"BPM", [](const auto& t) { return QVariant(t.BPM()); }, 128.5f, 0.0f},
        {"Duration", [](const auto& t) { return QVariant(t.Duration()); }, 215.0f, 0.0f},
        {"Genre", [](const auto& t) { return QVariant(t.Genre()); }, "Post-rock", ""},
        {"HasVideo", [](const auto& t) { return QVariant(t.HasVideo()); }, true, false},
        {"Kind", [](const auto& t) { return QVariant(t.Kind()); }, "MPEG audio file", ""},
        {"LocationAsString", [](const auto& t) { return QVariant(t.LocationAsString()); },
         "file:///music/track.mp3", ""},
        {"PersistentID", [](const auto& t) { return QVariant(t.PersistentID()); }, kPersistentID, ""},
        {"StartPoint", [](const auto& t) { return QVariant(t.StartPoint()); }, 1.5f, 0.0f},
        {"Title", [](const auto& t) { return QVariant(t.Title()); }, "Untitled #1", ""},
        {"TrackCount", [](const auto& t) { return QVariant(t.TrackCount()); }, 12, 0},
        {"TrackNumber", [](const auto& t) { return QVariant(t.TrackNumber()); }, 3, 0},
        {"Year", [](const auto& t) { return QVariant(t.Year()); }, 2002, 0},
    };
    for (const Getter& getter : getters) {
        SCOPED_TRACE(getter.name);
        EXPECT_EQ(getter.get(*full), getter.full);
        EXPECT_EQ(getter.get(*gone), getter.absent);
    }
    EXPECT_EQ(full->UniqueID, kUniqueID);
    // Reading from the row is not a change, so a new track starts with its three dirty flags
    // clear.
    EXPECT_FALSE(full->StartPointIsDirty || full->AutoGainIsDirty || full->BPMIsDirty);
}

TEST(CDPlayerTrack, ValidStartPointAndPeakLevel) {
    struct Case {
        int32_t startPointMilliseconds;
        int32_t autoGain;
        float validStartPoint;
        int32_t validPeakLevel;
    };
    // A negative start point counts as 0 and a negative auto gain as 128; the other values pass
    // through, so 2500 ms gives 2.5 s and a gain of 64 stays 64. An auto gain of 0 is a value of
    // its own and is not replaced by 128.
    const Case cases[] = {
        {-1000, -1, 0.0f, 128}, {0, 0, 0.0f, 0}, {2500, 64, 2.5f, 64}, {1, 128, 0.001f, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startPointMilliseconds);
        // Each case needs its own row and a track created after the Put, because a track reads its
        // row into the cache on creation.
        const LibraryWithOneRow source;
        TrackRow row = FullRow();
        row.startPointMilliseconds = c.startPointMilliseconds;
        row.autoGain = c.autoGain;
        source.rows->Put(kUniqueID, row);
        const auto track = CDPlayerTrack::Create(kUniqueID, source.library);
        EXPECT_FLOAT_EQ(track->ValidStartPoint(), c.validStartPoint);
        EXPECT_EQ(track->ValidPeakLevel(), c.validPeakLevel);
    }
    const LibraryWithOneRow source;
    const auto gone = CDPlayerTrack::Create(8, source.library);
    EXPECT_EQ(gone->ValidStartPoint(), 0.0f);
    EXPECT_EQ(gone->ValidPeakLevel(), 0) << "an empty cache's auto gain is 0";
}

TEST(CDPlayerPlaylist, CurrentTrackOnlyInsideTheList) {
    const LibraryWithOneRow source;
    CDPlayerPlaylist list;
    // A new list already holds one entry, at index 0, which stands for no track. The first track
    // added therefore gets index 1, and the size is one more than the number of tracks.
    EXPECT_EQ(list.Tracks.size(), 1u);
    EXPECT_EQ(list.CurrentTrack(), nullptr) << "a new list has none";
    // Two objects for the same row: the list hands back the very pointer stored at an index, so
    // comparing pointers tells them apart.
    const auto first = CDPlayerTrack::Create(kUniqueID, source.library);
    const auto second = CDPlayerTrack::Create(kUniqueID, source.library);
    list.Tracks.push_back(first);
    list.Tracks.push_back(second);
    // Index 3 equals the size and is the first one past the end. The negative and the largest
    // values check that the range test holds on both sides without wrapping.
    const std::pair<int32_t, std::shared_ptr<CDPlayerTrack>> cases[] = {
        {-1, nullptr},
        {-2, nullptr},
        {0, nullptr},
        {1, first},
        {2, second},
        {3, nullptr},
        {std::numeric_limits<int32_t>::max(), nullptr}};
    for (const auto& [index, expected] : cases) {
        list.CurrentTrackIndex = index;
        EXPECT_EQ(list.CurrentTrack(), expected) << index;
    }
}

TEST(CDPlayerTrack, LocationAsFolderItemOnlyForAnExistingFile) {
    const testsupport::TempDir folder;
    // The space and the percent sign are encoded in the URL, the latter as %25, so the path is
    // found only if the URL is decoded exactly once.
    const auto file = folder.write("My Music/It's 100%.mp3", "ID3");
    const auto removed = folder.write("removed.mp3", "ID3");
    std::filesystem::remove(removed);
    const QString fileURL =
        QUrl::fromLocalFile(QString::fromStdString(file.string())).toString(QUrl::FullyEncoded);
    const QString path = QString::fromStdString(file.string());
    struct Case {
        QString location;
        QString found;
    };
    const Case cases[] = {
        {fileURL, path},
        {QStringLiteral("file://localhost") + fileURL.mid(7), path},
        {QUrl::fromLocalFile(QString::fromStdString(removed.string())).toString(), {}},
        {QStringLiteral("http://example.org") + fileURL.mid(7), {}},
        {QStringLiteral("FILE://") + fileURL.mid(7), {}},
        {path, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        const LibraryWithOneRow source;
        TrackRow row = FullRow();
        row.location = c.location;
        source.rows->Put(kUniqueID, row);
        EXPECT_EQ(CDPlayerTrack::Create(kUniqueID, source.library)->LocationAsFolderItem().AbsolutePath(),
                  c.found);
    }
}

TEST(CDPlayerTrack, SettersWriteThroughAndKeepTheirValueWhenTheRowIsGone) {
    const LibraryWithOneRow source;
    const auto track = CDPlayerTrack::Create(kUniqueID, source.library);
    // One flag is set beforehand and two are left clear, so a setter that either raised or cleared
    // flags would show up.
    track->BPMIsDirty = true;

    // The value is multiplied by 1000 on its way in: 128.5 becomes 128500 in both cache and row,
    // and the getter divides it back.
    EXPECT_TRUE(track->SetBPM(128.5f));
    EXPECT_EQ(track->CachedValues.BPM, 128500.0);
    EXPECT_EQ(track->BPM(), 128.5f);
    EXPECT_EQ(source.rows->ReadTrack(kUniqueID)->bpm, 128500);
    EXPECT_TRUE(track->BPMIsDirty && !track->StartPointIsDirty && !track->AutoGainIsDirty)
        << "flags untouched";

    EXPECT_TRUE(track->SetStartPoint(12.345f));
    EXPECT_EQ(source.rows->ReadTrack(kUniqueID)->startPointMilliseconds, 12345) << "rounded to nearest";
    EXPECT_FLOAT_EQ(track->StartPoint(), 12.345f);
    EXPECT_TRUE(track->SetAutoGain(64));
    EXPECT_EQ(track->AutoGain(), 64);
    EXPECT_EQ(source.rows->ReadTrack(kUniqueID)->autoGain, 64);

    // Beyond 32 bits the row gets the nearest it can hold; the cache keeps the value.
    EXPECT_TRUE(track->SetBPM(3e9f));
    // 3e9 is 3e12 in thousandths, far above 2147483647, so the row stops at that limit. The setter
    // still returns true: clamping does not count as a failure.
    EXPECT_EQ(source.rows->ReadTrack(kUniqueID)->bpm, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(track->BPM(), 3e9f);
    EXPECT_TRUE(track->SetStartPoint(-3e9f));
    EXPECT_EQ(source.rows->ReadTrack(kUniqueID)->startPointMilliseconds, std::numeric_limits<int32_t>::min());

    // Not a number, or infinite: refused, nothing changed.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(track->SetBPM(bad));
        EXPECT_FALSE(track->SetStartPoint(bad));
    }
    EXPECT_EQ(track->BPM(), 3e9f);
    EXPECT_EQ(source.rows->ReadTrack(kUniqueID)->bpm, std::numeric_limits<int32_t>::max());

    source.rows->Remove(kUniqueID);
    // With the row gone the write fails, but the cache has already taken the value. False
    // therefore does not mean that the old value is still in place; only a refused number, as
    // above, leaves the cache alone.
    EXPECT_FALSE(track->SetStartPoint(3.0f));
    EXPECT_EQ(track->StartPoint(), 3.0f) << "the cache keeps the new value";
    EXPECT_FALSE(track->ExistsInDatabase());
}

// A track can also be created from the persistent ID, which is first resolved to the row's number.
// A text that matches no row, be it empty or full of quotes, gives the number 0.
TEST(CDPlayerTrack, ByPersistentID) {
    const LibraryWithOneRow source;
    const auto known = CDPlayerTrack::Create(kPersistentID, source.library);
    EXPECT_EQ(known->UniqueID, kUniqueID);
    EXPECT_EQ(known->Title(), QStringLiteral("Untitled #1"));
    EXPECT_TRUE(known->ExistsInDatabase());
    for (const QString& unknown : {QStringLiteral("00AB"), QStringLiteral("' OR '1'='1"), QString()})
        EXPECT_EQ(CDPlayerTrack::Create(unknown, source.library)->UniqueID, 0u) << unknown.toStdString();
}

// Rows whose every write raises inside the database, as a failing engine would.
class FailingRows : public InMemoryTrackRows {
public:
    bool WriteLong(uint32_t, TrackLongColumn, int32_t) override {
        // The lock is held when the exception leaves, so only the holder's destructor can release
        // it during unwinding.
        const KernelLockHolder lock;
        throw CocoaException(QStringLiteral("SQLITE_IOERR: disk I/O error"));
    }
};

TEST(CDPlayerTrack, NoDatabaseAnswersDefaultsAndFalseAndTheLockIsNeverLeftHeld) {
    const LibraryWithOneRow source;
    const auto closed = std::make_shared<InMemoryTrackRows>();
    // The row is there, but the database is closed. The defaults below thus come from the closed
    // state and not from an empty table.
    closed->Put(kUniqueID, FullRow());
    closed->SetOpen(false);
    const auto failing = std::make_shared<FailingRows>();
    failing->Put(kUniqueID, FullRow());
    struct Case {
        const char* what;
        std::shared_ptr<iBaseLibrary> library;
    };
    const Case cases[] = {
        {"no library", nullptr},
        {"no database", std::make_shared<iBaseLibrary>(LibrarySourceKind::iTunesLibraryFile)},
        {"a closed database",
         std::make_shared<iBaseLibrary>(LibrarySourceKind::iTunesLibraryFile, "", closed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both ways of creating a track are tried, since the persistent ID needs a lookup in the
        // database before any row is read.
        for (const auto& track :
             {CDPlayerTrack::Create(kUniqueID, c.library), CDPlayerTrack::Create(kPersistentID, c.library)}) {
            // Checked right after creation and again after the setters, as each of them may take
            // the lock and return early.
            EXPECT_TRUE(KernelLockForTests::IsFree());
            EXPECT_EQ(track->Title(), QString());
            EXPECT_FALSE(track->ExistsInDatabase());
            EXPECT_FALSE(track->SetBPM(120));
            EXPECT_FALSE(track->SetStartPoint(1));
            EXPECT_FALSE(track->SetAutoGain(1));
            EXPECT_TRUE(KernelLockForTests::IsFree());
        }
    }
    // Only writes fail here. Reads are inherited, so the track is created from its row as usual
    // and is found in the database.
    const auto track = CDPlayerTrack::Create(
        kUniqueID, std::make_shared<iBaseLibrary>(LibrarySourceKind::iPod, "iPod", failing));
    EXPECT_TRUE(track->ExistsInDatabase());
    EXPECT_THROW(track->SetBPM(120), CocoaException) << "the engine's failure reaches the caller";
    EXPECT_TRUE(KernelLockForTests::IsFree());
    // The cache is set before the row is written, so it holds 120 even though the write threw.
    EXPECT_EQ(track->BPM(), 120.0f);
}

} // namespace
