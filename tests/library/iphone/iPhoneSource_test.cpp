// A phone as a library source: who it is, its model from the product table, its locations as
// paths on the phone, and the import from the fetched bytes with the size as its change mark.
#include "iPhoneFixtures.h"

#include "library/iPhoneFileReadLibrary.h"
#include "library/iphone/iPhoneFileReadTrack.h"

namespace {

using namespace iphonetest;
using platform::PhoneStep;

class iPhoneSource : public PhoneTest {
protected:
    // The phone is attached to the fake before the shared service adds it, and the library takes
    // what AddDevice returned in its constructor. The tests read the library's fields straight
    // after this, so product ID, name, class and failing steps must be set in `phones` before the
    // call.
    std::shared_ptr<iPhoneFileReadLibrary> Identify(const std::string& udid) {
        phones->AttachPhone(udid);
        auto& service = platform::PhoneFileService::Shared();
        return std::make_shared<iPhoneFileReadLibrary>(service.AddDevice(udid), service);
    }
};

TEST_F(iPhoneSource, TheProductTableDecidesTheModel) {
    // The rows pair products with classes that disagree. 0x1292 expects iPhone3G although its
    // class says "iPod", so there the product wins. 0x1293 expects PhoneClassiPod for "iPod" but
    // FirstiPhone for "iPhone", so there the class decides. The lower-case "ipod" of the last row
    // expects FirstiPhone.
    const struct {
        uint32_t productId;
        const char* deviceClass;
        int32_t generation;
    } cases[] = {
        {0x1290, "iPod", iPodGenerations::FirstiPhone},   {0x1291, "iPhone", iPodGenerations::PhoneClassiPod},
        {0x1292, "iPod", iPodGenerations::iPhone3G},      {0x1293, "iPod", iPodGenerations::PhoneClassiPod},
        {0x1293, "iPhone", iPodGenerations::FirstiPhone}, {0, "", iPodGenerations::FirstiPhone},
        {0x12A8, "ipod", iPodGenerations::FirstiPhone},
    };
    int phone = 0;
    for (const auto& c : cases) {
        // Product and values are stored per UDID, and earlier phones stay attached, so each row
        // has its own: phone-1 to phone-7.
        const std::string udid = "phone-" + std::to_string(++phone);
        phones->SetProductId(udid, c.productId);
        phones->SetDeviceValue(udid, "DeviceClass", c.deviceClass);
        phones->SetDeviceValue(udid, "DeviceName", "Phone " + std::to_string(phone));
        const auto source = Identify(udid);
        SCOPED_TRACE(udid);
        EXPECT_NE(source->DevicePtr, 0u);
        EXPECT_EQ(source->ProductID, c.productId);
        EXPECT_EQ(source->iPodGeneration, c.generation);
        EXPECT_TRUE(source->HasColourScreen);
        EXPECT_TRUE(source->HasVideo);
        EXPECT_EQ(source->iPodColour, 1);
        EXPECT_EQ(source->iPodVersion, QStringLiteral("0x0000"));
        EXPECT_EQ(source->iPodSerialNumber, QString::fromStdString(udid));
        EXPECT_EQ(source->Name, QStringLiteral("Phone %1").arg(phone));
        EXPECT_EQ(source->DeviceClass, QString::fromUtf8(c.deviceClass));
    }
    // Identifying leaves the phone as it was: no session, no link.
    EXPECT_EQ(phones->Calls(PhoneStep::StartSession), 0);
    EXPECT_EQ(phones->OpenLinks(), 0);
}

TEST_F(iPhoneSource, APhoneThatCannotBeReachedIsNotUsable) {
    // With no connection the phone cannot be identified: the pointer stays 0 and the serial is the
    // unknown one.
    phones->FailStep(PhoneStep::Connect, platform::kPhoneErrConnect);
    const auto unreachable = Identify("phone-a");
    EXPECT_EQ(unreachable->DevicePtr, 0u);
    EXPECT_EQ(unreachable->iPodSerialNumber, iPodBaseLibrary::kUnknownSerialNumber);

    // Code 0 lets Connect succeed again, so that for phone-b just the Disconnect step fails. Its
    // serial is known by then, yet a pointer of 0 still marks it as not usable.
    phones->FailStep(PhoneStep::Connect, 0);
    phones->FailStep(PhoneStep::Disconnect, platform::kPhoneErrConnect);
    const auto undisconnected = Identify("phone-b");
    EXPECT_EQ(undisconnected->DevicePtr, 0u);
    EXPECT_EQ(undisconnected->iPodSerialNumber, QStringLiteral("phone-b"));
}

TEST_F(iPhoneSource, ALocationBecomesAPathOnThePhoneOrStaysBlank) {
    // Colons become slashes, and a leading colon gives the leading slash. A part that is exactly
    // "." or ".." blanks the whole path, also when it follows a slash already in the location, as
    // in ":iTunes_Control/..:x.mp3". "..x.mp3" and "..." are ordinary names and stay.
    const struct {
        const char* location;
        const char* path;
    } cases[] = {
        {":iTunes_Control:Music:F00:ABCD.mp3", "/iTunes_Control/Music/F00/ABCD.mp3"},
        {"iTunes_Control:Music:F00:ABCD.mp3", "iTunes_Control/Music/F00/ABCD.mp3"},
        {":iTunes_Control:Music:F00:..:..:..:private:var:mobile", ""},
        {"..:x.mp3", ""},
        {":iTunes_Control:.:Music:x.mp3", ""},
        {":iTunes_Control:Music:F00:..x.mp3", "/iTunes_Control/Music/F00/..x.mp3"},
        {":iTunes_Control:Music:F00:...", "/iTunes_Control/Music/F00/..."},
        {":iTunes_Control/..:x.mp3", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iPhoneFileReadTrack::PhonePath(QString::fromUtf8(c.location)), QString::fromUtf8(c.path))
            << c.location;
}

TEST_F(iPhoneSource, ImportsTheFetchedBytesAndTakesTheirSizeAsTheChangeMark) {
    // The phone serves an empty file because this test puts the bytes into LibStream itself, as a
    // fetch would.
    MakePhone("phone-a", {});
    const auto phone = Identify("phone-a");
    phone->SetSongDatabase(opened.database);
    EXPECT_FALSE(phone->FileHasChangedSinceLastSuccessfulParse()) << "nothing fetched yet";

    const QByteArray three = Database(3);
    phone->LibStream = three;
    EXPECT_TRUE(phone->FileHasChangedSinceLastSuccessfulParse());
    const ImportOutcome first = phone->UpdateFromFile(ImportCaller::MenuCheckForChanges, false);
    ASSERT_TRUE(first.importRan && !first.importFailed) << phone->lastError.toStdString();
    EXPECT_EQ(Rows("SELECT Title, Location FROM Tracks ORDER BY rowid"),
              (std::vector<std::string>{"Song 1|/iTunes_Control/Music/F00/T1.mp3",
                                        "Song 2|/iTunes_Control/Music/F00/T2.mp3",
                                        "Song 3|/iTunes_Control/Music/F00/T3.mp3"}));
    // Database() puts its tracks into both the master playlist and "Warm-up": 3 tracks in 2
    // playlists make 6 rows.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM PlaylistTracks"), (std::vector<std::string>{"6"}));
    // The mark is the number of bytes as decimal text, stored once the import has succeeded.
    EXPECT_EQ(opened.database->GetLibraryFileLastSuccessfulParse(), QString::number(three.size()));
    const QString libraryID = phone->GetLibraryPersistentID();
    EXPECT_FALSE(libraryID.isEmpty());

    // The same size counts as unchanged, whatever the bytes.
    QByteArray sameSize = three;
    // Flipping the lowest bit of the last byte changes the content but not the size.
    sameSize[sameSize.size() - 1] = char(sameSize.back() ^ 1);
    phone->LibStream = sameSize;
    EXPECT_FALSE(phone->UpdateFromFile(ImportCaller::MenuCheckForChanges, false).importRan);

    // A new import empties the tables, not the properties.
    const QByteArray two = Database(2);
    phone->LibStream = two;
    // A read position left from before must not matter: an import that began at byte 17 would miss
    // the header at the start of the data.
    phone->LibStreamPosition = 17;
    ASSERT_TRUE(phone->UpdateFromFile(ImportCaller::MenuCheckForChanges, false).importRan);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Tracks"), (std::vector<std::string>{"2"}));
    // Two tracks take fewer bytes than three, so a smaller size counts as a change too, and the
    // mark follows it down.
    EXPECT_EQ(opened.database->GetLibraryFileLastSuccessfulParse(), QString::number(two.size()));

    // A stored mark that is not a number reads as 0.
    opened.database->SetLibraryFileLastSuccessfulParse(QStringLiteral("x12"));
    // Read as 0, "x12" differs from the size in hand, so the library counts as changed.
    EXPECT_TRUE(phone->FileHasChangedSinceLastSuccessfulParse());
    // Leading digits do count: the size followed by " bytes" still reads as the size, so nothing
    // has changed.
    opened.database->SetLibraryFileLastSuccessfulParse(QString::number(two.size()) +
                                                       QStringLiteral(" bytes"));
    EXPECT_FALSE(phone->FileHasChangedSinceLastSuccessfulParse());
}

TEST_F(iPhoneSource, TruncatedBytesFailTheImportAndKeepThePreviousOne) {
    MakePhone("phone-a", {});
    const auto phone = Identify("phone-a");
    phone->SetSongDatabase(opened.database);
    const QByteArray full = Database(3);
    phone->LibStream = full;
    ASSERT_TRUE(phone->UpdateFromFile(ImportCaller::MenuReimport, false).importRan);
    // Half the bytes still begin with a valid header, so the import starts out normally and runs
    // out of data on the way.
    phone->LibStream = full.left(full.size() / 2);
    const ImportOutcome cut = phone->UpdateFromFile(ImportCaller::MenuReimport, false);
    EXPECT_TRUE(cut.importFailed);
    // The three tracks of the first import must still be there: a failed import may not leave the
    // tables empty or half filled.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Tracks"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(boxes.Messages().size(), 1);
}

TEST_F(iPhoneSource, ClosingTheConnectionEndsTheSessionAndTheLink) {
    MakePhone("phone-a", {});
    auto& service = platform::PhoneFileService::Shared();
    const auto phone = Identify("phone-a");
    // The steps build on each other in this order, so a failure stops the test at once. Closing
    // later has to undo the connection, the session and the link.
    ASSERT_EQ(service.Connect(phone->DevicePtr), 0);
    ASSERT_EQ(service.StartSession(phone->DevicePtr), 0);
    ASSERT_EQ(service.StartService(phone->DevicePtr), 0);
    ASSERT_EQ(service.OpenConnection(phone->DevicePtr, phone->AFCConnectionPtr), 0);
    phone->CloseAFCConnection();
    EXPECT_EQ(phones->OpenConnections(), 0);
    EXPECT_EQ(phones->Calls(PhoneStep::StopSession), 1);
    EXPECT_EQ(phones->OpenLinks(), 0);
}

} // namespace
