// The deck's track rows over a song database file run the suite every implementation of
// TrackRows runs.
#include "EngineFixtures.h"
#include "library/TrackRowsSuite.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/SongTrackRows.h"

namespace {

// The type the shared suite is run with. Make turns the suite's plain rows into a song database
// and returns the TrackRows over it; the maker keeps each database so that it can close them all
// before the engine stops.
class SongMaker {
public:
    SongMaker() { EXPECT_TRUE(ModV4CC::V4CC_Initialise()); }
    ~SongMaker() {
        for (const auto& database : made_) {
            // A database may already be closed through Close below, so the state is asked first.
            if (database->IsOpen())
                database->Close();
        }
        made_.clear();
        // Last, after the databases are closed and the maker's references to them dropped.
        ModV4CC::V4CC_ShutDown();
    }
    SongMaker(const SongMaker&) = delete;
    SongMaker& operator=(const SongMaker&) = delete;

    std::shared_ptr<TrackRows> Make(const trackrowssuite::Rows& rows) {
        auto database = std::make_shared<iDatabase>();
        // Numbered by the databases made so far, "songs0" and then "songs1", so each call gets its
        // own file in the one folder.
        const QString path =
            QString::fromStdString((folder_.path() / ("songs" + std::to_string(made_.size()))).string());
        // Held until the function returns, so the SongTrackRows object is also constructed under
        // the lock.
        const KernelLockHolder lock;
        database->Create(ModV4CC::NSStr(path), 1, 32768);
        database->CreateTablesAndLinks();
        VTracksTable& tracks = *database->TracksTable;
        for (const auto& [uniqueID, row] : rows) {
            // Starts each record blank, so a value of the row before cannot slip into it.
            tracks.SetBlank(1);
            tracks.UniqueID().SetValue(int32_t(uniqueID));
            tracks.Album().SetValue(ModV4CC::NSStr(row.album));
            tracks.Artist().SetValue(ModV4CC::NSStr(row.artist));
            tracks.AutoGain().SetValue(row.autoGain);
            tracks.BPM().SetValue(row.bpm);
            tracks.Duration().SetValue(row.durationMilliseconds);
            tracks.Genre().SetValue(ModV4CC::NSStr(row.genre));
            tracks.HasVideo().SetValue(row.hasVideo);
            tracks.Kind().SetValue(ModV4CC::NSStr(row.kind));
            tracks.Location().SetValue(ModV4CC::NSStr(row.location));
            tracks.PersistentID().SetValue(ModV4CC::NSStr(row.persistentID));
            tracks.StartPoint().SetValue(row.startPointMilliseconds);
            tracks.Title().SetValue(ModV4CC::NSStr(row.title));
            tracks.TrackCount().SetValue(int32_t(row.trackCount));
            tracks.TrackNumber().SetValue(int32_t(row.trackNumber));
            tracks.Year().SetValue(int32_t(row.year));
            tracks.AddRecord();
        }
        made_.push_back(database);
        return std::make_shared<SongTrackRows>(database);
    }

    // The cast is unchecked, so the rows passed in must come from Make.
    void Close(TrackRows& rows) { static_cast<SongTrackRows&>(rows).Database()->Close(); }

private:
    testsupport::TempDir folder_;
    std::vector<std::shared_ptr<iDatabase>> made_;
};

} // namespace

namespace trackrowssuite {
// GoogleTest wants a typed suite instantiated in the namespace that defines it, hence the switch
// of namespace.
INSTANTIATE_TYPED_TEST_SUITE_P(SongDatabase, TrackRowsSuite, SongMaker);
} // namespace trackrowssuite

namespace {

// The table's text collation takes case apart from nothing; a persistent ID must match whole.
TEST(SongTrackRowsLookUp, APersistentIDMatchesOnlyItsOwnBytes) {
    // Declared before the rows made from it, so it is destroyed after them and stops the engine
    // last.
    SongMaker maker;
    trackrowssuite::Rows rows = {
        {1, trackrowssuite::RowOf(QStringLiteral("0A1B2C3D4E5F6A7B"), QStringLiteral("one"))},
        {2, trackrowssuite::RowOf(QStringLiteral("Café"), QStringLiteral("two"))}};
    const auto database = maker.Make(rows);
    EXPECT_EQ(database->FindUniqueID(QStringLiteral("0A1B2C3D4E5F6A7B")), 1u);
    // The same letters in lower case, and below the same word without its accent, must not match;
    // 0 stands for no track found.
    EXPECT_EQ(database->FindUniqueID(QStringLiteral("0a1b2c3d4e5f6a7b")), 0u);
    EXPECT_EQ(database->FindUniqueID(QStringLiteral("Cafe")), 0u);
    EXPECT_EQ(database->FindUniqueID(QStringLiteral("Café")), 2u);
}

} // namespace
