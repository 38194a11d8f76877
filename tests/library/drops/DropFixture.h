#pragma once
// Dropped iTunes documents, and the libraries they resolve against: the iTunes library
// imported from its XML file by the real source, and a fake iPod and a fake phone, each with a
// song database of its own made by an import, installed as the connected devices.
#include "library/CDPlayerPlaylist.h"
#include "library/drops/DropDocument.h"
#include "library/itunes/iTunesFixtures.h"
#include "library/tree/TreeFixture.h"

#include <vector>

namespace droptest {

inline constexpr const char* kiTunesID = "0123456789ABCDEF";
inline constexpr const char* kiPodID = "00AA00BB00CC00DD";
inline constexpr const char* kPhoneID = "1122334455667788";

// Track n of each library: its persistent ID (the library's letter, then n in fifteen digits).
inline QByteArray PersistentID(char library, int n) {
    return library + QByteArray::number(n).rightJustified(15, '0');
}

// A device whose identity is set by the test.
class DeviceSource : public sourcestest::ScriptedSource {
public:
    DeviceSource(LibrarySourceKind kind, QString id) : ScriptedSource(kind), libraryID(std::move(id)) {}
    QString libraryID;
    QString GetLibraryPersistentID() override { return libraryID; }
};

class DropTest : public itunestest::iTunesSourceTest {
protected:
    void SetUp() override {
        iTunesSourceTest::SetUp();
        // The iTunes library: tracks 1 to 4, "iTunes 1" to "iTunes 4".
        std::vector<DocumentTrack> tracks;
        for (int n = 1; n <= 4; ++n)
            tracks.push_back({n, PersistentID('A', n), "iTunes " + QByteArray::number(n)});
        UseLibrary(QStringLiteral("iTunes Music Library.xml"), Document(QByteArray(kiTunesID), tracks, {}));
        ASSERT_FALSE(ImportiTunes().importFailed) << boxes.Messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID, QLatin1String(kiTunesID));
        auto fakeiTunes = std::make_unique<treetest::FakeiTunes>();
        fakeiTunes->source = itunes;
        Subsystems::Current().iTunes = std::move(fakeiTunes);

        iPod =
            MakeDevice(LibrarySourceKind::iPod, QStringLiteral("POD"), QLatin1String(kiPodID), 'B', "iPod");
        phone = MakeDevice(LibrarySourceKind::iPhone, QStringLiteral("PHONE"), QLatin1String(kPhoneID), 'C',
                           "iPhone");
        auto fakeDevices = std::make_unique<treetest::FakeDevices>();
        devices = fakeDevices.get();
        devices->iPods = {iPod};
        devices->iPhones = {phone};
        Subsystems::Current().deviceLibraries = std::move(fakeDevices);
    }
    void TearDown() override {
        iPod.reset();
        phone.reset();
        for (Opened& device : deviceDatabases)
            close(device);
        iTunesSourceTest::TearDown();
    }

    // A device with tracks 1 to 3, titled "<name> 1" to "<name> 3", in a database of its own.
    std::shared_ptr<DeviceSource> MakeDevice(LibrarySourceKind kind, const QString& serial, const QString& id,
                                             char letter, const QString& name) {
        Opened opened = open(QStringLiteral("iPod library (") + serial + QLatin1Char(')'));
        EXPECT_TRUE(opened.ok);
        auto device = std::make_shared<DeviceSource>(kind, id);
        device->SetSongDatabase(opened.database);
        for (int n = 1; n <= 3; ++n) {
            device->tracks.push_back([=](iBaseTrack& track) {
                track.SetTrackID(n);
                track.SetTitle(name + QLatin1Char(' ') + QString::number(n));
                track.SetPersistentID(QString::fromLatin1(PersistentID(letter, n)));
            });
        }
        EXPECT_FALSE(device->UpdateFromFile(ImportCaller::iPodConnected, false).importFailed);
        deviceDatabases.push_back(opened);
        return device;
    }

    // The titles of a list's entries, in order.
    static QStringList Titles(const std::shared_ptr<CDPlayerPlaylist>& list) {
        QStringList titles;
        if (list)
            for (size_t i = 1; i < list->Tracks.size(); ++i)
                titles << list->Tracks[i]->Title();
        return titles;
    }

    std::shared_ptr<DeviceSource> iPod;
    std::shared_ptr<DeviceSource> phone;
    treetest::FakeDevices* devices = nullptr;
    std::vector<Opened> deviceDatabases;
};

} // namespace droptest
