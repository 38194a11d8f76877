/*
 * Checks the object layer over HID events, elements, devices and the manager against a fake device
 * list, looking at the reports that reach the fake controller. Invalid objects are expected to
 * answer fixed values and send nothing, while valid ones write through to the library's records
 * and the device. The getter tables let one loop put the same question to many methods. The
 * manager test follows the list from building to release, and the element test follows one LED and
 * one display through direct writes and a transaction.
 */
#include "controllers/hid/HIDManager.h"
#include "core/Exceptions.h"
#include "hid/HidStatus.h"
#include "platform/hid/HidFakeFixture.h"

#include <gtest/gtest.h>

using namespace platform::hid;

namespace {

using IntegerGetter = int32_t (HIDElement::*)() const;
// Member pointers to the integer getters that must answer -1 on an invalid element. A getter added
// to this table is covered by the loop below without further code.
const IntegerGetter kElementIntegers[] = {
    &HIDElement::Type,
    &HIDElement::HIDUsage,
    &HIDElement::HIDUsagePage,
    &HIDElement::MinValuePossible,
    &HIDElement::MaxValuePossible,
    &HIDElement::ScaledMinValuePossible,
    &HIDElement::ScaledMaxValuePossible,
    &HIDElement::SizeOfDataInBits,
    &HIDElement::ReportsAreRelativeToLastReport,
    &HIDElement::ElementWrapsAround,
    &HIDElement::ValuesAreNonLinearToElementMovement,
    &HIDElement::ElementHasANullState,
    &HIDElement::ElementHasAPreferredState,
    &HIDElement::UnitsValueIsReportedIn,
    &HIDElement::ExponentForUnits,
    &HIDElement::Cookie,
    &HIDElement::Value,
};

using DeviceInteger = int32_t (HIDDevice::*)() const;
// Used twice on one device: the getters must answer -1 while it is invalid, and 0 once it has a
// blank record, apart from the field that was set.
const DeviceInteger kDeviceIntegers[] = {
    &HIDDevice::VendorID,
    &HIDDevice::ProductID,
    &HIDDevice::Version,
    &HIDDevice::LocationID,
    &HIDDevice::HIDUsagePage,
    &HIDDevice::HIDUsage,
    &HIDDevice::TotalNumberOfElements,
    &HIDDevice::NumberOfFeatureElements,
    &HIDDevice::NumberOfInputElements,
    &HIDDevice::NumberOfOutputElements,
    &HIDDevice::NumberOfCollectionElements,
    &HIDDevice::NumberOfAxis,
    &HIDDevice::NumberOfButtons,
    &HIDDevice::NumberOfHatSwitches,
    &HIDDevice::NumberOfSliders,
    &HIDDevice::NumberOfDials,
    &HIDDevice::NumberOfWheels,
};
using DeviceText = QString (HIDDevice::*)() const;
// All of these answer an empty string on an invalid device. UsageAsString is left out of the later
// check on a blank record.
const DeviceText kDeviceTexts[] = {&HIDDevice::Transport, &HIDDevice::Manufacturer, &HIDDevice::Product,
                                   &HIDDevice::Serial, &HIDDevice::UsageAsString};

// A null block becomes an empty vector, so a comparison with the expected bytes fails cleanly
// instead of dereferencing null.
std::vector<uint8_t> Bytes(const HIDBlock& block) {
    return block ? *block : std::vector<uint8_t>();
}

TEST(HIDEventObject, RecordsMadeFromValuesAndFromBlocks) {
    HIDEvent event(3, 17, 100);
    // The record is 28 bytes long, with the element type at 0, the cookie at 4 and the value at 8.
    // The test values are below 256, so each one fills just the first byte of its field and the
    // rest stay 0.
    std::vector<uint8_t> expected(28, 0);
    expected[0] = 3;
    expected[4] = 17;
    expected[8] = 100;
    EXPECT_EQ(Bytes(event.Data()), expected);
    EXPECT_EQ(event.ElementType(), 3);
    EXPECT_EQ(event.Cookie(), 17);
    EXPECT_EQ(event.Value(), 100);
    EXPECT_EQ(event.LongValueSize(), 0);
    EXPECT_EQ(event.LongValuePtr(), 0);
    EXPECT_EQ(event.LongValue(), nullptr);
    EXPECT_EQ(event.AbsoluteTime(), 0u);

    // Setting the size also makes the buffer for the long value: LongValue() was null before this
    // call and has 4 bytes after it.
    event.SetLongValueSize(4);
    expected[20] = 4;
    EXPECT_EQ(Bytes(event.Data()), expected)
        << "the size at 20; no controller holds the buffer: handle 0 at 24";
    ASSERT_NE(event.LongValue(), nullptr);
    EXPECT_EQ(event.LongValue()->size(), 4u);
    // Equal addresses show that LongValueBytes gives a view of the same buffer and not a copy.
    EXPECT_EQ(event.LongValueBytes().data(), event.LongValue()->data());

    auto block = std::make_shared<std::vector<uint8_t>>(28, 0);
    HIDEvent shared(block);
    (*shared.Data())[8] = 9;
    EXPECT_EQ((*block)[8], 9) << "an event made from a block shares it";
    EXPECT_EQ(shared.Value(), 9);

    // With 10 bytes, the value field at 8 to 11 is cut in half. It reads as 0 and not as the two
    // 0xFF bytes that are there.
    HIDEvent shortBlock(std::make_shared<std::vector<uint8_t>>(10, 0xFF));
    EXPECT_EQ(shortBlock.Value(), 0) << "fields past a short block's end read 0";
    shortBlock.SetLongValueSize(2);
    EXPECT_EQ(shortBlock.Data()->size(), 10u) << "and nothing is written past it";
}

TEST(HIDEventObject, InvalidEventsAnswerFixedValues) {
    // An event made with no arguments and one made from a null block must behave alike.
    for (const HIDEvent& event : {HIDEvent(), HIDEvent(HIDBlock())}) {
        EXPECT_FALSE(event.Initialised());
        EXPECT_EQ(event.ElementType(), -1);
        EXPECT_EQ(event.Cookie(), -1);
        EXPECT_EQ(event.Value(), -1);
        EXPECT_EQ(event.LongValueSize(), -1);
        EXPECT_EQ(event.LongValue(), nullptr);
        EXPECT_EQ(event.LongValuePtr(), 0);
        // The time is unsigned, so its counterpart of -1 is the largest 64-bit number.
        EXPECT_EQ(event.AbsoluteTime(), UINT64_MAX);
    }
    HIDEvent event;
    // Getters answer on an invalid event, but this setter throws, because there is no record to
    // write to.
    EXPECT_THROW(event.SetLongValueSize(4), NilObjectException);
}

class HIDObjects : public hidtest::FakeHidList {};

TEST_F(HIDObjects, InvalidElementsAndDevicesAnswerFixedValuesAndSendNothing) {
    // Element pointer 0 makes the object invalid even though the device given with it is real, and
    // DevicePtr then answers 0 too.
    HIDElement element(0, djDevice_);
    EXPECT_EQ(element.DevicePtr(), 0);
    for (auto getter : kElementIntegers)
        EXPECT_EQ((element.*getter)(), -1);
    EXPECT_EQ(element.Name(), QString());
    EXPECT_EQ(element.TypeAsString(), QString());
    EXPECT_EQ(element.UsageAsString(), QString());
    element.SetValue(1);
    const HIDEvent event(kElementTypeOutput, 22, 1);
    const uint8_t bytes[4] = {};
    // Validity is tested before the arguments, so a null event also gives -1 here. On a valid
    // element the same null throws, as the last test shows.
    for (int32_t status : {element.SetValueFromHIDEvent(&event), element.SetValueFromHIDEvent(nullptr),
                           element.TransactionSetValueFromHIDEvent(&event), element.SetLongValue(4, bytes),
                           element.TransactionSetLongValue(4, bytes), element.TransactionAddThisElement(),
                           element.TransactionRemoveThisElement(), element.TransactionSetValue(1),
                           element.TransactionCommit(), element.TransactionClear()})
        EXPECT_EQ(status, -1);
    EXPECT_FALSE(element.TransactionGetValue().Initialised());
    EXPECT_FALSE(element.TransactionGetDefaultValue().Initialised());

    HIDDevice device(0);
    for (auto getter : kDeviceIntegers)
        EXPECT_EQ((device.*getter)(), -1);
    for (auto getter : kDeviceTexts)
        EXPECT_EQ((device.*getter)(), QString());
    EXPECT_FALSE(device.GetFirstElement(kElementMaskAll).Initialised());
    EXPECT_EQ(device.SetQueueCallback(nullptr), -1);
    EXPECT_EQ(device.QueueDevice(), -1);
    EXPECT_EQ(device.DeQueueDevice(), -1);
    EXPECT_EQ(device.SetReport(kReportTypeOutput, 2, nullptr), -1) << "the block is not looked at";
    // The fake controller has received no report, so the calls above stopped before reaching the
    // device.
    EXPECT_TRUE(dj_->OutputReports().empty());

    // A setter gives an invalid device a blank record of its own.
    device.SetVendorID(4660);
    EXPECT_TRUE(device.Initialised());
    EXPECT_EQ(device.VendorID(), 4660);
    for (auto getter : kDeviceIntegers) {
        if (getter != &HIDDevice::VendorID) {
            EXPECT_EQ((device.*getter)(), 0);
        }
    }
    for (auto getter : kDeviceTexts) {
        // UsageAsString is skipped because its text can be made from the page and usage numbers,
        // as with "Page 0xFF00 Usage 0x0001" in the next test, so it need not be empty here.
        if (getter != &HIDDevice::UsageAsString) {
            EXPECT_EQ((device.*getter)(), QString());
        }
    }
}

TEST_F(HIDObjects, TheManagerWalksTheListAndReleasesItLast) {
    {
        // The manager lives in its own block so that its destructor runs before the device list is
        // checked below.
        HIDManager manager;
        EXPECT_NE(manager.BuildDeviceList(), 0);
        const int32_t all = manager.NumberOfDevices();
        // The second build must not add to the first: the count stays at 2.
        EXPECT_NE(manager.BuildDeviceList(0, 0), 0);
        EXPECT_EQ(manager.NumberOfDevices(), all) << "no arguments means page 0, usage 0";
        EXPECT_EQ(all, 2);
        HIDDevice first = manager.GetFirstDevice();
        EXPECT_EQ(first.VendorID(), hidtest::kDJVendor);
        EXPECT_EQ(first.Product(), QStringLiteral("DJ Test Controller"));
        EXPECT_EQ(first.UsageAsString(), QStringLiteral("Page 0xFF00 Usage 0x0001"));
        HIDDevice second = manager.GetNextDevice(&first);
        EXPECT_EQ(second.Product(), QStringLiteral("Keyboard"));
        EXPECT_EQ(second.UsageAsString(), QStringLiteral("Keyboard"));
        EXPECT_FALSE(manager.GetNextDevice(&second).Initialised()) << "after the last";
        HIDDevice invalid(0);
        EXPECT_FALSE(manager.GetNextDevice(&invalid).Initialised());
        EXPECT_THROW(manager.GetNextDevice(nullptr), NilObjectException);

        second.SetHIDUsage(99);
        HidDeviceRecord record;
        // The record is fetched again through the device's pointer, so a setter that changed just
        // a copy held by the object would be caught.
        ASSERT_EQ(HIDGetDeviceRecord(second.Data(), record), kHidSuccess);
        EXPECT_EQ(record.usage, 99) << "the setter writes the library's own record";

        int count = 0;
        // The walk ends when an uninitialised element comes back. Passing the address of `e` while
        // assigning to it works because the next element is found before `e` is overwritten.
        for (HIDElement e = first.GetFirstElement(kElementMaskAll); e.Initialised();
             e = first.GetNextElement(&e, kElementMaskAll))
            ++count;
        EXPECT_EQ(count, first.TotalNumberOfElements());
        EXPECT_THROW(first.GetNextElement(nullptr, kElementMaskAll), NilObjectException);
        EXPECT_EQ(first.SetQueueCallback(nullptr), kHidSuccess);
    }
    EXPECT_FALSE(HIDHaveDeviceList()) << "the manager's end releases queues and list";
    // A manager that has built no list answers 0 devices, while the invalid device it hands out
    // answers -1 for its numbers.
    HIDManager empty;
    EXPECT_FALSE(empty.HasDeviceList());
    EXPECT_FALSE(empty.GetFirstDevice().Initialised());
    EXPECT_EQ(empty.GetFirstDevice().VendorID(), -1);
    EXPECT_EQ(empty.GetFirstDevice().Product(), QString());
    EXPECT_EQ(empty.NumberOfDevices(), 0);
}

TEST_F(HIDObjects, ElementsDescribeWriteAndWorkTransactions) {
    HIDDevice device(djDevice_);
    HIDElement led = device.GetFirstElement(kElementMaskOutput);
    EXPECT_EQ(led.Cookie(), 22);
    EXPECT_EQ(led.Type(), kElementTypeOutput);
    EXPECT_EQ(led.TypeAsString(), QStringLiteral("Output"));
    EXPECT_EQ(led.MaxValuePossible(), 127);
    EXPECT_EQ(led.ElementHasAPreferredState(), 1);
    EXPECT_EQ(led.DevicePtr(), djDevice_);

    led.SetValue(0x33);
    // A direct write goes out as a report at once. Byte 0 of the report is its ID, so the value is
    // at index 1.
    ASSERT_EQ(dj_->OutputReports().size(), 1u);
    EXPECT_EQ(dj_->OutputReports()[0][1], 0x33);
    EXPECT_EQ(led.Value(), 0x33);

    // Starts from a copy of the LED element and steps through the output elements until cookie 54.
    // The ASSERT after the loop catches a walk that ran off the end.
    HIDElement display = led;
    while (display.Initialised() && display.Cookie() != 54)
        display = device.GetNextElement(&display, kElementMaskOutput);
    ASSERT_TRUE(display.Initialised());
    // Two bytes with no terminating zero, so a count of 3 would read past the array. Both 3 and -1
    // must be refused.
    const uint8_t text[] = {'H', 'i'};
    EXPECT_EQ(display.SetLongValue(3, text), kHidErrBadArgument) << "never read past the source";
    EXPECT_EQ(display.SetLongValue(-1, text), kHidErrBadArgument);
    ASSERT_EQ(display.SetLongValue(2, text), kHidSuccess);
    EXPECT_EQ(dj_->OutputReports().back()[1], 'H');
    // One report from the LED and one from the accepted display write: the two refused calls sent
    // nothing.
    EXPECT_EQ(dj_->OutputReports().size(), 2u);

    // A failing layer call: the status comes back unchanged, a transaction read is invalid.
    EXPECT_EQ(led.TransactionSetValue(1), kHidErrNotInTransaction);
    EXPECT_EQ(led.TransactionGetValue().Value(), -1);
    // Both elements have to join the transaction before a value can be set in it; the LED's
    // attempt above was turned down with a status.
    ASSERT_EQ(led.TransactionAddThisElement(), kHidSuccess);
    ASSERT_EQ(display.TransactionAddThisElement(), kHidSuccess);
    ASSERT_EQ(led.TransactionSetValue(0x44), kHidSuccess);
    ASSERT_EQ(display.TransactionSetLongValue(1, text), kHidSuccess);
    const HIDEvent held = led.TransactionGetValue();
    EXPECT_EQ(held.Value(), 0x44);
    EXPECT_EQ(held.Cookie(), 22);
    // The default read back is 0x33, the number written with SetValue earlier, and not the pending
    // 0x44.
    EXPECT_EQ(led.TransactionGetDefaultValue().Value(), 0x33);
    const HIDEvent longHeld = display.TransactionGetValue();
    // One byte was set, but the event read back has the display's full 64 bytes.
    EXPECT_EQ(longHeld.LongValueSize(), 64);
    ASSERT_NE(longHeld.LongValue(), nullptr);
    EXPECT_EQ((*longHeld.LongValue())[0], 'H');
    ASSERT_EQ(led.TransactionCommit(), kHidSuccess);
    // Two reports were there before and the commit adds two more, so setting values inside the
    // transaction sent nothing by itself.
    EXPECT_EQ(dj_->OutputReports().size(), 4u);
    const HIDEvent fromEvent(kElementTypeOutput, 22, 0x55);
    EXPECT_EQ(led.SetValueFromHIDEvent(&fromEvent), kHidSuccess);
    EXPECT_EQ(dj_->OutputReports().back()[1], 0x55);
    EXPECT_THROW(led.SetValueFromHIDEvent(nullptr), NilObjectException);
    EXPECT_EQ(led.TransactionClear(), kHidSuccess);

    auto report = std::make_shared<std::vector<uint8_t>>(16, 7);
    EXPECT_EQ(device.SetReport(kReportTypeOutput, 2, report), kHidSuccess);
    EXPECT_EQ(dj_->OutputReports().back().size(), 17u) << "exactly the block's 16 bytes after the ID";
    // Unlike on an invalid device, where the block is not looked at, a null block on a valid one
    // throws.
    EXPECT_THROW(device.SetReport(kReportTypeOutput, 2, nullptr), NilObjectException);
}

} // namespace
