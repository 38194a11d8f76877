// An import that fails in any way leaves the previous import whole, says why, unlocks the
// browser and closes the progress window; and what the decks analysed survives a re-import.
#include "ScriptedSource.h"

#include "core/RuntimeException.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/SongTrackRows.h"

namespace {

using namespace sourcestest;

// SetUp imports a small library, keeps a dump of it and scripts a much larger one without
// importing it. Each failure test then plants one fault and calls ExpectFailedWith, which runs the
// import, compares the database with the dump and imports once more. The last test replaces the
// script and uses the small library as the import to carry values over from.
class ImportFailures : public SourcesTest {
protected:
    void SetUp() override {
        SourcesTest::SetUp();
        // Track 3 has no persistent ID, which the re-import test relies on.
        source->tracks = {Track(1, "P1"), Track(2, "P2"), Track(3, "")};
        source->playlists = {
            {[](iBasePlaylist& p) { p.SetPlaylistID(9), p.SetTitle(QStringLiteral("Set")); }, {1, 3}}};
        ASSERT_FALSE(Import().importFailed);
        yesterday = Dump();
        browser->calls.clear();
        // Today's library: far more tracks than yesterday's.
        source->tracks.clear();
        // 1500 lies beyond every planted fault (500, 700 and 1000), so each strikes with many
        // tracks already read and more to come.
        for (int32_t id = 1; id <= 1500; ++id)
            source->tracks.push_back(Track(id, "P" + std::to_string(id)));
        source->playlists.clear();
    }

    // The script runs later, during the import, so it captures its values by copy; a reference to
    // the caller's temporary string would dangle.
    static TrackScript Track(int32_t id, const std::string& persistentID) {
        return [id, persistentID](iBaseTrack& t) {
            t.SetTrackID(id);
            t.SetTitle(QStringLiteral("Track %1").arg(id));
            t.SetPersistentID(QString::fromStdString(persistentID));
        };
    }

    // `reason` is the text expected after "Error: ". The flags expected are a change found, an
    // import run and failed, and nothing declined.
    void ExpectFailedWith(const QString& reason) {
        SCOPED_TRACE(reason.toStdString());
        const ImportOutcome outcome = Import(ImportCaller::MenuCheckForChanges);
        EXPECT_EQ(outcome, (ImportOutcome{true, true, true, false}));
        EXPECT_EQ(Dump(), yesterday);
        ASSERT_EQ(boxes.Messages().size(), 1);
        EXPECT_EQ(boxes.Messages()[0], QStringLiteral("Unable to parse Library file") + QChar(13) +
                                           QStringLiteral("Error: ") + reason);
        EXPECT_EQ(browser->calls, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock")}));
        EXPECT_FALSE(ProgressWindowOpen());
        // A lock or a transaction left behind would get in the way of the import that follows
        // below.
        EXPECT_TRUE(KernelLockForTests::IsFree());
        EXPECT_FALSE(opened.database->IsInTransaction());
        // The program goes on: the next import works on the same database.
        source->failAfterTracks = -1;
        source->afterTrack = {};
        // Keeps tracks 1 and 2 of the script. A count of 2 shows that the new import replaced the
        // three rows kept from yesterday.
        source->tracks.resize(2);
        EXPECT_FALSE(Import().importFailed);
        EXPECT_EQ(Rows("SELECT count(*) FROM Tracks"), std::vector<std::string>{"2"});
    }

    std::vector<std::string> yesterday;
};

TEST_F(ImportFailures, AReaderFailingAfterAThousandTracks) {
    source->failAfterTracks = 1000;
    ExpectFailedWith(QStringLiteral("Library does not exist"));
}

TEST_F(ImportFailures, AnEngineErrorInAnInsert) {
    source->afterTrack = [this](size_t index) {
        // Creates the trigger once, partway through the import, so that a later insert fails. The
        // trigger has to vanish with the failed import, or the second import in ExpectFailedWith
        // would fail on it too.
        if (index != 500)
            return;
        // Held for this one statement and released when the hook returns.
        const KernelLockHolder lock;
        opened.database->SQLExecute(
            ModV4CC::NSStr(QStringLiteral("CREATE TRIGGER Broken BEFORE INSERT ON Tracks BEGIN SELECT "
                                          "RAISE(ABORT, 'the disk is on fire'); END")));
    };
    ExpectFailedWith(QStringLiteral("SQLITE_CONSTRAINT: the disk is on fire"));
}

TEST_F(ImportFailures, AnExceptionFromARecordHook) {
    source->afterTrack = [](size_t index) {
        if (index == 700)
            throw RuntimeException(QStringLiteral("the hook broke"));
    };
    ExpectFailedWith(QStringLiteral("the hook broke"));
}

TEST_F(ImportFailures, AnalysedValuesSurviveAReimportThatGivesNone) {
    SongTrackRows rows(opened.database);
    for (uint32_t id : {1u, 2u, 3u}) {
        // BPM is stored in thousandths: 128000 is 128 BPM.
        ASSERT_TRUE(rows.WriteLong(id, TrackLongColumn::BPM, 128000));
        ASSERT_TRUE(rows.WriteLong(id, TrackLongColumn::AutoGain, 90));
        ASSERT_TRUE(rows.WriteLong(id, TrackLongColumn::StartPoint, 1200));
    }
    // P2 now comes with the source's own values; the track without a persistent ID keeps nothing.
    source->tracks = {Track(11, "P1"),
                      [](iBaseTrack& t) {
                          t.SetTrackID(12);
                          t.SetPersistentID(QStringLiteral("P2"));
                          // Stored as 100000. With the adjustment of 1, kept as an AutoGain of
                          // 127, and the start time of 500, the source's values win over the
                          // 128000, 90 and 1200 written above.
                          t.SetBPMFromSingle(100.0f);
                          t.SetVolumeAdjustment(1);
                          t.SetStartTime(500);
                      },
                      Track(13, ""), Track(14, "p1")};
    EXPECT_FALSE(Import().importFailed);
    // Values follow the persistent ID and not the track ID: P1 moves from track 1 to 11. The match
    // is case-sensitive, so "p1" gets nothing, and an empty ID matches nothing; both rows show the
    // defaults 0, -1 and -1.
    EXPECT_EQ(
        Rows("SELECT UniqueID, BPM, AutoGain, StartPoint FROM Tracks ORDER BY UniqueID"),
        (std::vector<std::string>{"11|128000|90|1200", "12|100000|127|500", "13|0|-1|-1", "14|0|-1|-1"}));
}

} // namespace
