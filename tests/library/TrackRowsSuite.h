/*
 * Holds an implementation of TrackRows to one set of expectations about reading, finding, writing,
 * closing and locking, using that interface and a maker alone. Each test builds the list from
 * AwkwardRows, lets the maker store it, and then compares what the database answers with the same
 * list in memory. The tests share fixed facts about that list: its first row has ID 1, its last
 * has ID 2147483648, and ID 6 is absent. A row added there under 6, or placed at either end, would
 * change what several tests mean.
 */
#pragma once
// The behaviour every implementation of TrackRows shares, as a typed suite. An
// implementation instantiates it with a maker class of its own:
//   struct Maker {
//       Maker();  ~Maker();                 // sets up and tears down what the rows need
//       std::shared_ptr<TrackRows> Make(const std::vector<std::pair<uint32_t, TrackRow>>& rows);
//       void Close(TrackRows& rows);        // closes the database
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, TrackRowsSuite, Maker);
#include "core/Exceptions.h"
#include "library/TrackRows.h"
#include "support/qt/KernelLockForTests.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

namespace trackrowssuite {

using Rows = std::vector<std::pair<uint32_t, TrackRow>>;

// The fields not set here keep TrackRow's defaults. The tests compare whole rows, so an
// implementation has to give those defaults back as well as the two texts.
inline TrackRow RowOf(const QString& persistentID, const QString& title) {
    TrackRow row;
    row.persistentID = persistentID;
    row.title = title;
    return row;
}

// Texts that SQL built from values would misread.
inline Rows AwkwardRows() {
    // Row 1 gathers the edge values: negative gain and start point, a zero tempo, the largest
    // int32_t as duration, and texts with both kinds of quote, comment dashes, a semicolon and the
    // LIKE wildcards.
    TrackRow full;
    full.album = QStringLiteral("Rock 'n' Roll -- \"Live\" 100%");
    full.artist = QStringLiteral("Sigur Rós & Björk; DROP TABLE Tracks");
    full.autoGain = -1;
    full.bpm = 0;
    full.durationMilliseconds = std::numeric_limits<int32_t>::max();
    full.genre = QStringLiteral("_%_");
    full.hasVideo = true;
    full.kind = QStringLiteral("MPEG-Audiodatei");
    full.location = QStringLiteral("file://localhost/Music/It's%20100%25.mp3");
    full.persistentID = QStringLiteral("0A1B'2C3D");
    full.startPointMilliseconds = -1000;
    full.title = QStringLiteral("日本語のタイトル 🎵");
    full.trackCount = 65535;
    full.trackNumber = 12;
    full.year = 1999;
    // The last ID is 2^31, one more than an int32_t can hold, so an ID that passes through a
    // signed 32-bit value on its way to the database would come out negative and miss its row.
    return {
        {1, full},
        {2, RowOf(QStringLiteral("x' OR '1'='1"), QStringLiteral("two"))},
        {3, RowOf(QStringLiteral("\"; --"), QStringLiteral("three"))},
        {4, RowOf(QStringLiteral("%"), QStringLiteral("four"))},
        {5, RowOf(QStringLiteral("Ünïcødé"), QStringLiteral("five"))},
        {2147483648u, RowOf(QStringLiteral("HIGHBIT"), QStringLiteral("beyond 31 bits"))},
    };
}

template <class Maker>
class TrackRowsSuite : public testing::Test {
protected:
    // A member of the fixture is destroyed after the test body's locals, so the test's own handle
    // on the database is gone before the maker tears down what the rows needed.
    Maker maker;
};

TYPED_TEST_SUITE_P(TrackRowsSuite);

TYPED_TEST_P(TrackRowsSuite, ReadsEveryColumnAsStored) {
    const Rows rows = AwkwardRows();
    const auto database = this->maker.Make(rows);
    EXPECT_TRUE(database->IsOpen());
    for (const auto& [uniqueID, row] : rows) {
        SCOPED_TRACE(uniqueID);
        const std::optional<TrackRow> read = database->ReadTrack(uniqueID);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, row);
    }
    // 0 is also the answer for "not found" in FindUniqueID, 6 lies just past the small IDs, and
    // 4294967295 is the largest uint32_t, which would read as -1 if taken as signed.
    for (const uint32_t missing : {0u, 6u, 4294967295u})
        EXPECT_FALSE(database->ReadTrack(missing).has_value()) << missing;
}

TYPED_TEST_P(TrackRowsSuite, FindsAPersistentIDAsAValue) {
    const Rows rows = AwkwardRows();
    const auto database = this->maker.Make(rows);
    for (const auto& [uniqueID, row] : rows) {
        SCOPED_TRACE(row.persistentID.toStdString());
        EXPECT_EQ(database->FindUniqueID(row.persistentID), uniqueID);
        EXPECT_TRUE(database->RowExists(uniqueID));
        const FoundTrack found = database->FindTrack(row.persistentID);
        EXPECT_EQ(found.uniqueID, uniqueID);
        EXPECT_EQ(found.row, row);
    }
    // Neither a pattern nor an injection finds a row of another ID.
    for (const char* unknown : {"", "0A1B", "0A1B%", "_", "' OR ''='", "x' OR '1'='1' --", "unknown"}) {
        // Row 1 has "0A1B'2C3D": "0A1B" is a mere prefix of it, and "0A1B%" would match it under
        // LIKE. "_" would match the one-character ID "%" of row 4 in the same way.
        EXPECT_EQ(database->FindUniqueID(QString::fromUtf8(unknown)), 0u) << unknown;
        const FoundTrack found = database->FindTrack(QString::fromUtf8(unknown));
        EXPECT_EQ(found.uniqueID, 0u) << unknown;
        EXPECT_FALSE(found.row.has_value()) << unknown;
    }
    EXPECT_FALSE(database->RowExists(6));
}

TYPED_TEST_P(TrackRowsSuite, WritesEachLongColumnOfOneRow) {
    const Rows rows = AwkwardRows();
    const auto database = this->maker.Make(rows);
    const int32_t values[] = {
        0, -1, -1000, 128500, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    struct Column {
        TrackLongColumn column;
        // The member pointer ties the database column to the field that must change, so one loop
        // serves the three columns.
        int32_t TrackRow::*field;
    };
    const Column columns[] = {{TrackLongColumn::BPM, &TrackRow::bpm},
                              {TrackLongColumn::StartPoint, &TrackRow::startPointMilliseconds},
                              {TrackLongColumn::AutoGain, &TrackRow::autoGain}};
    for (const Column& column : columns) {
        for (const int32_t value : values) {
            SCOPED_TRACE(value);
            ASSERT_TRUE(database->WriteLong(2147483648u, column.column, value));
            // Starting from the stored row and changing one field makes the comparison fail if the
            // write also touched another column.
            TrackRow expected = rows.back().second;
            expected.*column.field = value;
            EXPECT_EQ(database->ReadTrack(2147483648u), expected);
            // The next column's expected row again starts from the stored one, where this field
            // has its default, so the column goes back to 0 first.
            ASSERT_TRUE(database->WriteLong(2147483648u, column.column, 0));
        }
    }
    EXPECT_EQ(database->ReadTrack(1), rows.front().second) << "the other rows are untouched";
    EXPECT_FALSE(database->WriteLong(6, TrackLongColumn::BPM, 1));
    EXPECT_FALSE(database->RowExists(6)) << "a write makes no row";
}

TYPED_TEST_P(TrackRowsSuite, AClosedDatabaseFindsAndWritesNothing) {
    const Rows rows = AwkwardRows();
    const auto database = this->maker.Make(rows);
    // The object itself stays alive, only its database is closed. Row 1 was stored, so the empty
    // answers below come from the close and not from a missing row.
    this->maker.Close(*database);
    EXPECT_FALSE(database->IsOpen());
    EXPECT_FALSE(database->ReadTrack(1).has_value());
    EXPECT_EQ(database->FindUniqueID(rows.front().second.persistentID), 0u);
    EXPECT_EQ(database->FindTrack(rows.front().second.persistentID).uniqueID, 0u);
    EXPECT_FALSE(database->RowExists(1));
    EXPECT_FALSE(database->WriteLong(1, TrackLongColumn::AutoGain, 5));
}

TYPED_TEST_P(TrackRowsSuite, EachOperationTakesTheKernelLockAndGivesItBack) {
    const Rows rows = AwkwardRows();
    const auto database = this->maker.Make(rows);
    // Hits and misses are both listed, because a path that returns early must give the lock back
    // too.
    const std::function<void()> operations[] = {
        [&] { database->IsOpen(); },
        [&] { database->ReadTrack(1); },
        [&] { database->ReadTrack(6); },
        [&] { database->FindUniqueID(QStringLiteral("%")); },
        [&] { database->FindTrack(QStringLiteral("%")); },
        [&] { database->FindTrack(rows.front().second.persistentID); },
        [&] { database->RowExists(1); },
        [&] { database->WriteLong(1, TrackLongColumn::BPM, 120000); },
        [&] { database->WriteLong(6, TrackLongColumn::BPM, 120000); },
    };
    for (size_t i = 0; i < std::size(operations); ++i) {
        SCOPED_TRACE(i);
        operations[i]();
        EXPECT_TRUE(KernelLockForTests::IsFree());
        // It takes the lock: with the lock already held here, it raises rather than waits.
        ModV4CC::V4CC_EnterKernelMutexWhenAvailable();
        // An EXPECT, not an ASSERT, so that the lock taken above is still given back if the
        // operation fails to raise.
        EXPECT_THROW(operations[i](), CocoaException);
        ModV4CC::V4CC_LeaveKernelMutex();
    }
}

// A test added to this suite must be named here as well, or GoogleTest reports it as forgotten.
REGISTER_TYPED_TEST_SUITE_P(TrackRowsSuite, ReadsEveryColumnAsStored, FindsAPersistentIDAsAValue,
                            WritesEachLongColumnOfOneRow, AClosedDatabaseFindsAndWritesNothing,
                            EachOperationTakesTheKernelLockAndGivesItBack);

} // namespace trackrowssuite
