// The program's own start-up, headless, with an iTunes library in $HOME/Music/iTunes: the first
// start imports it, a second start with the file unchanged and update at launch off does not,
// and a new modification time makes the menu's check import it again.
#include "app/ModPrefsStartUp.h"
#include "audio/FakeAudioHardware.h"
#include "core/App.h"
#include "core/ModalRecorder.h"
#include "library/database/LibraryFixtures.h"
#include "library/sources/iBaseLibrary.h"
#include "prefs/ModPrefs.h"
#include "subsystems/Subsystems.h"
#include "support/qt/HomeOfItsOwn.h"
#include "support/qt/StartUpTestEnd.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Each call opens the file through a RawDatabase of its own, which is gone when the call returns,
// so the rows come from the file and not through the program's objects. The statement need not be
// a SELECT: the test below also inserts a row this way.
std::vector<std::string> Rows(const QString& database, const std::string& sql) {
    return librarytest::RawDatabase(database).rows(sql);
}

// The one playlist lists track 2 before track 1, so entries sorted by track ID would show up as an
// error. No playlist is marked Master, which makes the import add one.
const char* const kLibrary = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>Major Version</key><integer>1</integer>
	<key>Library Persistent ID</key><string>FEDCBA9876543210</string>
	<key>Tracks</key>
	<dict>
		<key>1</key>
		<dict>
			<key>Track ID</key><integer>1</integer>
			<key>Name</key><string>Opening</string>
			<key>Location</key><string>file:///home/dj/Music/opening.mp3</string>
		</dict>
		<key>2</key>
		<dict>
			<key>Track ID</key><integer>2</integer>
			<key>Name</key><string>Closing</string>
			<key>Location</key><string>file:///home/dj/Music/closing.mp3</string>
		</dict>
	</dict>
	<key>Playlists</key>
	<array>
		<dict>
			<key>Name</key><string>Warm up</string>
			<key>Playlist ID</key><integer>10</integer>
			<key>Playlist Items</key>
			<array>
				<dict><key>Track ID</key><integer>2</integer></dict>
				<dict><key>Track ID</key><integer>1</integer></dict>
			</array>
		</dict>
	</array>
</dict>
</plist>
)";

// Runs the whole program inside a home folder made for the test. SetUp lays out the preferences
// and the library, Start brings the application up, and the test closes it with CloseApplication
// before starting it again in the same process. What has to last from one start to the next is in
// the files under that folder.
class iTunesStartUp : public ::testing::Test {
protected:
    void SetUp() override {
        // Names and values stand on alternate lines, and the file must be in place before Start.
        // Output device "A" is the one the fake hardware below offers. With
        // PrefsSongLibraryiTunesUpdateLaunch false, the second start leaves the library alone.
        home_.Write(
            "config/Quendal/Quendal preferences",
            "PrefsCompletedSetupAssistant\ntrue\nOutputMode\n1\nMode1StereoOutputDeviceUniqueID\nA\n"
            "PrefsSongLibraryiTunesUpdateLaunch\nfalse\nPrefsSongLibraryiTunesUpdateChangedPrompt\nfalse\n");
        home_.Write("Music/iTunes/iTunes Music Library.xml", kLibrary);
        savedPrefsLoaded_ = ModPrefs::PrefsLoaded;
        ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID.clear();
    }
    // TearDown runs before the members are destroyed, so the application and the home folder still
    // exist while the program is being ended. The flag saved in SetUp is handed over here.
    void TearDown() override { EndStartUpTest(savedPrefsLoaded_); }

    void Start() {
        // This flag is static and outlasts a closed application, so it is put back before every
        // start, as it would be in a new process. A fresh set of subsystems is installed next,
        // before InitialiseApplication runs.
        ModPrefs::PrefsLoaded = false;
        Subsystems::Install(Subsystems::Standard());
        ASSERT_TRUE(ModPrefs::InitialiseApplication());
        EXPECT_EQ(recorder.Messages(), QStringList());
    }
    QString Database() const { return home_.Path() + QStringLiteral("/data/Quendal/iTunes library"); }
    QString LibraryFile() const {
        return home_.Path() + QStringLiteral("/Music/iTunes/iTunes Music Library.xml");
    }

    App app;
    FakeAudioHardware hardware{{FakeAudioHardware::Device(1, "A", 2)}};
    ModalRecorder recorder;

private:
    testsupport::HomeOfItsOwn home_;
    bool savedPrefsLoaded_ = false;
};

TEST_F(iTunesStartUp, TheFirstStartImportsAndAnUnchangedFileIsLeftAlone) {
    Start();
    const std::vector<std::string> tracks{"1|Opening", "2|Closing"};
    EXPECT_EQ(Rows(Database(), "SELECT UniqueID, Title FROM Tracks ORDER BY UniqueID"), tracks);
    // The entries come back as 2, 1, the order of the file's array and not that of the track IDs.
    EXPECT_EQ(Rows(Database(), "SELECT TrackUniqueIDPtr FROM PlaylistTracks WHERE PlaylistUniqueIDPtr = 10"
                               " ORDER BY PlaylistIndex"),
              (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID, QStringLiteral("FEDCBA9876543210"));
    EXPECT_EQ(Subsystems::Current().iTunes->Source()->LibraryFile, FolderItem(LibraryFile()));
    EXPECT_FALSE(Subsystems::Current().iTunes->GetLibraryFileLastSuccessfulParse().isEmpty());
    // The first run is ended before the marker goes in, so the row is written between two runs and
    // the next Start is a complete one.
    ModPrefs::CloseApplication();

    // A playlist of our own marks the tables: a second import would remove it.
    ASSERT_EQ(Rows(Database(), "INSERT INTO Playlists (PlaylistName, PlaylistTypeID, UniqueID)"
                               " VALUES ('Marker', 11, 99) RETURNING UniqueID"),
              std::vector<std::string>{"99"});
    Start();
    // An import replaces the tables, so finding the marker still there proves that the second
    // start did not import.
    EXPECT_EQ(Rows(Database(), "SELECT PlaylistName FROM Playlists WHERE UniqueID = 99"),
              std::vector<std::string>{"Marker"});
    EXPECT_EQ(ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID, QStringLiteral("FEDCBA9876543210"))
        << "kept by the preferences";

    // A new modification time: the menu's check imports it.
    const timespec later[2] = {{1900000000, 0}, {1900000000, 0}};
    // The first time is that of access, the second that of modification; both are set to a moment
    // in 2030. The content stays the same, so only the new time can make the check below import.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(LibraryFile()).constData(), later, 0), 0);
    // The application from the second start is still running, so this tests the check by itself,
    // without another launch.
    Subsystems::Current().iTunes->UpdateFromFile(3);
    EXPECT_EQ(recorder.Messages(), QStringList());
    // The file has no master playlist: the import makes one of every track.
    EXPECT_EQ(Rows(Database(), "SELECT PlaylistName FROM Playlists ORDER BY UniqueID"),
              (std::vector<std::string>{"Warm up", "Library"}));
    // The file's content did not change, so the second import must give exactly the tracks of the
    // first, with none doubled.
    EXPECT_EQ(Rows(Database(), "SELECT UniqueID, Title FROM Tracks ORDER BY UniqueID"), tracks);
    ModPrefs::CloseApplication();
}

} // namespace
