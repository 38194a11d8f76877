// Finding iPods as they are mounted and unmounted, over a fake mount table and device manager
// and a stepped clock: listing at start, the 2 s settle and the busy wait as timers, the
// preferences, the same volume twice, what is not an iPod, removal (also during an import),
// shutdown; then this machine's own tables, and a loop-mounted FAT image where that can be done.
#include "FakeVolumes.h"
#include "iPodFixtures.h"

#include "library/DeviceDatabaseName.h"
#include "library/ipod/ModiPod.h"
#include "library/ipod/VolumeNotices.h"
#include "library/ipod/iPodVolumeTest.h"
#include "support/TempDir.h"
#include "support/qt/SteppedClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <unistd.h>

namespace {

using namespace ipodtest;

// FilliPodFolder puts tracks 0 and 1 into the master playlist, so a folder needs at least two
// tracks. With three, one track lies in no playlist.
constexpr int kTracks = 3;

// The library browser of the tests, noting whether the iPod that left was still open when the
// tree reloaded.
class OrderBrowser : public sourcestest::RecordingBrowser {
public:
    // Null until a test sets it, and then each reload adds one entry to the list below. Sharing
    // ownership keeps the database object alive after its iPod has left, so that it can still be
    // asked whether it is open.
    std::shared_ptr<iDatabase> watched;
    std::vector<bool> watchedOpenAtReload;
    void LoadAllPlaylists(const PlaylistSelection& reselect) override {
        RecordingBrowser::LoadAllPlaylists(reselect);
        if (watched)
            watchedOpenAtReload.push_back(watched->IsOpen());
    }
};

// Runs `hook` at each service of the decks (after every record an import writes).
class HookedEnvironment : public CountingEnvironment {
public:
    // Called with the running count of services, from inside the import's own call stack. Mounts,
    // delivered events and clock steps made here therefore happen in the middle of the import,
    // which is how the tests below get at it. A hook that should act once needs its own flag.
    std::function<void(int)> hook;
    void TaskAllChannels() override {
        CountingEnvironment::TaskAllChannels();
        if (hook)
            hook(tasks);
    }
};

// The ModiPod under test owns the fake mount table and device manager, and the tests change them
// through the plain pointers kept here. A typical test sets or announces volumes, calls Deliver()
// for the notice, steps the clock past the settle time and then looks at the list, the browser's
// calls and the database files.
class iPodDiscovery : public sourcestest::SourcesTest {
protected:
    void SetUp() override {
        SourcesTest::SetUp();
        auto recording = std::make_unique<OrderBrowser>();
        order = recording.get();
        Subsystems::Current().libraryBrowser = std::move(recording);
        ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected = true;
        ModPrefs::PrefsSongLibraryiPodsImportNewiPodsWhenConnected = true;
        auto table = std::make_unique<FakeMountTable>();
        auto devices = std::make_unique<FakeBlockDevices>();
        // Taken before the moves below, after which the ModiPod owns both fakes. The pointers are
        // good only as long as that ModiPod lives.
        mounts = table.get();
        udev = devices.get();
        iPods = std::make_unique<ModiPod>(std::move(table), std::move(devices));
    }
    void TearDown() override {
        // Databases are closed and the ModiPod destroyed before the base fixture's teardown, while
        // the browser and the data folder they use are still in place.
        iPods->CloseAllConnectediPods();
        iPods.reset();
        SourcesTest::TearDown();
    }

    // A volume folder holding an iPod's database of kTracks tracks and, unless empty, a SysInfo
    // naming `serial`.
    QString MakeiPodFolder(const QString& name, const QString& serial,
                           const QString& control = "iPod_Control", const QString& itunes = "iTunes",
                           int count = kTracks) {
        const QString folder = path("volumes") + QLatin1Char('/') + name;
        FilliPodFolder(folder, serial, control, itunes, count);
        return folder;
    }
    // Also used alone, to fill a mounted image whose folder exists already. The master playlist is
    // named after the last part of the folder's path. `control` and `itunes` can be given other
    // names to make a volume that is not an iPod.
    void FilliPodFolder(const QString& folder, const QString& serial, const QString& control = "iPod_Control",
                        const QString& itunes = "iTunes", int count = kTracks) {
        const QString name = QFileInfo(folder).fileName();
        std::vector<GivenTrack> tracks(size_t(count), GivenTrack{});
        for (int i = 0; i < count; ++i) {
            // Sixteen hexadecimal digits counted from 1, so the first track is 0000000000000001.
            tracks[size_t(i)].persistentID = QStringLiteral("%1").arg(i + 1, 16, 16, QLatin1Char('0'));
            tracks[size_t(i)].title = QStringLiteral("Song %1").arg(i + 1);
            tracks[size_t(i)].location = QStringLiteral(":iPod_Control:Music:F00:S%1.mp3").arg(i + 1);
        }
        WriteiTunesDB(folder + "/" + control + "/" + itunes + "/iTunesDB", QStringLiteral("1"), tracks,
                      {{QStringLiteral("master"), QStringLiteral("10"), name, {0, 1}}});
        if (!serial.isEmpty())
            WriteFile(folder + "/" + control + "/Device/SysInfo",
                      "pszSerialNumber: " + serial.toUtf8() + "\n");
    }
    // Builds a mount table entry for a partition of a disk with major number 8. The source follows
    // from the minor number: minor / 16 picks the disk's letter and minor % 16 the partition, so
    // 17 is /dev/sdb1, 33 is /dev/sdc1 and 49 is /dev/sdd1. Tests that remove a device by name
    // rely on this.
    static MountedVolume Volume(int id, const QString& mountPoint, uint32_t minor,
                                const char* fileSystem = "vfat", const char* root = "/") {
        return {id,
                8,
                minor,
                root,
                QFile::encodeName(mountPoint).toStdString(),
                fileSystem,
                "/dev/sd" + std::string(1, char('a' + minor / 16)) + std::to_string(minor % 16)};
    }
    // Lets the socket notifiers run, as the event loop does.
    static void Deliver() {
        // More than one pass, so that events posted while a notice is handled are delivered as
        // well.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    std::vector<std::shared_ptr<iPodFileReadLibrary>> Listed() const {
        std::vector<std::shared_ptr<iPodFileReadLibrary>> listed;
        // The cast is unchecked: it relies on the ModiPod listing nothing but iPodFileReadLibrary
        // objects.
        for (const auto& source : iPods->ConnectediPods())
            listed.push_back(std::static_pointer_cast<iPodFileReadLibrary>(source));
        return listed;
    }
    std::vector<QString> ListedSerials() const {
        std::vector<QString> serials;
        for (const auto& iPod : Listed())
            serials.push_back(iPod->iPodSerialNumber);
        return serials;
    }
    // Reads the database file that belongs to the serial, not the iPod's own iDatabase, so it also
    // works once the iPod has left the list. The count comes back as text.
    std::string TrackCount(const QString& serial) const {
        return librarytest::RawDatabase(databasePath(DeviceDatabaseName(serial)))
            .rows("SELECT COUNT(*) FROM Tracks")
            .at(0);
    }

    // Made with the fixture, and so before SetUp creates the ModiPod whose waits it steps.
    SteppedClock clock;
    FakeMountTable* mounts = nullptr;
    FakeBlockDevices* udev = nullptr;
    OrderBrowser* order = nullptr;
    std::unique_ptr<ModiPod> iPods;
};

TEST_F(iPodDiscovery, ListedAtStartThenFollowsMountsAndUnmounts) {
    // Set directly, without Mount(), so nothing is announced: the volume is simply there when the
    // program starts.
    mounts->volumes = {Volume(40, MakeiPodFolder("A", "8K1111AAAAA"), 17)};
    iPods->FindAllConnectediPods();
    ASSERT_EQ(ListedSerials(), std::vector<QString>{"8K1111AAAAA"});
    EXPECT_TRUE(Listed()[0]->SongDatabase()->IsOpen());
    // Mounted before start: neither imported nor shown by discovery.
    EXPECT_EQ(TrackCount("8K1111AAAAA"), "0");
    EXPECT_TRUE(order->calls.isEmpty());

    // Other parts may have timers of their own, so the tests compare with a count taken
    // beforehand. A new mount adds exactly one, for its settle time.
    const int otherTimers = clock.ArmedTimers();
    mounts->Mount(Volume(41, MakeiPodFolder("B", "8K2222BBBBB"), 33));
    Deliver();
    EXPECT_EQ(clock.ArmedTimers(), otherTimers + 1);
    // The program goes on during the wait.
    bool delivered = false;
    QTimer::singleShot(0, [&delivered] { delivered = true; });
    Deliver();
    EXPECT_TRUE(delivered);
    // One millisecond short of the settle time nothing may be listed yet; the next millisecond
    // completes it.
    clock.AdvanceMs(ModiPod::kMountSettleMs - 1);
    EXPECT_EQ(Listed().size(), 1u);
    clock.AdvanceMs(1);
    ASSERT_EQ(ListedSerials(), (std::vector<QString>{"8K1111AAAAA", "8K2222BBBBB"}));
    EXPECT_EQ(TrackCount("8K2222BBBBB"), std::to_string(kTracks));
    // "lock" and "unlock" come from the import, and the reload after them shows the new iPod with
    // its own database selected.
    EXPECT_EQ(order->calls, (QStringList{"lock", "unlock", "reload"}));
    EXPECT_EQ(order->reselected.database, Listed()[1]->SongDatabase());
    EXPECT_EQ(order->reselected.uniqueID, 0u);

    // Unmounting is followed whatever the preferences: the tree lets go first, then the
    // database closes.
    ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected = false;
    // Kept here because the iPod leaves the list below, and its database must still be checked for
    // being closed.
    const std::shared_ptr<iDatabase> first = Listed()[0]->SongDatabase();
    order->watched = first;
    order->calls.clear();
    mounts->Unmount(Listed()[0]->Volume.AbsolutePath().toStdString());
    Deliver();
    EXPECT_EQ(ListedSerials(), std::vector<QString>{"8K2222BBBBB"});
    EXPECT_EQ(order->calls, QStringList{"reload"});
    EXPECT_EQ(order->reselected, PlaylistSelection{});
    EXPECT_EQ(order->watchedOpenAtReload, std::vector<bool>{true});
    EXPECT_FALSE(first->IsOpen());
    EXPECT_TRUE(Listed()[0]->SongDatabase()->IsOpen());
}

TEST_F(iPodDiscovery, ThePreferencesDecideWhatANewMountDoes) {
    struct Case {
        bool detect, import;
        size_t listed;
        const char* tracks;
        QStringList calls;
    };
    // Detection decides whether the iPod is listed at all; the import preference has no effect
    // without it. Detected but not imported, the iPod gets a database with 0 tracks and a single
    // reload. A null track count means that not even a database file may appear.
    const Case cases[] = {
        {true, true, 1, "3", {"lock", "unlock", "reload"}},
        {true, false, 1, "0", {"reload"}},
        {false, true, 0, nullptr, {}},
        {false, false, 0, nullptr, {}},
    };
    iPods->FindAllConnectediPods();
    int id = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "detect " << c.detect << ", import " << c.import);
        ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected = c.detect;
        ModPrefs::PrefsSongLibraryiPodsImportNewiPodsWhenConnected = c.import;
        order->calls.clear();
        // A new serial per case means a new database file. With a shared one, the tracks of the
        // first case would spoil the "0" and "no file" checks of the later ones.
        const QString serial = QStringLiteral("SERIAL%1").arg(id);
        const MountedVolume volume = Volume(id, MakeiPodFolder(serial, serial), 17);
        mounts->Mount(volume);
        Deliver();
        clock.AdvanceMs(ModiPod::kMountSettleMs);
        EXPECT_EQ(Listed().size(), c.listed);
        EXPECT_EQ(order->calls, c.calls);
        if (c.tracks)
            EXPECT_EQ(TrackCount(serial), c.tracks);
        else
            EXPECT_FALSE(QFile::exists(databasePath(DeviceDatabaseName(serial))));
        // The cases share minor 17, so the volume has to go before the next one comes, or that one
        // would be taken for the same device.
        mounts->Unmount(volume.mountPoint);
        Deliver();
        EXPECT_TRUE(Listed().empty());
        ++id;
    }
}

TEST_F(iPodDiscovery, TheSameVolumeIsListedOnce) {
    const QString folder = MakeiPodFolder("A", "8K1111AAAAA");
    // The volume, and the whole of it mounted a second time elsewhere (the same device).
    MountedVolume again = Volume(41, folder, 17);
    again.mountPoint = QFile::encodeName(path("elsewhere")).toStdString();
    QDir().mkpath(path("elsewhere"));
    // Through this link the second mount point has the iPod's folders too. It must therefore be
    // left out for being the same device, 8:17, and not for lacking folders.
    QFile::link(folder + "/iPod_Control", path("elsewhere/iPod_Control"));
    mounts->volumes = {Volume(40, folder, 17), again};
    iPods->FindAllConnectediPods();
    ASSERT_EQ(Listed().size(), 1u);
    // Announced once more at a third place.
    MountedVolume third = again;
    // Another mount ID and another spelling of the path, leading to the same folder and device. A
    // comparison of mount IDs or path texts alone would list the iPod twice.
    third.mountID = 42;
    third.mountPoint += "/../elsewhere";
    mounts->Mount(third);
    Deliver();
    clock.AdvanceMs(ModiPod::kMountSettleMs);
    EXPECT_EQ(Listed().size(), 1u);
    // Another mount of it going away leaves the iPod where it is mounted still.
    mounts->Unmount(again.mountPoint);
    Deliver();
    EXPECT_EQ(Listed().size(), 1u);
}

TEST_F(iPodDiscovery, OnlyWholeFatOrHfsVolumesWithTheFoldersAndASerialAreiPods) {
    struct Case {
        const char* name;
        const char* fileSystem;
        const char* root;
        const char* control;
        const char* itunes;
        const char* serial;
        bool listed;
    };
    // Each refused row departs from the accepted ones in one respect: the serial, the file system,
    // the mounted root or a folder name. A root other than "/" means that only part of the volume
    // is mounted there.
    const Case cases[] = {
        {"fat", "vfat", "/", "iPod_Control", "iTunes", "S1", true},
        {"hfs", "hfsplus", "/", "iPod_Control", "iTunes", "S2", true},
        {"no serial", "vfat", "/", "iPod_Control", "iTunes", "", false},
        {"ext4", "ext4", "/", "iPod_Control", "iTunes", "S4", false},
        {"bind mount of a folder", "vfat", "/Music", "iPod_Control", "iTunes", "S5", false},
        {"no iTunes folder", "vfat", "/", "iPod_Control", "Other", "S6", false},
        {"no control folder", "vfat", "/", "Control", "iTunes", "S7", false},
    };
    int id = 60;
    std::vector<QString> expected;
    for (const Case& c : cases) {
        // The id serves as minor number too, which makes every row a device of its own. With a
        // common number the second row would count as the first volume again.
        mounts->volumes.push_back(Volume(id, MakeiPodFolder(c.name, c.serial, c.control, c.itunes),
                                         uint32_t(id), c.fileSystem, c.root));
        ++id;
        if (c.listed)
            expected.push_back(c.serial);
    }
    // Right in all other respects, but with no source device, so it must not be listed either.
    MountedVolume noDevice = Volume(id, MakeiPodFolder("no device", "S8"), 1);
    noDevice.source.clear();
    mounts->volumes.push_back(noDevice);
    iPods->FindAllConnectediPods();
    EXPECT_EQ(ListedSerials(), expected);
    // A FAT volume's names are found whatever their letter case.
    EXPECT_TRUE(VolumeIsAniPod(Volume(id, MakeiPodFolder("upper", "", "IPOD_CONTROL", "ITUNES"), 1)));
}

TEST_F(iPodDiscovery, ASerialNamesNoOtherPath) {
    mounts->volumes = {Volume(40, MakeiPodFolder("A", "../../x y"), 17)};
    iPods->FindAllConnectediPods();
    ASSERT_EQ(ListedSerials(), std::vector<QString>{"../../x y"});
    // The serial comes from a file on the device and goes into a file name. Dots, slashes and the
    // space are written as percent codes, "../" becoming "%2E%2E%2F", so the database stays a
    // single file in the data folder.
    EXPECT_TRUE(QFile::exists(databasePath("iPod library (%2E%2E%2F%2E%2E%2Fx%20y)")));
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    EXPECT_FALSE(QFile::exists(path("x y)")));
}

TEST_F(iPodDiscovery, ADeviceBeingSetUpIsAskedEveryTenthOfASecondAndGivenUpAfter30s) {
    iPods->FindAllConnectediPods();
    // The false marks 8:17 as not ready yet. Without an entry here the fake would describe it as
    // ready, and the iPod would be listed straight after the settle time.
    udev->devices[{8, 17}] = BlockDeviceFacts{"sdb1", false, {}};
    mounts->Mount(Volume(40, MakeiPodFolder("A", "8K1111AAAAA"), 17));
    Deliver();
    clock.AdvanceMs(ModiPod::kMountSettleMs);
    // The number of looks up to now is not laid down beyond being at least one, so the polling is
    // measured as a difference: one second at a tenth of a second each makes ten more.
    const int asked = udev->descriptions;
    EXPECT_GE(asked, 1);
    clock.AdvanceMs(1000);
    EXPECT_EQ(udev->descriptions, asked + 1000 / ModiPod::kBusyPollMs);
    EXPECT_TRUE(Listed().empty());
    udev->devices[{8, 17}].ready = true;
    clock.AdvanceMs(ModiPod::kBusyPollMs);
    EXPECT_EQ(ListedSerials(), std::vector<QString>{"8K1111AAAAA"});

    // Never ready: given up, and the program is told why on its console.
    udev->devices[{8, 33}] = BlockDeviceFacts{"sdc1", false, {}};
    const int otherTimers = clock.ArmedTimers();
    mounts->Mount(Volume(41, MakeiPodFolder("B", "8K2222BBBBB"), 33));
    Deliver();
    // This stops one poll before the limit, where the wait must still be armed. The next poll
    // reaches the limit and ends it, which shows as one timer fewer.
    clock.AdvanceMs(ModiPod::kMountSettleMs + ModiPod::kBusyGiveUpMs - ModiPod::kBusyPollMs);
    EXPECT_EQ(clock.ArmedTimers(), otherTimers + 1);
    clock.AdvanceMs(ModiPod::kBusyPollMs);
    EXPECT_EQ(clock.ArmedTimers(), otherTimers);
    EXPECT_TRUE(console.join('\n').contains("still not ready after 30 s"))
        << console.join('\n').toStdString();
    // Becoming ready after the limit changes nothing, since no timer is left to ask again: just
    // the first iPod stays listed.
    udev->devices[{8, 33}].ready = true;
    clock.AdvanceMs(ModiPod::kMountSettleMs);
    EXPECT_EQ(Listed().size(), 1u);
}

TEST_F(iPodDiscovery, ARemovedDeviceTakesItsiPodAwayBeforeTheMountGoes) {
    mounts->volumes = {Volume(40, MakeiPodFolder("A", "8K1111AAAAA"), 17)};
    iPods->FindAllConnectediPods();
    const std::shared_ptr<iDatabase> database = Listed().at(0)->SongDatabase();
    // A different device, sdc1, must leave the iPod on sdb1 alone.
    udev->Remove("sdc1");
    Deliver();
    EXPECT_EQ(Listed().size(), 1u);
    // The fake has no facts for 8:17, so this name can be matched only through the volume's
    // source, /dev/sdb1.
    udev->Remove("sdb1");
    Deliver();
    EXPECT_TRUE(Listed().empty());
    EXPECT_FALSE(database->IsOpen());
    // The late unmount finds the iPod gone already and must not reload the tree a second time.
    mounts->Unmount(mounts->volumes[0].mountPoint);
    Deliver();
    EXPECT_EQ(order->calls, QStringList{"reload"});
}

TEST_F(iPodDiscovery, AniPodPulledDuringItsImportLeavesAfterTheImportRolledBack) {
    auto hooked = std::make_unique<HookedEnvironment>();
    HookedEnvironment& environment = *hooked;
    Subsystems::Current().audioEnvironment = std::move(hooked);
    iPods->FindAllConnectediPods();
    // Larger than the file's read buffer, so that the reader has to come back to the file.
    const QString folder = MakeiPodFolder("A", "8K1111AAAAA", "iPod_Control", "iTunes", 500);
    const MountedVolume volume = Volume(40, folder, 17);
    bool pulled = false;
    // Acts at the first service only; the import would otherwise pull the volume again after each
    // further record.
    environment.hook = [&](int) {
        if (pulled)
            return;
        pulled = true;
        // The volume goes with the import half done: its file reads no more.
        QFile::resize(folder + "/iPod_Control/iTunes/iTunesDB", 0);
        // The notice arrives while the import is still using the iPod and its database. Removal
        // has to be put off until the import has ended, so the iPod is still listed here.
        mounts->Unmount(volume.mountPoint);
        Deliver();
        EXPECT_EQ(Listed().size(), 1u) << "removed under its own import";
    };
    mounts->Mount(volume);
    Deliver();
    // The settle timer fires within this call, and the whole import, hook included, runs before it
    // returns.
    clock.AdvanceMs(ModiPod::kMountSettleMs);
    ASSERT_TRUE(pulled);
    EXPECT_TRUE(Listed().empty());
    // The records written before the pull are rolled back with the failed import, so the database
    // exists but is empty.
    EXPECT_EQ(TrackCount("8K1111AAAAA"), "0");
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].startsWith("Unable to parse Library file"))
        << boxes.Messages()[0].toStdString();
    // The failed import still unlocks the browser. The first reload belongs to the iPod's arrival,
    // the second to its removal put off until then.
    EXPECT_EQ(order->calls, (QStringList{"lock", "unlock", "reload", "reload"}));
}

TEST_F(iPodDiscovery, AniPodMountedDuringAnImportIsLookedAtAfterIt) {
    auto hooked = std::make_unique<HookedEnvironment>();
    HookedEnvironment& environment = *hooked;
    Subsystems::Current().audioEnvironment = std::move(hooked);
    iPods->FindAllConnectediPods();
    bool mountedDuring = false;
    environment.hook = [&](int) {
        if (mountedDuring)
            return;
        mountedDuring = true;
        mounts->Mount(Volume(41, MakeiPodFolder("B", "8K2222BBBBB"), 33));
        Deliver();
        // Its wait runs out while the first import still runs.
        clock.AdvanceMs(ModiPod::kMountSettleMs + ModiPod::kBusyPollMs);
        // Only the iPod being imported is listed: the second one's wait is over, but looking at it
        // now would start its import inside the first.
        EXPECT_EQ(Listed().size(), 1u) << "an import inside an import";
    };
    mounts->Mount(Volume(40, MakeiPodFolder("A", "8K1111AAAAA"), 17));
    Deliver();
    clock.AdvanceMs(ModiPod::kMountSettleMs);
    ASSERT_TRUE(mountedDuring);
    EXPECT_EQ(ListedSerials(), std::vector<QString>{"8K1111AAAAA"});
    // The step inside the import went past the outer step's end: the next look is that far on.
    clock.AdvanceMs(ModiPod::kMountSettleMs + 2 * ModiPod::kBusyPollMs);
    EXPECT_EQ(ListedSerials(), (std::vector<QString>{"8K1111AAAAA", "8K2222BBBBB"}));
    // Full counts for both show that neither import disturbed the other.
    EXPECT_EQ(TrackCount("8K1111AAAAA"), std::to_string(kTracks));
    EXPECT_EQ(TrackCount("8K2222BBBBB"), std::to_string(kTracks));
}

TEST_F(iPodDiscovery, StartUpsUpdateImportsAndShutdownClosesEveryDatabase) {
    mounts->volumes = {Volume(40, MakeiPodFolder("A", "8K1111AAAAA"), 17),
                       Volume(41, MakeiPodFolder("B", "8K2222BBBBB"), 33)};
    iPods->FindAllConnectediPods();
    // Listing at start imports nothing by itself, so the tracks counted below come from this call.
    iPods->UpdateAllConnectediPods(uint32_t(ImportCaller::StartUp));
    EXPECT_EQ(TrackCount("8K1111AAAAA"), std::to_string(kTracks));
    EXPECT_EQ(TrackCount("8K2222BBBBB"), std::to_string(kTracks));

    const int otherTimers = clock.ArmedTimers();
    mounts->Mount(Volume(42, MakeiPodFolder("C", "8K3333CCCCC"), 49));
    Deliver();
    EXPECT_EQ(clock.ArmedTimers(), otherTimers + 1);
    // Called while the third iPod's settle timer is armed, so it has to cancel that wait as well.
    // The list keeps its entries, now with closed databases. TearDown calls it once more, so a
    // second call must do no harm.
    iPods->CloseAllConnectediPods();
    ASSERT_EQ(Listed().size(), 2u);
    for (const auto& iPod : Listed())
        EXPECT_FALSE(iPod->SongDatabase()->IsOpen());
    // Nothing is followed after that.
    EXPECT_EQ(clock.ArmedTimers(), otherTimers);
    mounts->Unmount(mounts->volumes[0].mountPoint);
    Deliver();
    EXPECT_EQ(Listed().size(), 2u);
}

// Runs a command; false when it cannot be started or fails.
bool RunCommand(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is false also when the program never started or still runs after 60 s, and
    // then the exit status is not looked at.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Lets events run until `done` or 10 s of real time: the kernel's notice comes when it comes.
bool EventsUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    // Real time passes here, but the stepped clock stands still, so a settle wait cannot run out
    // while a test waits for the kernel.
    while (!done() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asked once more, so that a condition met during the last pass still counts.
    return done();
}

TEST_F(iPodDiscovery, ALoopMountedFatImageIsFoundImportedAndRemoved) {
    const QString mkfs = QStandardPaths::findExecutable("mkfs.vfat", {"/usr/sbin", "/sbin", "/usr/bin"});
    if (::getuid() != 0 || mkfs.isEmpty() || !QFile::exists("/dev/loop-control"))
        GTEST_SKIP() << "needs root, mkfs.vfat and loop devices";
    const QString image = path("ipod.img");
    const QString mountPoint = path("IPOD");
    QDir().mkpath(mountPoint);
    // With -C, mkfs.vfat creates the image file itself; its size is given in blocks of 1024 bytes,
    // so 16384 of them make 16 MiB.
    ASSERT_TRUE(RunCommand(mkfs, {"-C", image, "16384"}));
    if (!RunCommand("mount", {"-o", "loop", image, mountPoint}))
        GTEST_SKIP() << "a FAT image cannot be loop-mounted here (no loop device, or no vfat in this kernel)";
    // The image is mounted a first time just to be filled. It is unmounted again before discovery
    // starts, so that the later mount is a new one.
    FilliPodFolder(mountPoint, "8K4444DDDDD");
    ASSERT_TRUE(RunCommand("umount", {mountPoint}));
    // Unmounted at the end whatever happens.
    struct Unmount {
        QString mountPoint;
        // Runs also when a failed ASSERT leaves the test early. The iPod_Control folder is visible
        // only while the image is mounted, so it tells whether there is anything to unmount; -l
        // detaches the image even if it is busy.
        ~Unmount() {
            if (QFile::exists(mountPoint + "/iPod_Control"))
                RunCommand("umount", {"-l", mountPoint});
        }
    } unmount{mountPoint};

    // Made without arguments, this ModiPod uses the machine's real tables. The fixture's fakes go
    // with the one it replaces, so `mounts` and `udev` must not be used from here on.
    iPods = std::make_unique<ModiPod>();
    iPods->FindAllConnectediPods();
    ASSERT_TRUE(Listed().empty());
    const int otherTimers = clock.ArmedTimers();
    ASSERT_TRUE(RunCommand("mount", {"-o", "loop", image, mountPoint}));
    // The newly armed settle timer is the sign that the kernel's notice has arrived. The settle
    // time itself is then stepped and costs no real waiting.
    ASSERT_TRUE(EventsUntil([&] { return clock.ArmedTimers() > otherTimers; }))
        << "the mount was not noticed";
    clock.AdvanceMs(ModiPod::kMountSettleMs);
    ASSERT_EQ(ListedSerials(), std::vector<QString>{"8K4444DDDDD"});
    // Which loop device the system picks varies, so just the start of its name is checked.
    EXPECT_TRUE(Listed()[0]->BSDVolumeName.startsWith("/dev/loop"))
        << Listed()[0]->BSDVolumeName.toStdString();
    EXPECT_EQ(TrackCount("8K4444DDDDD"), std::to_string(kTracks));
    const std::shared_ptr<iDatabase> database = Listed()[0]->SongDatabase();

    ASSERT_TRUE(RunCommand("umount", {mountPoint}));
    EXPECT_TRUE(EventsUntil([&] { return Listed().empty(); })) << "the unmount was not noticed";
    EXPECT_FALSE(database->IsOpen());
}

// The real mount table's change notice, through the socket notifier, with a file system any
// Linux kernel has.
TEST(iPodDiscoveryOnThisMachine, TheMountTableReportsMountsAndUnmounts) {
    testsupport::TempDir folder;
    // The space in the name is deliberate work for the reader of the mount table: the kernel
    // writes it there as \040, and the comparison below succeeds only if it is turned back.
    const QString mountPoint = QFile::decodeName((folder.path() / "ram disk").c_str());
    QDir().mkpath(mountPoint);
    if (::getuid() != 0 || !RunCommand("mount", {"-t", "tmpfs", "-o", "size=1m", "quendal-test", mountPoint}))
        GTEST_SKIP() << "needs root and mount";
    // The first mount only finds out whether mounting is possible here. It is undone before the
    // notices start, so that the next one is seen as new.
    ASSERT_TRUE(RunCommand("umount", {mountPoint}));
    VolumeNotices notices(std::make_unique<ProcMountTable>(), std::make_unique<FakeBlockDevices>());
    std::vector<MountedVolume> mounted;
    std::vector<MountedVolume> unmounted;
    notices.Start([&](const std::vector<MountedVolume>& volumes) { mounted = volumes; },
                  [&](const std::vector<MountedVolume>& volumes) { unmounted = volumes; });
    ASSERT_TRUE(RunCommand("mount", {"-t", "tmpfs", "-o", "size=1m", "quendal-test", mountPoint}));
    const std::string expected = QFile::encodeName(mountPoint).toStdString();
    // Exactly one volume may be reported, so mounts that were there before must not turn up as
    // changes.
    const auto names = [&expected](const std::vector<MountedVolume>& volumes) {
        return volumes.size() == 1 && volumes[0].mountPoint == expected &&
               volumes[0].source == "quendal-test" && volumes[0].fileSystem == "tmpfs";
    };
    // The result is kept and checked only after the unmount, since an ASSERT failing here would
    // leave the file system mounted.
    const bool seenMounted = EventsUntil([&] { return !mounted.empty(); });
    RunCommand("umount", {mountPoint});
    ASSERT_TRUE(seenMounted) << "the mount was not noticed";
    EXPECT_TRUE(names(mounted));
    EXPECT_TRUE(EventsUntil([&] { return !unmounted.empty(); })) << "the unmount was not noticed";
    EXPECT_TRUE(names(unmounted));
}

TEST(iPodDiscoveryOnThisMachine, TheRealTablesListNoiPod) {
    // This runs over the machine's real mounts and expects that none of them is an iPod.
    ModiPod iPods;
    iPods.FindAllConnectediPods();
    EXPECT_TRUE(iPods.ConnectediPods().empty());
    iPods.CloseAllConnectediPods();
}

} // namespace
