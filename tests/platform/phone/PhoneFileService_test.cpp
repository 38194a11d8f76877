/*
 * Drives PhoneFileService over a fake phone backend and checks both the statuses the service
 * returns and what the fake saw of its calls. The path goes from a device id through connect,
 * pairing, session and service to a connection id, and from there to ids for open files and
 * key-value lists. The service owns the backend, while the tests keep a raw pointer to it to
 * script failures, short reads and changed files. Most checks rest on ids: zero, closed and
 * outdated ones must be refused, and closing an owner retires what was opened through it.
 */
#include "phone/FakePhoneBackend.h"
#include "phone/PhoneFileService.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using namespace platform;

namespace {

const std::string kTrack = "/iTunes_Control/Music/F07/QWER.m4a";
// One mebibyte per read; the expected read sizes in the tests below are worked out from it.
constexpr uint32_t kChunk = 1048576;

// Builds repeatable file content that differs by position, so lost, doubled or shifted bytes show
// up in a comparison. The product alone would repeat every 256 bytes; the shifted index changes
// the pattern each 2048 bytes. With seed 1 the first bytes are 1, 132 and 7, and the byte at 2048
// is 0 instead of 1. Another seed gives a second file that cannot be taken for the first.
std::vector<uint8_t> Bytes(size_t count, uint8_t seed = 1) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t((i * 131 + seed) ^ (i >> 11));
    return bytes;
}

class PhoneFileServiceTest : public ::testing::Test {
protected:
    // The raw pointer is taken before the move, because afterwards the service owns the backend.
    // Moving the unique_ptr leaves the object where it is, so fake_ stays good as long as service_
    // keeps this backend.
    PhoneFileServiceTest() {
        auto fake = std::make_unique<FakePhoneBackend>();
        fake_ = fake.get();
        fake_->AttachPhone("phone-a");
        fake_->AttachPhone("phone-b");
        fake_->SetFile(kTrack, Bytes(2500000));
        service_ = std::make_unique<PhoneFileService>(std::move(fake));
    }

    // Every step up to an open connection; the first failing status, or 0.
    int32_t Reach(uint32_t device, uint32_t& connection) {
        // Cleared first, so that a step failing before OpenConnection leaves the caller with 0, an
        // id the service refuses.
        connection = 0;
        // The four steps share one signature, which lets them run from a list of member pointers.
        // Their order matters: each builds on the state the earlier ones left on the device.
        for (auto step : {&PhoneFileService::Connect, &PhoneFileService::ValidatePairing,
                          &PhoneFileService::StartSession, &PhoneFileService::StartService})
            if (const int32_t status = (service_.get()->*step)(device))
                return status;
        return service_->OpenConnection(device, connection);
    }

    // Gives a connection to phone-a. A failure is recorded but does not stop the test, so the
    // caller may go on with connection 0.
    uint32_t Connected() {
        uint32_t connection = 0;
        EXPECT_EQ(Reach(service_->AddDevice("phone-a"), connection), 0);
        return connection;
    }

    // Reads the whole file in reads of up to `chunk` bytes; the sizes the reads delivered.
    std::vector<uint32_t> ReadAll(uint32_t connection, const std::string& path, std::vector<uint8_t>& out,
                                  uint32_t chunk = kChunk) {
        std::vector<uint32_t> reads;
        uint32_t file = 0;
        EXPECT_EQ(service_->FileOpen(connection, path, file), 0);
        std::vector<uint8_t> buffer(chunk);
        // A read that succeeds with 0 bytes is the end of the file. A short read is not: the loop
        // goes on until nothing more comes. A failed read also delivers 0, so the loop ends then
        // too.
        for (;;) {
            uint32_t delivered = 0;
            EXPECT_EQ(service_->FileRead(file, buffer.data(), chunk, delivered), 0);
            if (delivered == 0)
                break;
            reads.push_back(delivered);
            // Just the delivered part is appended; the rest of the buffer may still hold bytes of
            // an earlier, longer read.
            out.insert(out.end(), buffer.begin(), buffer.begin() + delivered);
        }
        EXPECT_EQ(service_->FileClose(file), 0);
        return reads;
    }

    // Not owned: it points into the backend held by service_ and is used to script the phone and
    // to count what is open.
    FakePhoneBackend* fake_;
    std::unique_ptr<PhoneFileService> service_;
};

} // namespace

TEST_F(PhoneFileServiceTest, ReadsAWholeTrackInChunks) {
    const uint32_t connection = Connected();
    std::vector<uint8_t> copy;
    // 2500000 bytes are two full chunks, 2097152 bytes together, and a rest of 402848.
    EXPECT_EQ(ReadAll(connection, kTrack, copy), (std::vector<uint32_t>{1048576, 1048576, 402848}));
    EXPECT_EQ(copy, Bytes(2500000));

    // A phone that delivers less than asked: the bytes still arrive whole, in more reads.
    fake_->LimitReads(300000);
    copy.clear();
    // Eight reads of 300000 bytes give 2400000, and a ninth brings the last 100000.
    EXPECT_EQ(ReadAll(connection, kTrack, copy).size(), 9u);
    EXPECT_EQ(copy, Bytes(2500000));
}

// Fails one step at a time and checks that the earlier steps return 0 and the failing one passes
// on exactly the status the backend gave.
TEST_F(PhoneFileServiceTest, EachFailingStepReportsItsOwnStatusAndStopsThere) {
    struct Case {
        PhoneStep step;
        int32_t status;
    };
    // Each status is different, so a status reported for the wrong step cannot pass by chance.
    const Case cases[] = {
        {PhoneStep::Connect, -101},      {PhoneStep::ValidatePairing, -102}, {PhoneStep::StartSession, -103},
        {PhoneStep::StartService, -104}, {PhoneStep::OpenConnection, -105},  {PhoneStep::FileInfoOpen, -106},
        {PhoneStep::KeyValueRead, -107}, {PhoneStep::KeyValueClose, -108},   {PhoneStep::FileOpen, -109},
        {PhoneStep::FileRead, -111},     {PhoneStep::FileClose, -112},
    };
    for (const Case& c : cases) {
        // A new backend and service for each case, so a scripted failure or an open id does not
        // carry over to the next one.
        auto fake = std::make_unique<FakePhoneBackend>();
        FakePhoneBackend& phone = *fake;
        phone.AttachPhone("phone-a");
        phone.SetFile(kTrack, Bytes(1000));
        phone.FailStep(c.step, c.status);
        PhoneFileService service(std::move(fake));

        // The steps in order; the first that does not return 0 ends the run.
        std::vector<int32_t> statuses;
        // The empty name asks for no particular phone; phone-a is the one attached here.
        const uint32_t device = service.AddDevice("");
        uint32_t connection = 0, info = 0, file = 0, delivered = 0;
        std::string key, value;
        std::vector<uint8_t> buffer(1000);
        // The calls capture the ids by reference, because each id is filled in by an earlier step
        // of the same run, such as info by FileInfoOpen before KeyValueRead uses it.
        const std::vector<std::function<int32_t()>> steps = {
            [&] { return service.Connect(device); },
            [&] { return service.ValidatePairing(device); },
            [&] { return service.StartSession(device); },
            [&] { return service.StartService(device); },
            [&] { return service.OpenConnection(device, connection); },
            [&] { return service.FileInfoOpen(connection, kTrack, info); },
            [&] { return service.KeyValueRead(info, key, value); },
            [&] { return service.KeyValueClose(info); },
            [&] { return service.FileOpen(connection, kTrack, file); },
            [&] { return service.FileRead(file, buffer.data(), 1000, delivered); },
            [&] { return service.FileClose(file); },
        };
        for (const auto& step : steps) {
            statuses.push_back(step());
            if (statuses.back() != 0)
                break;
        }
        // The step's enumerator serves as its position, so PhoneStep must number the steps from 0
        // in the order of the list above. FileRead is 9: nine zeros and then -111 are expected,
        // ten statuses in all.
        std::vector<int32_t> expected(size_t(c.step) + 1, 0);
        expected.back() = c.status;
        EXPECT_EQ(statuses, expected) << "failing step " << int(c.step);
        if (c.step == PhoneStep::FileRead) {
            // A failed read must not claim bytes, or a caller would take old buffer content for
            // file data.
            EXPECT_EQ(delivered, 0u);
        }
    }
}

TEST_F(PhoneFileServiceTest, StaleAndZeroIdsAreRefused) {
    const uint32_t device = service_->AddDevice("phone-a");
    uint32_t connection = 0;
    ASSERT_EQ(Reach(device, connection), 0);
    uint32_t info = 0, file = 0, delivered = 0;
    ASSERT_EQ(service_->FileInfoOpen(connection, kTrack, info), 0);
    ASSERT_EQ(service_->FileOpen(connection, kTrack, file), 0);
    uint8_t byte = 0;
    std::string key, value;

    // Closing the connection retires its open list and file with it.
    EXPECT_EQ(service_->CloseConnection(connection), 0);
    // The fake's own counts prove that the handles were really closed in the backend and not just
    // forgotten by the service.
    EXPECT_EQ(fake_->OpenFiles(), 0);
    EXPECT_EQ(fake_->OpenInfos(), 0);
    EXPECT_EQ(fake_->OpenConnections(), 0);
    for (uint32_t stale : {0u, connection}) {
        // Starts at 1 to show that a refused open clears the id it was given.
        uint32_t out = 1;
        EXPECT_EQ(service_->FileOpen(stale, kTrack, out), kPhoneErrInvalidHandle);
        EXPECT_EQ(out, 0u);
        EXPECT_EQ(service_->FileInfoOpen(stale, kTrack, out), kPhoneErrInvalidHandle);
        EXPECT_EQ(service_->CloseConnection(stale), kPhoneErrInvalidHandle);
    }
    // File and list ids go through both kinds of call, so an id used for the wrong kind is refused
    // as well.
    for (uint32_t stale : {0u, file, info}) {
        EXPECT_EQ(service_->FileRead(stale, &byte, 1, delivered), kPhoneErrInvalidHandle);
        EXPECT_EQ(service_->FileClose(stale), kPhoneErrInvalidHandle);
        EXPECT_EQ(service_->KeyValueRead(stale, key, value), kPhoneErrInvalidHandle);
        EXPECT_EQ(service_->KeyValueClose(stale), kPhoneErrInvalidHandle);
    }

    // A new connection never gets an old id back.
    ASSERT_EQ(service_->StartService(device), 0);
    uint32_t again = 0;
    ASSERT_EQ(service_->OpenConnection(device, again), 0);
    EXPECT_NE(again, connection);
    // The old file id stays refused even while the same device has a new open connection.
    EXPECT_EQ(service_->FileRead(file, &byte, 1, delivered), kPhoneErrInvalidHandle);

    // Removing the device closes its connection and link and retires its id.
    EXPECT_EQ(service_->RemoveDevice(device), 0);
    EXPECT_EQ(fake_->OpenConnections(), 0);
    EXPECT_EQ(fake_->OpenLinks(), 0);
    for (uint32_t stale : {0u, device}) {
        EXPECT_EQ(service_->Connect(stale), kPhoneErrInvalidHandle);
        EXPECT_EQ(service_->StartSession(stale), kPhoneErrInvalidHandle);
        EXPECT_EQ(service_->Disconnect(stale), kPhoneErrInvalidHandle);
        EXPECT_EQ(service_->RemoveDevice(stale), kPhoneErrInvalidHandle);
    }
    // The second connection was closed along with the device, without a CloseConnection of its
    // own.
    EXPECT_EQ(service_->FileOpen(again, kTrack, file), kPhoneErrInvalidHandle);
}

// Checks the order the service demands of the steps, how a device name selects a phone, and that
// an open connection does not depend on the link.
TEST_F(PhoneFileServiceTest, StepsNeedTheirPrerequisitesAndFindTheRightPhone) {
    const uint32_t device = service_->AddDevice("phone-a");
    uint32_t connection = 0;
    EXPECT_EQ(service_->ValidatePairing(device), kPhoneErrState) << "not connected yet";
    EXPECT_EQ(service_->OpenConnection(device, connection), kPhoneErrState);
    ASSERT_EQ(service_->Connect(device), 0);
    EXPECT_EQ(service_->Connect(device), 0) << "connecting twice is harmless";
    // The second Connect is answered from the service's own state: the backend was asked once.
    EXPECT_EQ(fake_->Calls(PhoneStep::Connect), 1);
    EXPECT_NE(service_->StartService(device), 0) << "no session";
    EXPECT_NE(service_->OpenConnection(device, connection), 0) << "no service started";
    EXPECT_EQ(connection, 0u);

    EXPECT_EQ(service_->Connect(service_->AddDevice("phone-z")), kPhoneErrNoDevice);
    EXPECT_EQ(service_->Connect(service_->AddDevice("phone-b")), 0);
    EXPECT_EQ(service_->Connect(service_->AddDevice("")), 0);
    // One link each for phone-a, phone-b and the device with the empty name; the unknown phone-z
    // added none. Three links over two attached phones mean that a phone can carry more than one.
    EXPECT_EQ(fake_->OpenLinks(), 3);

    // A connection outlives the device link it was opened through.
    ASSERT_EQ(service_->StartSession(device), 0);
    ASSERT_EQ(service_->StartService(device), 0);
    ASSERT_EQ(service_->OpenConnection(device, connection), 0);
    EXPECT_EQ(service_->Disconnect(device), 0);
    uint32_t info = 0;
    EXPECT_EQ(service_->FileInfoOpen(connection, kTrack, info), 0);
    // An unknown path and an empty one have different statuses: the first is not found, the second
    // is a bad argument.
    EXPECT_EQ(service_->FileInfoOpen(connection, "/no/such/file", info), kPhoneErrNotFound);
    EXPECT_EQ(service_->FileInfoOpen(connection, "", info), kPhoneErrBadArgument);
}

// Two threads read different files over one connection. The service must let one backend call at a
// time through on it, and each thread must still get its own file whole.
TEST_F(PhoneFileServiceTest, TwoLoadsOverOneConnectionTakeTurns) {
    const uint32_t connection = Connected();
    const std::string other = "/iTunes_Control/Music/F12/ZXCV.mp3";
    fake_->SetFile(other, Bytes(700000, 9));
    fake_->LimitReads(65536);
    // The delay stretches each read so that the two threads are likely to meet. With at most 65536
    // bytes a read, the track takes 39 delivering reads and the other file 11.
    fake_->SetReadDelay(std::chrono::microseconds(300));
    std::vector<uint8_t> first, second;
    std::thread deckA([&] { ReadAll(connection, kTrack, first, 65536); });
    std::thread deckB([&] { ReadAll(connection, other, second, 65536); });
    deckA.join();
    deckB.join();
    EXPECT_EQ(first, Bytes(2500000));
    EXPECT_EQ(second, Bytes(700000, 9));
    // The fake's highest count of calls running at once on one connection; 2 would mean that the
    // service let the threads overlap.
    EXPECT_EQ(fake_->MaxConcurrentCallsPerConnection(), 1);
}

TEST_F(PhoneFileServiceTest, AFileRewrittenWhileReadShowsInWhatArrives) {
    const uint32_t connection = Connected();
    // The new content takes over after one read, while the file is still open. The second read
    // goes on at offset 1048576 and finds 1500000 - 1048576 = 451424 bytes left. No status tells
    // of the change; the shorter total does.
    fake_->ChangeAfterReads(kTrack, 1, Bytes(1500000));
    std::vector<uint8_t> copy;
    // The first read sees the old file; the next reads find the shorter one ending early.
    EXPECT_EQ(ReadAll(connection, kTrack, copy), (std::vector<uint32_t>{1048576, 451424}));
}

// Shared() gives one instance that outlives this test, so the backend installed last stays in it.
TEST(PhoneFileServiceShared, ServesFromAnInstalledBackend) {
    PhoneFileService& shared = PhoneFileService::Shared();
    auto fake = std::make_unique<FakePhoneBackend>();
    fake->AttachPhone("phone-a");
    // Refers to the fake that the service owns after the move, and is used just until the next
    // UseBackend replaces that fake.
    FakePhoneBackend& phone = *fake;
    shared.UseBackend(std::move(fake));
    const uint32_t device = shared.AddDevice("");
    ASSERT_EQ(shared.Connect(device), 0);
    EXPECT_EQ(phone.OpenLinks(), 1);
    shared.UseBackend(std::make_unique<FakePhoneBackend>());
    EXPECT_EQ(shared.Connect(device), kPhoneErrInvalidHandle) << "ids do not survive a change of backend";
}

TEST_F(PhoneFileServiceTest, APhonesValuesAndProductIdAndItsComingsAndGoings) {
    fake_->SetProductId("phone-a", 0x1292);
    fake_->SetDeviceValue("phone-a", "DeviceName", "Anna's iPhone");
    const uint32_t device = service_->AddDevice("phone-a");
    std::string value = "stale";
    EXPECT_EQ(service_->CopyValue(device, "DeviceName", value), kPhoneErrState) << "not connected";
    // A failed CopyValue clears the old text, so a caller cannot take it for the phone's answer.
    EXPECT_EQ(value, "");
    uint32_t productId = 0;
    EXPECT_EQ(service_->ProductId(device, productId), 0) << "the product ID needs no connection";
    EXPECT_EQ(productId, 0x1292u);
    ASSERT_EQ(service_->Connect(device), 0);
    // The fake answers UniqueDeviceID with the name the phone was attached under, though the test
    // never set it. A key without a value gives kPhoneErrNotFound and an empty text.
    const struct {
        const char* key;
        int32_t status;
        const char* value;
    } values[] = {{"DeviceName", 0, "Anna's iPhone"},
                  {"UniqueDeviceID", 0, "phone-a"},
                  {"DeviceClass", kPhoneErrNotFound, ""}};
    for (const auto& v : values) {
        EXPECT_EQ(service_->CopyValue(device, v.key, value), v.status) << v.key;
        EXPECT_EQ(value, v.value) << v.key;
    }
    EXPECT_EQ(service_->ProductId(service_->AddDevice("phone-z"), productId), kPhoneErrNoDevice);

    // Phones attached now arrive first, on another thread; then every change, until the end.
    std::vector<std::pair<std::string, PhoneNotice>> notices;
    // Kept to show that notices come on a thread other than the one that subscribed, also for
    // phones that were attached before.
    const std::thread::id subscriber = std::this_thread::get_id();
    EXPECT_EQ(service_->SubscribeToPhones([&](const std::string& udid, PhoneNotice notice) {
        EXPECT_NE(std::this_thread::get_id(), subscriber);
        notices.emplace_back(udid, notice);
    }),
              0);
    fake_->DetachPhone("phone-a");
    fake_->AttachPhone("phone-c");
    // The notices vector has no lock. Reading it below is sound because no notice may come once
    // this call has returned; phone-d, attached afterwards, must not appear.
    service_->UnsubscribeFromPhones();
    fake_->AttachPhone("phone-d");
    using N = PhoneNotice;
    // The two phones from the fixture come first, in the order they were attached, then the
    // removal and the arrival in the order they happened.
    EXPECT_EQ(notices, (std::vector<std::pair<std::string, PhoneNotice>>{{"phone-a", N::Arrived},
                                                                         {"phone-b", N::Arrived},
                                                                         {"phone-a", N::Removed},
                                                                         {"phone-c", N::Arrived}}));
}
