/*
 * Runs the HID utility calls against fake devices and compares the records they return and the
 * report bytes they send with worked values. The HIDUtilities tests name devices by handle and
 * find elements by cookie, then ask the fakes dj_ and keyboard_ what reached them. The fakes keep
 * their reports for the whole test and reading does not clear them, so expected counts depend on
 * the steps before. The last two tests use no device: they check the usage and type names and the
 * byte layout of an event record.
 */
#include "HidFakeFixture.h"

#include "hid/HidStatus.h"

#include <cstring>

using namespace platform::hid;

namespace {

using HIDUtilities = hidtest::FakeHidList;

// Builds a report of the ID byte and a zeroed payload, then sets single bytes at offsets counted
// after the ID. Report(2, 32, {{0, 9}, {2, 100}}) is 33 bytes long and starts 2, 9, 0, 100.
std::vector<uint8_t> Report(uint8_t id, size_t payload, std::vector<std::pair<size_t, uint8_t>> bytes) {
    std::vector<uint8_t> report(payload + 1, 0);
    report[0] = id;
    for (auto [at, value] : bytes)
        report[1 + at] = value;
    return report;
}

HidEventRecord Value(int32_t value) {
    HidEventRecord record;
    record.value = value;
    return record;
}

TEST_F(HIDUtilities, ListsDevicesWithTheirRecordsAndRefusesBadDescriptors) {
    EXPECT_TRUE(HIDHaveDeviceList());
    EXPECT_EQ(HIDCountDevices(), 2u) << "the device with a broken descriptor is left out";
    // The keyboard is the last device in the list, and 0 marks the end.
    EXPECT_EQ(HIDGetNextDevice(keyboardDevice_), 0);
    HidDeviceRecord record;
    ASSERT_EQ(HIDGetDeviceRecord(djDevice_, record), kHidSuccess);
    EXPECT_EQ(record.transport, "USB");
    EXPECT_EQ(record.vendorID, hidtest::kDJVendor);
    EXPECT_EQ(record.productID, hidtest::kDJProduct);
    EXPECT_EQ(record.version, 0x0102);
    EXPECT_EQ(record.manufacturer, "Quendal Test");
    EXPECT_EQ(record.product, "DJ Test Controller");
    EXPECT_EQ(record.serial, "QT-0001");
    EXPECT_EQ(record.locationID, 0x01240000);
    EXPECT_EQ(record.usagePage, 0xFF00);
    EXPECT_EQ(record.usage, 1);
    // The same 55 that the element walk counts: 20 inputs, 33 outputs, 1 feature and 1 collection.
    EXPECT_EQ(record.totalElements, 55);

    ASSERT_EQ(HIDSetDeviceField(djDevice_, HidDeviceField::Usage, 77), kHidSuccess);
    ASSERT_EQ(HIDGetDeviceRecord(djDevice_, record), kHidSuccess);
    EXPECT_EQ(record.usage, 77) << "the library's own record changes";

    // Only devices of a usage page and usage.
    ASSERT_EQ(HIDBuildDeviceList(1, 6), 1);
    // Building with a page and usage replaces the old list, so handles taken from it stop working
    // even for a device that is still attached.
    ASSERT_EQ(HIDCountDevices(), 1u);
    ASSERT_EQ(HIDGetDeviceRecord(HIDGetFirstDevice(), record), kHidSuccess);
    EXPECT_EQ(record.product, "Keyboard");
    EXPECT_EQ(HIDGetDeviceRecord(djDevice_, record), kHidErrInvalidHandle) << "a handle of the released list";

    HIDReleaseDeviceList();
    EXPECT_FALSE(HIDHaveDeviceList());
    EXPECT_EQ(HIDCountDevices(), 0u);
    EXPECT_EQ(HIDGetFirstDevice(), 0);
    // When enumeration fails, the build answers 0 and leaves no list behind, not an empty one.
    backend_->SetEnumerateStatus(kHidErrIO);
    EXPECT_EQ(HIDBuildDeviceList(0, 0), 0);
    EXPECT_FALSE(HIDHaveDeviceList());
}

TEST_F(HIDUtilities, ElementWalksFollowTheMask) {
    // Masks combine by adding up what they select: 20 inputs and 1 feature make 21. A mask of 0,
    // or a bit that stands for no kind of element, selects nothing.
    const struct {
        uint32_t mask;
        int count;
    } cases[] = {{kElementMaskAll, 55},
                 {kElementMaskInput, 20},
                 {kElementMaskOutput, 33},
                 {kElementMaskFeature, 1},
                 {kElementMaskCollection, 1},
                 {kElementMaskInput | kElementMaskFeature, 21},
                 {0, 0},
                 {1, 0}};
    for (const auto& c : cases) {
        int count = 0;
        // Starts below the first cookie. Each element must then have a larger one than the last,
        // which also rules out visiting an element twice.
        int32_t lastCookie = 0;
        for (int32_t e = HIDGetFirstDeviceElement(djDevice_, c.mask); e != 0;
             e = HIDGetNextDeviceElement(e, c.mask)) {
            HidElementRecord record;
            ASSERT_EQ(HIDGetElementRecord(e, record), kHidSuccess);
            EXPECT_GT(record.cookie, lastCookie) << "descriptor order";
            lastCookie = record.cookie;
            ++count;
        }
        EXPECT_EQ(count, c.count) << "mask " << c.mask;
    }
    // A handle of 0 ends the walk quietly, while asking for its record is an error.
    EXPECT_EQ(HIDGetFirstDeviceElement(0, kElementMaskAll), 0);
    EXPECT_EQ(HIDGetNextDeviceElement(0, kElementMaskAll), 0);
    HidElementRecord record;
    EXPECT_EQ(HIDGetElementRecord(0, record), kHidErrInvalidHandle);
    EXPECT_EQ(HIDGetElementRecord(djDevice_, record), kHidErrInvalidHandle)
        << "a device handle is no element";
}

TEST_F(HIDUtilities, SetValuesBuildTheirReportsByteForByte) {
    const int32_t led1 = ElementByCookie(djDevice_, 22), led2 = ElementByCookie(djDevice_, 23);
    const int32_t display = ElementByCookie(djDevice_, 54), button = ElementByCookie(djDevice_, 2);
    ASSERT_EQ(HIDSetElementValue(djDevice_, led1, Value(0x7F)), kHidSuccess);
    ASSERT_EQ(HIDSetElementValue(djDevice_, led2, Value(0x01)), kHidSuccess);
    const uint8_t text[] = {'A', 'B', 'C'};
    HidEventRecord longValue;
    // For a long value the bytes come from the separate argument, and this size says how many of
    // them to use.
    longValue.longValueSize = 3;
    ASSERT_EQ(HIDSetElementValue(djDevice_, display, longValue, text), kHidSuccess);
    // A report is sent whole each time: setting the second LED repeats the first one's 0x7F, and
    // three bytes of text go out as a 64-byte payload filled up with zeros.
    const std::vector<std::vector<uint8_t>> expected = {
        Report(2, 32, {{0, 0x7F}}),
        Report(2, 32, {{0, 0x7F}, {1, 0x01}}), // the first LED keeps its last set value
        Report(3, 64, {{0, 'A'}, {1, 'B'}, {2, 'C'}}),
    };
    EXPECT_EQ(dj_->OutputReports(), expected);
    EXPECT_EQ(HIDGetElementValue(djDevice_, led1), 0x7F);

    // Refused: a long value longer than its field or than its source, and an input's value.
    std::vector<uint8_t> tooLong(65, 'x');
    // The source does hold 65 bytes here, so only the 64-byte field can refuse them. The next case
    // is the reverse: 4 bytes would fit the field, but the source has 3.
    longValue.longValueSize = 65;
    EXPECT_EQ(HIDSetElementValue(djDevice_, display, longValue, tooLong), kHidErrBadArgument);
    longValue.longValueSize = 4;
    EXPECT_EQ(HIDSetElementValue(djDevice_, display, longValue, text), kHidErrBadArgument);
    EXPECT_EQ(HIDSetElementValue(djDevice_, button, Value(1)), kHidErrWrongElementKind);
    EXPECT_EQ(HIDSetElementValue(djDevice_, ElementByCookie(keyboardDevice_, 10), Value(1)),
              kHidErrInvalidHandle)
        << "an element of another device";
    // Still the three reports from before: a refused value sends nothing.
    EXPECT_EQ(dj_->OutputReports().size(), 3u);

    // A device without report IDs gets 0 as the ID byte: Caps Lock lit.
    ASSERT_EQ(HIDSetElementValue(keyboardDevice_, ElementByCookie(keyboardDevice_, 11), Value(1)),
              kHidSuccess);
    // Caps Lock is the second bit of the keyboard's single payload byte, hence 0x02.
    EXPECT_EQ(keyboard_->OutputReports(), (std::vector<std::vector<uint8_t>>{{0x00, 0x02}}));
}

TEST_F(HIDUtilities, TransactionsSendHeldValuesTogether) {
    const int32_t led1 = ElementByCookie(djDevice_, 22), led3 = ElementByCookie(djDevice_, 24);
    const int32_t display = ElementByCookie(djDevice_, 54), button = ElementByCookie(djDevice_, 2);
    // Sent at once, outside any transaction. It gives the LED the 5 that later appears as its
    // default, and accounts for the first report in the counts below.
    ASSERT_EQ(HIDSetElementValue(djDevice_, led1, Value(5)), kHidSuccess);
    dj_->OutputReports();
    // An element has to be added before a value can be held for it, and only elements that can be
    // sent may be added: the button is an input.
    EXPECT_EQ(HIDTransactionSetElementValue(djDevice_, led1, Value(9)), kHidErrNotInTransaction);
    EXPECT_EQ(HIDTransactionAddElement(djDevice_, button), kHidErrWrongElementKind);
    for (int32_t e : {led1, led3, display})
        ASSERT_EQ(HIDTransactionAddElement(djDevice_, e), kHidSuccess);
    ASSERT_EQ(HIDTransactionSetElementValue(djDevice_, led1, Value(9)), kHidSuccess);
    ASSERT_EQ(HIDTransactionSetElementValue(djDevice_, led3, Value(100)), kHidSuccess);
    const uint8_t text[] = {'D', 'J'};
    HidEventRecord longValue;
    longValue.longValueSize = 2;
    ASSERT_EQ(HIDTransactionSetElementValue(djDevice_, display, longValue, text), kHidSuccess);

    HidEventRecord record;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(HIDTransactionGetElementValue(djDevice_, led1, record), kHidSuccess);
    EXPECT_EQ(record.value, 9);
    EXPECT_EQ(record.cookie, 22);
    EXPECT_EQ(record.type, kElementTypeOutput);
    ASSERT_EQ(HIDTransactionGetElementDefault(djDevice_, led1, record), kHidSuccess);
    EXPECT_EQ(record.value, 5) << "the value it had when added";
    ASSERT_EQ(HIDTransactionGetElementValue(djDevice_, display, record, &bytes), kHidSuccess);
    // The held value has the full length of the field, not the 2 bytes that were given.
    EXPECT_EQ(record.longValueSize, 64u);
    EXPECT_EQ(bytes[0], 'D');
    EXPECT_EQ(dj_->OutputReports().size(), 1u) << "nothing is sent before the commit";

    ASSERT_EQ(HIDTransactionCommit(djDevice_), kHidSuccess);
    const auto reports = dj_->OutputReports();
    // The first of the three is the report sent before the transaction. The commit adds two: both
    // LEDs share report 2, and the display has report 3 to itself.
    ASSERT_EQ(reports.size(), 3u) << "one report per report ID held";
    EXPECT_EQ(reports[1], Report(2, 32, {{0, 9}, {2, 100}}));
    EXPECT_EQ(reports[2], Report(3, 64, {{0, 'D'}, {1, 'J'}}));
    // A commit uses up the held values but keeps the elements, which is why led3 can still be
    // removed below. Removing it a second time fails.
    EXPECT_EQ(HIDTransactionCommit(djDevice_), kHidSuccess);
    EXPECT_EQ(dj_->OutputReports().size(), 3u) << "a commit with nothing held sends nothing";

    ASSERT_EQ(HIDTransactionRemoveElement(djDevice_, led3), kHidSuccess);
    EXPECT_EQ(HIDTransactionRemoveElement(djDevice_, led3), kHidErrNotInTransaction);
    ASSERT_EQ(HIDTransactionClear(djDevice_), kHidSuccess);
    // Clearing drops the elements too, so led1 is no longer part of the transaction.
    EXPECT_EQ(HIDTransactionGetElementValue(djDevice_, led1, record), kHidErrNotInTransaction);
    for (auto status :
         {HIDTransactionCommit(0), HIDTransactionClear(0), HIDTransactionAddElement(djDevice_, 0)})
        EXPECT_EQ(status, kHidErrInvalidHandle);
}

TEST_F(HIDUtilities, FeatureReportsAndWholeReports) {
    const int32_t mode = ElementByCookie(djDevice_, 55);
    // The stored report includes its ID byte, so the element's value is the 9 after it.
    dj_->SetFeature(4, {0x04, 0x09});
    EXPECT_EQ(HIDGetElementValue(djDevice_, mode), 9);
    ASSERT_EQ(HIDSetElementValue(djDevice_, mode, Value(3)), kHidSuccess);
    EXPECT_EQ(dj_->FeatureReportsSent(), (std::vector<std::vector<uint8_t>>{{0x04, 0x03}}));

    std::vector<uint8_t> sixteen(16);
    for (size_t i = 0; i < sixteen.size(); ++i)
        sixteen[i] = uint8_t(i + 1);
    // Half of report 2's 32-byte payload. A whole report goes out at the length given, without
    // being filled up or merged with the LED values.
    ASSERT_EQ(HIDSetReport(djDevice_, kReportTypeOutput, 2, sixteen), kHidSuccess);
    ASSERT_EQ(HIDSetReport(djDevice_, kReportTypeFeature, 4, std::vector<uint8_t>{7}), kHidSuccess);
    // The keyboard has no report IDs, so the 5 is not sent and the ID byte is 0.
    ASSERT_EQ(HIDSetReport(keyboardDevice_, kReportTypeOutput, 5, std::vector<uint8_t>{1}), kHidSuccess);
    std::vector<uint8_t> expected = {2};
    expected.insert(expected.end(), sixteen.begin(), sixteen.end());
    EXPECT_EQ(dj_->OutputReports().back(), expected) << "exactly the block, after its ID byte";
    EXPECT_EQ(dj_->FeatureReportsSent().back(), (std::vector<uint8_t>{4, 7}));
    EXPECT_EQ(keyboard_->OutputReports().back(), (std::vector<uint8_t>{0, 1})) << "no IDs: the ID byte is 0";

    // Refused in turn: an input report, which cannot be sent; an ID that does not fit in one byte;
    // and a block one byte over the limit.
    EXPECT_EQ(HIDSetReport(djDevice_, kReportTypeInput, 1, sixteen), kHidErrBadArgument);
    EXPECT_EQ(HIDSetReport(djDevice_, kReportTypeOutput, 256, sixteen), kHidErrBadArgument);
    EXPECT_EQ(HIDSetReport(djDevice_, kReportTypeOutput, 2, std::vector<uint8_t>(kMaxReportBytes + 1)),
              kHidErrBadArgument);
    EXPECT_EQ(HIDSetReport(0, kReportTypeOutput, 2, sixteen), kHidErrInvalidHandle);
}

TEST_F(HIDUtilities, ADeviceThatMayNotBeOpenedAnswersPermissionDenied) {
    // Queueing, sending a report and setting a value each need the device open, so each answers
    // the status that opening gave.
    keyboard_->SetOpenStatus(kHidErrPermission);
    EXPECT_EQ(HIDQueueDevice(keyboardDevice_), kHidErrPermission);
    EXPECT_EQ(HIDSetReport(keyboardDevice_, kReportTypeOutput, 0, std::vector<uint8_t>{1}),
              kHidErrPermission);
    EXPECT_EQ(HIDSetElementValue(keyboardDevice_, ElementByCookie(keyboardDevice_, 10), Value(1)),
              kHidErrPermission);
    // The queueing that failed must leave no trace: the device does not count as queued.
    EXPECT_EQ(HIDDequeueDevice(keyboardDevice_), kHidErrNotQueued);
}

TEST(HIDNames, UsageAndTypeNames) {
    // Buttons are named by their number, and a usage without a name falls back to its page and
    // usage as four hex digits each.
    const struct {
        uint32_t page, usage;
        const char* name;
    } usages[] = {{1, 0x30, "X"},
                  {1, 0x39, "Hat Switch"},
                  {9, 12, "Button 12"},
                  {8, 2, "Caps Lock"},
                  {0x0C, 0xCD, "Play/Pause"},
                  {7, 0x04, "Keyboard A"},
                  {7, 0x27, "Keyboard 0"},
                  {0xFF00, 0x21, "Page 0xFF00 Usage 0x0021"}};
    char buffer[kHidNameBufferBytes];
    for (const auto& u : usages) {
        // Filled with a non-zero byte, so that the comparison fails unless the call writes the
        // ending zero itself.
        std::memset(buffer, 'x', sizeof buffer);
        HIDGetUsageName(u.page, u.usage, buffer);
        EXPECT_STREQ(buffer, u.name);
    }
    // A type outside the known ones, here -1, still gets a name instead of leaving the buffer as
    // it was.
    const struct {
        int32_t type;
        const char* name;
    } types[] = {{kElementTypeInputMisc, "Input Misc"},
                 {kElementTypeInputButton, "Input Button"},
                 {kElementTypeInputAxis, "Input Axis"},
                 {kElementTypeOutput, "Output"},
                 {kElementTypeFeature, "Feature"},
                 {kElementTypeCollection, "Collection"},
                 {-1, "Unknown Type"}};
    for (const auto& t : types) {
        HIDGetTypeName(t.type, buffer);
        EXPECT_STREQ(buffer, t.name);
    }
}

TEST(HIDEventRecord, TwentyEightBytesInTheirPlaces) {
    HidEventRecord record;
    record.type = 3;
    record.cookie = 17;
    record.value = -2;
    record.timeStampNs = 0x0102030405060708ull;
    record.longValueSize = 64;
    record.longValueHandle = 0x11223344;
    const HidEventBytes bytes = EncodeHidEventRecord(record);
    // Little-endian, without gaps: type at byte 0, cookie at 4, value at 8, time stamp at 12, long
    // value size at 20 and its handle at 24. The value -2 is FE FF FF FF.
    const HidEventBytes expected = {3, 0, 0, 0, 17, 0, 0,  0, 0xFE, 0xFF, 0xFF, 0xFF, 8,    7,
                                    6, 5, 4, 3, 2,  1, 64, 0, 0,    0,    0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(bytes, expected);
    const HidEventRecord back = DecodeHidEventRecord(bytes);
    EXPECT_EQ(back.value, -2);
    EXPECT_EQ(back.timeStampNs, record.timeStampNs);
    EXPECT_EQ(back.longValueHandle, record.longValueHandle);
    // Ten bytes end in the middle of the value, after FE FF. The field then reads 0 as a whole,
    // not 0xFFFE from the part that is there.
    EXPECT_EQ(DecodeHidEventRecord(std::span(bytes).first(10)).value, 0)
        << "a short block reads 0 past its end";
}

} // namespace
