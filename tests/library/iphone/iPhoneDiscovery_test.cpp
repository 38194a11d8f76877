// Phones found, imported through the real connector of libAmbiro.so on the fake phone backend,
// updated, removed and let go at quit; the connector's messages as the handler reads them.
#include "iPhoneFixtures.h"

#include "fourcc/FourCC.h"
#include "library/database/iDatabase.h"
#include "library/iPhoneFileReadLibrary.h"
#include "library/iphone/ModiPhone.h"

#include <QFileInfo>

namespace {

using namespace iphonetest;
using platform::FourCC;
using platform::PhoneStep;
using platform::tasks::Event;

// Ambiro's connectors, counted; a start may be made to fail without starting anything.
class CountingConnectors : public iPhoneConnectorFactory {
public:
    // Mutable because the factory's methods are const. It counts connectors made, including those
    // whose start is then refused.
    mutable int made = 0;
    mutable int refusedStarts = 0;
    platform::plugin::Result<platform::plugin::PluginObject> NewConnector() const override {
        ++made;
        return iPhoneConnectorFactory::NewConnector();
    }
    int32_t RunThread(platform::plugin::PluginObject& connector) const override {
        if (refusedStarts > 0) {
            // Counts down with each refusal: with 1 set, the first start fails and the next one
            // goes through to the real factory.
            --refusedStarts;
            return -29294;
        }
        return iPhoneConnectorFactory::RunThread(connector);
    }
};

// Puts a ModiPhone on the fake phone backend and the main event queue, with the real connector
// behind a counting factory. Notices and connector messages are handled only while the queue runs,
// so the tests attach a phone, then wait with RunUntil, Imported or Settle before they look at
// results.
class iPhoneDiscovery : public PhoneTest {
protected:
    void SetUp() override {
        PhoneTest::SetUp();
        connectors = std::make_shared<CountingConnectors>();
        // The last link is called for each reload of the sources tree. It captures the fixture,
        // which outlives the discovery object because TearDown resets that first.
        discovery = std::make_unique<ModiPhone>(ModiPhone::Links{&platform::PhoneFileService::Shared(),
                                                                 &platform::tasks::MainEventQueue(),
                                                                 connectors, [this] { ++treeReloads; }});
        discovery->InstalliPhoneConnectorThreadMessageProc();
    }
    void TearDown() override {
        // It goes before the base class takes down the phones and databases that it works with.
        discovery.reset();
        PhoneTest::TearDown();
    }

    // Gives null while no phone is listed at that index, so the waiting conditions can call it
    // before the phone has arrived.
    std::shared_ptr<iPhoneFileReadLibrary> Phone(size_t index = 0) const {
        const auto& listed = discovery->ConnectediPhones();
        return index < listed.size() ? std::static_pointer_cast<iPhoneFileReadLibrary>(listed[index])
                                     : nullptr;
    }
    // Until the phone is listed and its connector done with.
    bool Imported(size_t index = 0) {
        // A phone is listed before its connector ends, so both conditions are needed. This also
        // holds after a connector failed, so it does not prove that tracks came in; the tests
        // count the rows for that.
        return RunUntil([&] { return Phone(index) && !discovery->HasConnector(Phone(index)->DevicePtr); });
    }
    // Until every notice and message posted so far is handled.
    static void Settle() {
        // Waits for the queue only. A connector still at work can post more afterwards, so this is
        // no substitute for Imported.
        RunUntil([] { return platform::tasks::MainEventQueue().pendingCount() == 0; });
    }
    // Reads the phone's database file by itself, so the rows are what was really stored. Each row
    // comes back as one string with its columns joined by "|".
    std::vector<std::string> PhoneRows(const QString& udid, const std::string& sql) const {
        return librarytest::RawDatabase(databasePath(QStringLiteral("iPod library (%1)").arg(udid)))
            .rows(sql);
    }

    std::shared_ptr<CountingConnectors> connectors;
    std::unique_ptr<ModiPhone> discovery;
    int treeReloads = 0;
};

// Builds a connector message with the sender, the device and the data left at 0, so it belongs to
// no running connector. A test that needs other values sets them afterwards.
Event Message(int32_t type, int32_t status, int32_t osStatus = 0) {
    Event message(FourCC("iPhC"), FourCC("ICtm"));
    message.setInt64(FourCC("ICpa"), 0);
    message.setInt32(FourCC("ICdv"), 0);
    message.setInt64(FourCC("ICqu"), 0);
    message.setInt32(FourCC("ICty"), type);
    message.setInt32(FourCC("ICst"), status);
    message.setInt64(FourCC("ICvp"), 0);
    message.setInt32(FourCC("ICsz"), 0);
    message.setInt32(FourCC("ICos"), osStatus);
    return message;
}

TEST_F(iPhoneDiscovery, APhoneConnectedBeforeStartIsImportedThenUpdatedOverItsConnection) {
    MakePhone("0000-PHONE-1", Database(3));
    phones->AttachPhone("0000-PHONE-1");
    // The phone was attached before discovery began, so this call has to find it without a later
    // arrival.
    discovery->FindAllConnectediPhones();
    ASSERT_TRUE(Imported());
    const auto phone = Phone();
    EXPECT_EQ(discovery->ConnectediPhones().size(), 1u);
    EXPECT_EQ(phone->Name, QStringLiteral("Anna's iPhone"));
    EXPECT_EQ(phone->iPodGeneration, iPodGenerations::iPhone3G);
    EXPECT_TRUE(QFileInfo::exists(databasePath(QStringLiteral("iPod library (0000-PHONE-1)"))));
    EXPECT_EQ(PhoneRows("0000-PHONE-1", "SELECT Title, Location FROM Tracks ORDER BY rowid"),
              (std::vector<std::string>{"Song 1|/iTunes_Control/Music/F00/T1.mp3",
                                        "Song 2|/iTunes_Control/Music/F00/T2.mp3",
                                        "Song 3|/iTunes_Control/Music/F00/T3.mp3"}));
    EXPECT_EQ(treeReloads, 1);
    // One pair means that the browser was locked once for the import and released after it.
    EXPECT_EQ(browser->calls, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock")}));
    EXPECT_FALSE(ProgressWindowOpen());
    EXPECT_NE(phone->AFCConnectionPtr, 0u) << "the connector's connection is the phone's";
    const uint32_t connection = phone->AFCConnectionPtr;

    // From the menu: the connector reuses the phone's connection, and the same size is no change.
    phone->UpdateFromFile(ImportCaller::MenuCheckForChanges);
    ASSERT_TRUE(RunUntil([&] { return !discovery->HasConnector(phone->DevicePtr); }));
    // A second connector was made, yet the backend still counts one opened connection: the phone's
    // own was passed on.
    EXPECT_EQ(connectors->made, 2);
    EXPECT_EQ(phone->AFCConnectionPtr, connection);
    EXPECT_EQ(phones->Calls(PhoneStep::OpenConnection), 1);
    EXPECT_EQ(browser->calls.size(), 2) << "no import ran";
    EXPECT_EQ(treeReloads, 1) << "only a phone's arrival reloads the tree here";
    EXPECT_FALSE(ProgressWindowOpen());
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(iPhoneDiscovery, AFatalMessageClosesTheProgressWindowAndKeepsThePhone) {
    MakePhone("phone-a", Database(2));
    phones->FailStep(PhoneStep::StartSession, platform::kPhoneErrSession);
    phones->AttachPhone("phone-a");
    discovery->FindAllConnectediPhones();
    // The wait ends here because the connector is gone, not because the import succeeded.
    ASSERT_TRUE(Imported());
    EXPECT_FALSE(ProgressWindowOpen());
    // The count is 0 and not an error: the phone's database and its tables exist although nothing
    // was read.
    EXPECT_EQ(PhoneRows("phone-a", "SELECT COUNT(*) FROM Tracks"), (std::vector<std::string>{"0"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << "no text for a connector's failure";
    EXPECT_EQ(treeReloads, 0);

    // A later update starts a new connector.
    phones->FailStep(PhoneStep::StartSession, 0);
    Phone()->UpdateFromFile(ImportCaller::MenuCheckForChanges);
    ASSERT_TRUE(RunUntil([&] { return !discovery->HasConnector(Phone()->DevicePtr); }));
    EXPECT_EQ(PhoneRows("phone-a", "SELECT COUNT(*) FROM Tracks"), (std::vector<std::string>{"2"}));
}

TEST_F(iPhoneDiscovery, TheHandlerAnswersEachMessageByItsTypeAndStatus) {
    // The answer is the message's OS status for two of these pairs, 77 for 1/1 and -3606 for 2/4,
    // and 0 for the others. Type 3 with -3610 therefore answers 0. Only 2/4 and 1/2 close the
    // progress window.
    const struct {
        int32_t type, status, osStatus, answer;
        bool closesProgress;
    } cases[] = {
        {1, 1, 77, 77, false},   {1, 3, 77, 0, false}, {2, 4, -3606, -3606, true},
        {3, 1, -3610, 0, false}, {9, 1, 5, 0, false},  {1, 2, 0, 0, true}, // the database without a connector
    };
    for (const auto& c : cases) {
        // Shown again for each case, since the case before may have closed it.
        AppProgressWindow::Instance()->show();
        EXPECT_EQ(discovery->iPhoneConnectorThreadMessageProc(Message(c.type, c.status, c.osStatus)),
                  c.answer)
            << c.type << "/" << c.status;
        EXPECT_EQ(ProgressWindowOpen(), !c.closesProgress) << c.type << "/" << c.status;
    }
}

TEST_F(iPhoneDiscovery, AMessageFromAnotherSenderIsNeverReadFrom) {
    MakePhone("phone-a", Database(2));
    // Slow reads keep the connector at work while the forged messages arrive.
    phones->LimitReads(64);
    phones->SetReadDelay(std::chrono::microseconds(500));
    phones->AttachPhone("phone-a");
    discovery->FindAllConnectediPhones();
    ASSERT_TRUE(RunUntil([&] { return Phone() && discovery->HasConnector(Phone()->DevicePtr); }));
    const uint32_t device = Phone()->DevicePtr;
    for (const int32_t type : {1, 2}) {
        Event forged = Message(type, 2, -1);
        // The device is the phone's real one and only the sender is wrong, so the handler has to
        // compare the sender as well before it touches the data.
        forged.setInt64(FourCC("ICpa"), 4096);
        forged.setInt32(FourCC("ICdv"), int32_t(device));
        // An address no one may read: under AddressSanitizer a copy from it fails the test.
        forged.setInt64(FourCC("ICvp"), 16);
        forged.setInt32(FourCC("ICsz"), 4096);
        discovery->iPhoneConnectorThreadMessageProc(forged);
        EXPECT_TRUE(discovery->HasConnector(device)) << "the phone's own connector works on";
        // Nothing was taken over from the message as the phone's library data.
        EXPECT_FALSE(Phone()->LibStream.has_value());
    }
    // Without the delay the real connector finishes soon, and its two tracks show that the false
    // messages did not disturb it.
    phones->SetReadDelay(std::chrono::microseconds(0));
    ASSERT_TRUE(Imported());
    EXPECT_EQ(PhoneRows("phone-a", "SELECT COUNT(*) FROM Tracks"), (std::vector<std::string>{"2"}));
}

TEST_F(iPhoneDiscovery, ASecondConnectorForABusyPhoneIsRefused) {
    MakePhone("phone-a", Database(2));
    phones->LimitReads(64);
    phones->SetReadDelay(std::chrono::microseconds(300));
    phones->AttachPhone("phone-a");
    discovery->FindAllConnectediPhones();
    ASSERT_TRUE(RunUntil([&] { return Phone() && discovery->HasConnector(Phone()->DevicePtr); }));
    // Asks for another connector while the first is held up by slow reads. The count stays at 1,
    // so the refusal comes before the factory is asked.
    discovery->RuniPhoneConnectorThread(Phone()->DevicePtr, 0, ImportCaller::MenuReimport);
    EXPECT_EQ(connectors->made, 1);
    phones->SetReadDelay(std::chrono::microseconds(0));
    ASSERT_TRUE(Imported());
    EXPECT_EQ(treeReloads, 1) << "the running connector's own caller (a phone's arrival) holds";
}

TEST_F(iPhoneDiscovery, AConnectorThatDoesNotStartHangsNothing) {
    MakePhone("phone-a", Database(2));
    connectors->refusedStarts = 1;
    phones->AttachPhone("phone-a");
    discovery->FindAllConnectediPhones();
    // Handling the queue is enough here: the start was refused, so no connector is running that
    // would have to be waited for.
    Settle();
    ASSERT_TRUE(Phone());
    EXPECT_FALSE(discovery->HasConnector(Phone()->DevicePtr));
    EXPECT_FALSE(ProgressWindowOpen());
    // The one refusal is used up, so this start succeeds. It also shows that the failed connector
    // left nothing behind that would make the phone look busy.
    Phone()->UpdateFromFile(ImportCaller::MenuCheckForChanges);
    ASSERT_TRUE(RunUntil([&] { return !discovery->HasConnector(Phone()->DevicePtr); }));
    EXPECT_EQ(PhoneRows("phone-a", "SELECT COUNT(*) FROM Tracks"), (std::vector<std::string>{"2"}));
}

TEST_F(iPhoneDiscovery, DisconnectingRemovesThePhoneAndClosesItsDatabaseWhichTheNextConnectionFinds) {
    MakePhone("phone-a", Database(2));
    phones->AttachPhone("phone-a");
    discovery->FindAllConnectediPhones();
    ASSERT_TRUE(Imported());
    // Keeps the library alive after the phone leaves the list, so its database can still be asked
    // whether it is open. It also keeps the old address in use, which makes the later comparison
    // with the new library meaningful.
    const auto phone = Phone();
    phones->DetachPhone("phone-a");
    Settle();
    EXPECT_TRUE(discovery->ConnectediPhones().empty());
    // One reload for the arrival and one for the removal.
    EXPECT_EQ(treeReloads, 2);
    EXPECT_FALSE(phone->SongDatabase()->IsOpen());

    // Back again: the same database, unchanged, imports nothing.
    phones->AttachPhone("phone-a");
    ASSERT_TRUE(Imported());
    EXPECT_NE(Phone(), phone);
    EXPECT_NE(Phone()->DevicePtr, phone->DevicePtr) << "a phone attached again is a new device";
    // Still the lock and unlock of the first import; a second one would have made it 4.
    EXPECT_EQ(browser->calls.size(), 2);
    EXPECT_EQ(PhoneRows("phone-a", "SELECT COUNT(*) FROM Tracks"), (std::vector<std::string>{"2"}));
}

TEST_F(iPhoneDiscovery, WithDetectionOffNewPhonesAreIgnoredButRemovalsCount) {
    MakePhone("phone-a", Database(1));
    phones->AttachPhone("phone-a");
    discovery->FindAllConnectediPhones();
    ASSERT_TRUE(Imported());
    // Switched off only after phone-a is listed, so its removal can be tested with detection off.
    ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected = false;
    phones->AttachPhone("phone-b");
    Settle();
    EXPECT_EQ(discovery->ConnectediPhones().size(), 1u);
    phones->DetachPhone("phone-a");
    Settle();
    EXPECT_TRUE(discovery->ConnectediPhones().empty());
}

TEST_F(iPhoneDiscovery, APhoneAnnouncedTwiceIsListedOnce) {
    MakePhone("phone-a", Database(1));
    phones->AttachPhone("phone-a");
    discovery->FindAllConnectediPhones();
    // The second notice comes while the first is still to be handled or its import is under way;
    // neither a second entry nor a second connector may result.
    phones->AttachPhone("phone-a");
    ASSERT_TRUE(Imported());
    Settle();
    EXPECT_EQ(discovery->ConnectediPhones().size(), 1u);
    EXPECT_EQ(connectors->made, 1);
}

TEST_F(iPhoneDiscovery, WhichPhonesAreListedAndTheirDatabasesNames) {
    // The file name comes from the phone's UniqueDeviceID, not from the udid it is attached under.
    // Characters that could lead out of the folder are escaped: "." becomes %2E and "/" becomes
    // %2F, so "../../x" stays one plain file name. An empty ID still gets a database, with empty
    // brackets.
    const struct {
        const char* udid;
        const char* uniqueDeviceID;
        const char* database; // none: not listed
    } cases[] = {
        {"phone-a", "0000-PHONE-A", "iPod library (0000-PHONE-A)"},
        {"phone-b", "", "iPod library ()"},
        {"phone-c", "../../x", "iPod library (%2E%2E%2F%2E%2E%2Fx)"},
        {"phone-d", "00000000000", nullptr},
    };
    discovery->FindAllConnectediPhones();
    for (const auto& c : cases) {
        MakePhone(c.udid, Database(1));
        // Set before the phone is attached, so the value is in place when discovery reads it.
        phones->SetDeviceValue(c.udid, "UniqueDeviceID", c.uniqueDeviceID);
        phones->AttachPhone(c.udid);
        // Handling each arrival before the next phone is attached keeps the list in the order of
        // the cases, which the comparison of names relies on.
        Settle();
    }
    // One phone that cannot be reached.
    phones->FailStep(PhoneStep::Connect, platform::kPhoneErrConnect);
    phones->AttachPhone("phone-e");
    Settle();
    // Several phones may be importing at once, so this waits until none of the listed ones has a
    // connector; Imported looks at one index only.
    ASSERT_TRUE(RunUntil([&] {
        for (const auto& listed : discovery->ConnectediPhones())
            if (discovery->HasConnector(std::static_pointer_cast<iPhoneFileReadLibrary>(listed)->DevicePtr))
                return false;
        return true;
    }));
    QStringList names;
    for (const auto& listed : discovery->ConnectediPhones())
        names << std::static_pointer_cast<iPhoneFileReadLibrary>(listed)->iPodSerialNumber;
    // The serial number keeps the raw text; only the file name is escaped.
    EXPECT_EQ(names, (QStringList{QStringLiteral("0000-PHONE-A"), QString(), QStringLiteral("../../x")}));
    for (const auto& c : cases) {
        if (c.database) {
            EXPECT_TRUE(QFileInfo::exists(databasePath(QString::fromUtf8(c.database)))) << c.database;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(databasePath(QStringLiteral("iPod library (00000000000)"))));
}

TEST_F(iPhoneDiscovery, QuittingWhileAConnectorRunsJoinsItBeforeTheDatabasesClose) {
    const QByteArray database = Database(3);
    MakePhone("phone-a", database);
    constexpr int kReadBytes = 16;
    phones->LimitReads(kReadBytes);
    // Reads of 16 bytes with 2 ms each make the fetch long enough for the quit to fall in the
    // middle of it.
    phones->SetReadDelay(std::chrono::microseconds(2000));
    phones->AttachPhone("phone-a");
    discovery->FindAllConnectediPhones();
    ASSERT_TRUE(RunUntil([&] { return Phone() && discovery->HasConnector(Phone()->DevicePtr); }));
    // Having a connector does not mean that it reads yet, so the quit waits for the first read.
    ASSERT_TRUE(RunUntil([&] { return phones->Calls(PhoneStep::FileRead) > 0; }));
    const auto phone = Phone();
    discovery->CloseAllConnectediPhones();
    // The right side is the number of reads for the whole file, rounded up: 100 bytes would take
    // (100 + 15) / 16 = 7. Any smaller count means the fetch did not finish.
    EXPECT_LT(phones->Calls(PhoneStep::FileRead), (database.size() + kReadBytes - 1) / kReadBytes)
        << "the quit cut the fetch short: the connector's task was still running";
    EXPECT_FALSE(discovery->HasConnector(phone->DevicePtr));
    // Checked without waiting, because the close call returns only after the connector's task has
    // ended.
    EXPECT_EQ(phones->OpenFiles(), 0);
    EXPECT_EQ(phones->OpenConnections(), 0) << "the cancelled task closed the connection it opened";
    EXPECT_FALSE(phone->SongDatabase()->IsOpen());
    // No longer listening.
    phones->AttachPhone("phone-b");
    Settle();
    // The one entry is phone-a, which quitting leaves in the list; a phone-b that was still heard
    // would make it 2.
    EXPECT_EQ(discovery->ConnectediPhones().size(), 1u);
}

} // namespace
