/*
 * Checks how a phone file's size is found: a lookup opens the file's key-value list, reads pairs,
 * parses st_size as a decimal number and closes the list again. The tests script the fake phone's
 * answers and failures, then compare the lookup's result with the calls the fake counted. A size
 * that cannot be used gives 0 bytes and no error, while a failing open or read gives that step's
 * status.
 */
#include "phone/FakePhoneBackend.h"
#include "phone/PhoneFileSize.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;

TEST(PhoneFileSize, ParsesWholeDecimalNumbersToSixtyFourBits) {
    struct Case {
        const char* text;
        bool ok;
        uint64_t bytes;
    };
    // The whole text must be digits, so signs, spaces and trailing letters are refused. The
    // largest accepted value is 2 to the power 64 minus 1; one more is refused instead of wrapping
    // to 0.
    const Case cases[] = {
        {"2500000", true, 2500000},
        {"0", true, 0},
        {"5000000000", true, 5000000000ull}, // beyond 32 bits: kept whole, not wrapped
        {"18446744073709551615", true, 18446744073709551615ull},
        {"18446744073709551616", false, 0},
        {"", false, 0},
        {"12abc", false, 0},
        {"-5", false, 0},
        {"+5", false, 0},
        {" 5", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at 99 to show that a refused text sets the result to 0 and does not leave it
        // untouched.
        uint64_t bytes = 99;
        EXPECT_EQ(PhoneFileSize::Parse(c.text, bytes), c.ok) << c.text;
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
}

namespace {

const std::string kDatabase = "/iTunes_Control/iTunes/iTunesDB";

// A fake phone with one file of 4321 bytes and an open connection to it. The service owns the
// fake; the raw pointer is for scripting it.
struct Phone {
    FakePhoneBackend* fake;
    std::unique_ptr<PhoneFileService> service;
    uint32_t connection = 0;

    Phone() {
        auto backend = std::make_unique<FakePhoneBackend>();
        fake = backend.get();
        fake->AttachPhone("phone-a");
        fake->SetFile(kDatabase, std::vector<uint8_t>(4321, 7));
        service = std::make_unique<PhoneFileService>(std::move(backend));
        // The statuses are not checked here. If a step failed, connection would stay 0 and the
        // lookups in the tests would report it.
        const uint32_t device = service->AddDevice("");
        service->Connect(device);
        service->StartSession(device);
        service->StartService(device);
        service->OpenConnection(device, connection);
    }
};

} // namespace

TEST(PhoneFileSize, LooksUpTheSizeAndAlwaysClosesTheList) {
    struct Case {
        const char* name;
        // Two levels tell three cases apart: outer unset keeps the real size, outer set with an
        // empty inner value leaves the st_size pair out, and an inner text is reported as it
        // stands.
        std::optional<std::optional<std::string>> reported; // unset: the real size
        uint64_t bytes;
    };
    // 6442450944 is one and a half times 2 to the power 32; kept in 32 bits it would come out as
    // 2147483648.
    const Case cases[] = {
        {"real size", std::nullopt, 4321},
        {"no st_size pair", std::optional<std::string>(), 0},
        {"st_size 0", std::optional<std::string>("0"), 0},
        {"st_size not a number", std::optional<std::string>("lots"), 0},
        {"st_size beyond 32 bits", std::optional<std::string>("6442450944"), 6442450944ull},
    };
    for (const Case& c : cases) {
        Phone phone;
        if (c.reported)
            phone.fake->SetReportedSize(kDatabase, *c.reported);
        const PhoneFileSize::Lookup lookup =
            PhoneFileSize::LookUp(*phone.service, phone.connection, kDatabase);
        EXPECT_EQ(lookup.status, 0) << c.name;
        EXPECT_EQ(lookup.bytes, c.bytes) << c.name;
        EXPECT_EQ(lookup.closeStatus, 0) << c.name;
        // Exactly one close, so the list is neither left open nor closed twice, whatever st_size
        // held.
        EXPECT_EQ(phone.fake->Calls(PhoneStep::KeyValueClose), 1) << c.name;
        EXPECT_EQ(phone.fake->OpenInfos(), 0) << c.name;
    }
}

TEST(PhoneFileSize, ReportsTheStepThatFailed) {
    struct Case {
        PhoneStep step;
        int32_t status, expectedStatus, expectedClose;
        PhoneStep expectedStep;
        int expectedCloses;
    };
    // When the open fails there is no list, so no close is expected. A failed read still closes
    // once. A failed close leaves the lookup itself successful and shows in closeStatus alone.
    const Case cases[] = {
        {PhoneStep::FileInfoOpen, -6, -6, 0, PhoneStep::FileInfoOpen, 0},
        {PhoneStep::KeyValueRead, -7, -7, 0, PhoneStep::KeyValueRead, 1},
        {PhoneStep::KeyValueClose, -8, 0, -8, PhoneStep::FileInfoOpen, 1},
    };
    for (const Case& c : cases) {
        Phone phone;
        phone.fake->FailStep(c.step, c.status);
        const PhoneFileSize::Lookup lookup =
            PhoneFileSize::LookUp(*phone.service, phone.connection, kDatabase);
        EXPECT_EQ(lookup.status, c.expectedStatus);
        // failedStep is compared just for a failed lookup, so the step given in the KeyValueClose
        // case is not used.
        if (lookup.status != 0) {
            EXPECT_EQ(lookup.failedStep, c.expectedStep);
        }
        EXPECT_EQ(lookup.closeStatus, c.expectedClose);
        EXPECT_EQ(phone.fake->Calls(PhoneStep::KeyValueClose), c.expectedCloses);
        EXPECT_EQ(phone.fake->OpenInfos(), 0) << "the list is closed also after a failed read";
    }
    Phone phone;
    const PhoneFileSize::Lookup missing = PhoneFileSize::LookUp(*phone.service, phone.connection, "/nothing");
    EXPECT_EQ(missing.status, kPhoneErrNotFound);
}

TEST(PhoneFileSize, SeesAFileThatChangedBetweenTwoLookups) {
    Phone phone;
    // The change is tied to the first FileRead. Looking up the size does not count as one, so the
    // first lookup still sees 4321 bytes and the one after the read sees 5000.
    phone.fake->ChangeAfterReads(kDatabase, 1, std::vector<uint8_t>(5000, 1));
    EXPECT_EQ(PhoneFileSize::LookUp(*phone.service, phone.connection, kDatabase).bytes, 4321u);
    uint32_t file = 0, delivered = 0;
    std::vector<uint8_t> buffer(4321);
    ASSERT_EQ(phone.service->FileOpen(phone.connection, kDatabase, file), 0);
    ASSERT_EQ(phone.service->FileRead(file, buffer.data(), 4321, delivered), 0);
    EXPECT_EQ(delivered, 4321u);
    EXPECT_EQ(PhoneFileSize::LookUp(*phone.service, phone.connection, kDatabase).bytes, 5000u);
}
