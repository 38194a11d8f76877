// The Library menu's commands over the rack's own track grid and sources tree, on a song
// database file whose tracks are generated WAV files: Select All and None act on the grid,
// and the rows chosen load onto a deck through libAmbiro.so's song loader on the null device.
#include "audio/ModOutputs.h"
#include "audio/SavedOutputSettings.h"
#include "audio/environment/ModAmbiro.h"
#include "controls/CurrentTrackText.h"
#include "core/App.h"
#include "library/grid/GridFixture.h"
#include "library/tree/TreeFixture.h"
#include "platform/audio/DeviceRegistry.h"
#include "rack/MenuChoice.h"
#include "rack/RackFixture.h"
#include "songloading/LoadFixtures.h"
#include "songloading/ModSongLoader.h"
#include "tasks/EventQueue.h"

#include <QItemSelectionModel>

namespace {

using menutest::Choose;

// Drives Select All, Select None and a load through the menu items, with the real grid and tree,
// until a movie is loaded on deck 2. SetUp fills a database with three generated tracks, gives its
// library to the fake iTunes, sets the output preferences and opens the rack after that, because
// the tree chooses its source as the rack opens. The test selects rows 3 and 1 and runs the event
// loop until the deck is unlocked and the main queue is empty. TearDown goes from the outside in:
// rack, song loaders, environment, library, database.
class RackLibraryLoading : public RackFixture {
public:
    App app; // runs the main event queue, where the song loader's messages arrive
    testsupport::TempDir folder;
    // Stays empty when the variable was not set before the test, which tells TearDown to unset it
    // instead of restoring a value.
    std::optional<QByteArray> dataHome;
    std::shared_ptr<iDatabase> database;
    std::shared_ptr<iBaseLibrary> library;
    loadtest::SavedLoadPrefs loadPrefs;
    SavedOutputSettings outputs;
    ModalRecorder boxes;

    void SetUp() override {
        RackFixture::SetUp();
        if (qEnvironmentVariableIsSet("XDG_DATA_HOME"))
            dataHome = qgetenv("XDG_DATA_HOME");
        // Set before the database below is opened. The environment belongs to the whole process,
        // so TearDown has to put the old state back for the tests that follow.
        qputenv("XDG_DATA_HOME",
                QFile::encodeName(QString::fromStdString((folder.path() / "data").string())));
        ASSERT_TRUE(ModV4CC::V4CC_Initialise());
        bool created = false;
        ASSERT_TRUE(ModDatabase::TryAndOpeniDatabase(QStringLiteral("iTunes library"), database, created));
        // Needs the database opened just above, and comes before the library is built on it, so
        // the rows are there when the rack first lists them.
        WriteLibrary();
        library =
            std::make_shared<iBaseLibrary>(LibrarySourceKind::iTunesLibraryFile, QStringLiteral("iTunes"));
        library->SetSongDatabase(database);
        auto iTunes = std::make_unique<treetest::FakeiTunes>();
        iTunes->source = library;
        Subsystems::Current().iTunes = std::move(iTunes);
        Subsystems::Current().deviceLibraries = std::make_unique<treetest::FakeDevices>();
        gridtest::DefaultColumnPreferences();

        // Output goes to the null device, so the load needs no sound hardware on the machine that
        // runs the test.
        ModOutputs::OutputMode = 2;
        ModOutputs::Mode2StereoOutputDeviceUniqueID =
            QString::fromLatin1(platform::audio::DeviceRegistry::kNullDeviceUniqueID.data());
        ModOutputs::Mode2CDPlayerChannel = {0, 0, 1, 0, 1};
        ModPrefs::PrefsStartPointCalcOnLoad = false;
        ModPrefs::PrefsAutoGainCalcOnLoad = false;
        ModPrefs::PrefsBPMCalcOnLoad = false;
        ModPrefs::PrefsPitchLockUsePitchLock = false;
        Open();
        // The environment binds the rack's movie players.
        ModAmbiro::InitialiseAmbiro(true);
        // Has to precede the first load: the loader reports through messages, and the test waits
        // for their effect on the deck.
        ModSongLoader::InstallSongLoaderThreadMessageProc();
        // A widget has the keyboard focus in Qt's sense only within the active window, so without
        // this the hasFocus check in the test would fail.
        rack->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override {
        RackFixture::TearDown(); // the decks empty as the rack closes
        // Comes after the decks are empty and before the environment is reset, so that neither a
        // deck nor the environment goes away under a loader.
        ModSongLoader::ReleaseSongLoaders();
        ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
        ModAmbiro::Ambiro.reset();
        library.reset();
        // TearDown also runs when an ASSERT ended SetUp early, so the database may be null or
        // never opened here.
        if (database && database->IsOpen())
            database->Close();
        database.reset();
        ModV4CC::V4CC_ShutDown();
        if (dataHome)
            qputenv("XDG_DATA_HOME", *dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    // Three tracks, each a file of its own, in the library (the master playlist).
    void WriteLibrary() {
        const char* const titles[] = {"Alpha", "Bravo", "Charlie"};
        // Identifiers start at 1 and the title array at 0: id 3 takes titles[2], "Charlie".
        for (int id = 1; id <= 3; ++id) {
            const QString title = QString::fromLatin1(titles[id - 1]);
            const QString url = loadtest::DrumTrack(folder, title.toStdString() + ".wav", 128, 4);
            Execute("INSERT INTO Tracks (UniqueID, Title, Artist, Kind, Duration, Location, SearchField) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {int64_t(id), title, QStringLiteral("Drums"), QStringLiteral("WAV audio file"),
                     int64_t(5000), url, title + QStringLiteral(" Drums")});
            // The id serves as the playlist position too, so grid row n lists the track whose
            // UniqueID is n. The expectations about rows 3 and 1 rest on this.
            Execute(
                "INSERT INTO PlaylistTracks (PlaylistUniqueIDPtr, TrackUniqueIDPtr, PlaylistIndex) VALUES "
                "(1, ?, ?)",
                {int64_t(id), int64_t(id)});
        }
        // UniqueID 1 is the playlist that the PlaylistTracks rows above point to.
        Execute("INSERT INTO Playlists (PlaylistName, PlaylistTypeID, UniqueID, PersistentID) VALUES (?, 0, "
                "1, ?)",
                {QStringLiteral("Library"), QStringLiteral("P1")});
    }
    void Execute(const char* sql, const SqlValues& values) {
        // Held until the statement has run, and released when this method returns.
        const KernelLockHolder lock;
        database->SQLExecute(ModV4CC::NSStr(QString::fromUtf8(sql)), values);
    }

    LibraryDataGrid& Grid() { return rack->Get<LibraryDataGrid>(QStringLiteral("RackLibraryDataGrid")); }
};

TEST_F(RackLibraryLoading, TheRowsChosenInTheGridLoadOntoADeck) {
    LibraryDataGrid& grid = Grid();
    ASSERT_EQ(grid.RowCount(), 3) << "the tree chose the library as the rack opened";
    grid.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(grid.hasFocus());

    ASSERT_TRUE(Choose("EditSelectAllMenuItem"));
    EXPECT_EQ(grid.SelectedRowCount(), 3);
    ASSERT_TRUE(Choose("EditSelectNoneMenuItem"));
    EXPECT_EQ(grid.SelectedRowCount(), 0);
    // Choose gives false when the item cannot be chosen, which here shows that the emptied
    // selection disabled the load.
    EXPECT_FALSE(Choose("LoadSelectedTracksSubMenuItem", 2)) << "nothing selected";

    // Charlie, then Alpha, as two Ctrl-clicks choose them.
    for (int row : {3, 1})
        grid.selectionModel()->select(grid.model()->index(row - 1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QuendalF& deck = rack->Deck(2);
    ASSERT_TRUE(Choose("LoadSelectedTracksSubMenuItem", 2));
    // Both conditions are needed: a message still in the queue could change the deck after its
    // lock has gone. The text after the check tells which of the two was not reached.
    ASSERT_TRUE(loadtest::RunLoopUntil([&deck] {
        return !deck.props.LockedWhilstLoading && platform::tasks::MainEventQueue().pendingCount() == 0;
    })) << "locked "
        << deck.props.LockedWhilstLoading << " pending " << platform::tasks::MainEventQueue().pendingCount()
        << " boxes " << boxes.Messages().join(QLatin1Char('|')).toStdString();

    ASSERT_TRUE(deck.props.myPlaylist);
    const auto& tracks = deck.props.myPlaylist->Tracks;
    // Entry 0 of a deck's list is not one of the loaded tracks, so two chosen rows give size 3:
    // Charlie (3) at index 1 and Alpha (1) at index 2, in the order of selection and not of the
    // grid.
    ASSERT_EQ(tracks.size(), 3U);
    EXPECT_EQ(tracks[1]->UniqueID, 3U);
    EXPECT_EQ(tracks[2]->UniqueID, 1U);
    EXPECT_EQ(deck.props.myPlaylist->CurrentTrackIndex, 1);
    EXPECT_TRUE(ModAmbiro::Ambiro->MovieIsLoaded(2)) << "the deck loaded track 1";
    EXPECT_EQ(rack->CurrentCDPlayer(), 2);
    EXPECT_TRUE(rack->Get<CurrentTrackText>(QStringLiteral("CDCurrentTrackText"), 2)
                    .Text()
                    .contains(QStringLiteral("Charlie")));
    EXPECT_TRUE(boxes.Dialogs().isEmpty()) << boxes.Messages().join(QLatin1Char('\n')).toStdString();
}

} // namespace
