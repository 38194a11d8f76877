// HID controllers over the fake HID backend: their Info.plist IDs, finding and queueing their
// device at initialisation, one ReceiveEvent run per batch of input, the tidy-up after
// start-up and the tear-down at quit.
#include "BundleFixture.h"
#include "HIDControllerFixture.h"

#include "controllers/hid/HIDControllerSupport.h"
#include "core/ConsoleCapture.h"
#include "hid/HIDUtilities.h"
#include "hid/HidStatus.h"
#include "tasks/EventQueue.h"

using namespace controllertest;
using namespace testsupport;
using platform::hid::FakeHidDevice;
using platform::hid::HidDeviceInfo;

namespace {

// Keeps the HID messages and the failures in the order they were logged, so tests can compare
// exact lists whatever else is written to the log.
QStringList HIDLines(const QStringList& log) {
    QStringList lines;
    for (const QString& line : log)
        if (line.startsWith(QStringLiteral("--hhhh--")) || line.startsWith(QStringLiteral("--!!!!--")))
            lines << line;
    return lines;
}

// Devices made here differ in the serial number alone, which is how a test tells which of two
// equal devices was taken.
HidDeviceInfo DJWithSerial(const std::string& serial) {
    HidDeviceInfo info = hidtest::DJControllerInfo();
    info.serial = serial;
    return info;
}

double Number(const platform::script::Value& value) {
    return platform::script::ToReal(value);
}

// A device that no controller under test asks for: its IDs must stay different from those MakeHID
// uses by default.
HidDeviceInfo Keyboard() {
    HidDeviceInfo info;
    info.transport = "USB";
    info.vendorID = 0x046D;
    info.productID = 0xC31C;
    info.reportDescriptor = hidtest::kBootKeyboard;
    return info;
}

} // namespace

// Both IDs are read and logged before the check, so a row that fails still reports the ID it could
// read and 0 for the other.
TEST_F(HIDControllerTest, TheIDsAreReadAsIntegersAndBothMustBeNonZero) {
    // A missing key and a value of the wrong type both count as 0: the string "4660" is not
    // parsed, though 4660 is 0x1234. A real number is cut, not rounded, so 4660.7 gives 4660.
    const struct {
        const char* name;
        std::optional<PlistValue> vendor, product;
        bool loaded;
        int32_t vendorID, productID;
    } cases[] = {
        {"both numbers", PlistInteger(0x1234), PlistInteger(0x5678), true, 0x1234, 0x5678},
        {"product missing", PlistInteger(0x1234), std::nullopt, false, 0x1234, 0},
        {"vendor missing", std::nullopt, PlistInteger(0x5678), false, 0, 0x5678},
        {"vendor zero", PlistInteger(0), PlistInteger(0x5678), false, 0, 0x5678},
        {"vendor a string", PlistString("4660"), PlistInteger(0x5678), false, 0, 0x5678},
        {"product a string", PlistInteger(0x1234), PlistString("0x5678"), false, 0x1234, 0},
        {"a real number", PlistReal(4660.7), PlistInteger(0x5678), true, 4660, 0x5678},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir temp;
        InfoEntries info = With(RequiredInfo(), "ControllerWriteDebugMessages", PlistBoolean(true));
        info = With(info, "ControllerHIDVendorID", row.vendor);
        info = With(info, "ControllerHIDProductID", row.product);
        const auto bundle = WriteAndOpen(temp, info);
        auto controller = std::make_shared<DJControllerHID>(*registry_);
        ConsoleCapture console;
        EXPECT_EQ(controller->LoadValuesFromBundleInfoPlist(bundle), row.loaded);
        EXPECT_EQ(controller->HIDVendorID, row.vendorID);
        EXPECT_EQ(controller->HIDProductID, row.productID);
        EXPECT_EQ(HIDLines(Texts(console)),
                  (QStringList{QStringLiteral("--hhhh-- HIDVendorID is %1").arg(row.vendorID),
                               QStringLiteral("--hhhh-- HIDProductID is %1").arg(row.productID)}));
    }
    // The parent's values come first: without them the IDs are not read.
    TempDir temp;
    // std::nullopt takes a required key away, so the parent's reading fails first and HIDVendorID
    // keeps its 0 although the plist says 1.
    InfoEntries info = With(RequiredInfo(), "CFBundleName", std::nullopt);
    info = With(info, "ControllerHIDVendorID", PlistInteger(1));
    info = With(info, "ControllerHIDProductID", PlistInteger(2));
    auto controller = std::make_shared<DJControllerHID>(*registry_);
    EXPECT_FALSE(controller->LoadValuesFromBundleInfoPlist(WriteAndOpen(temp, info)));
    EXPECT_EQ(controller->HIDVendorID, 0);
}

// The two failures differ in the log: an empty list gives a message of its own before the one
// naming the controller, while a list without a match gives only the latter.
TEST_F(HIDControllerTest, WithoutItsDeviceInitialiseFails) {
    const struct {
        const char* name;
        std::vector<HidDeviceInfo> devices;
        QStringList lines;
    } cases[] = {
        {"no HID device at all",
         {},
         {"--!!!!-- No HID devices available", "--!!!!-- No instances of HID Device found: PADS"}},
        {"only other devices", {Keyboard()}, {"--!!!!-- No instances of HID Device found: PADS"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The HID set-up is done once per registry, so each row needs a new one; otherwise the
        // second row would build on what the first had set up.
        registry_ = std::make_unique<DJControllerRegistry>();
        backend_ = std::make_shared<platform::hid::FakeHidBackend>();
        for (const HidDeviceInfo& device : row.devices)
            backend_->AddDevice(device);
        platform::hid::HIDUseBackend(backend_);
        auto controller = MakeHID("PADS");
        ConsoleCapture console;
        EXPECT_FALSE(controller->Initialise());
        EXPECT_EQ(HIDLines(Texts(console)), row.lines);
        EXPECT_FALSE(controller->myHIDDevice);
        EXPECT_FALSE(controller->myHIDElements);
    }
}

TEST_F(HIDControllerTest, AFailedSetUpIsNotTriedAgain) {
    backend_->AddDevice(hidtest::DJControllerInfo());
    // The device is there, but listing it fails with an I/O error, so the first Initialise fails
    // in the set-up and not in the search.
    backend_->SetEnumerateStatus(platform::hid::kHidErrIO);
    auto first = MakeHID("AAAA");
    auto second = MakeHID("BBBB");
    ConsoleCapture console;
    EXPECT_FALSE(first->Initialise());
    backend_->SetEnumerateStatus(platform::hid::kHidSuccess); // the device could be listed now
    EXPECT_FALSE(second->Initialise());
    EXPECT_EQ(HIDLines(Texts(console)), (QStringList{"--!!!!-- Unable to initialise HID support",
                                                     "--!!!!-- Unable to initialise HID support"}));
    EXPECT_FALSE(platform::hid::HIDHaveDeviceList()) << "no second list was built";
}

// The keyboard comes first in the list, so the match must go by the IDs and not by position; of
// the two equal DJ devices the earlier one wins.
TEST_F(HIDControllerTest, TakesTheFirstMatchingDeviceQueuesItAndMapsEveryElement) {
    backend_->AddDevice(Keyboard());
    const auto first = backend_->AddDevice(DJWithSerial("FIRST"));
    const auto second = backend_->AddDevice(DJWithSerial("SECOND"));
    auto controller = MakeHID("PADS");
    AddScript(*controller, "ReceiveEvent", ReceiveEventParameters(), RecordingReceiveEvent());
    ConsoleCapture console;
    ASSERT_TRUE(controller->Initialise()) << "no Initialise script: the controller is ready";
    // The order of the lines shows the steps: device found, queued, callback set, and only then
    // success reported.
    EXPECT_EQ(HIDLines(Texts(console)),
              (QStringList{"--hhhh-- Found our HID Device: PADS", "--hhhh-- Queued device with error of: 0",
                           "--hhhh-- SetQueueCallback for device with error of: 0",
                           "--hhhh-- Found an instance of HID Device: PADS"}));
    ASSERT_TRUE(controller->myHIDDevice);
    EXPECT_EQ(controller->myHIDDevice->Serial(), QStringLiteral("FIRST"));
    ASSERT_TRUE(controller->myHIDElements);
    EXPECT_EQ(controller->myHIDElements->size(), size_t(kDJElementCount));
    for (const auto& [cookie, element] : *controller->myHIDElements)
        EXPECT_EQ(element.Cookie(), cookie);

    // The other device was never queued: its input reaches nobody.
    second->PushInput(DJInputReport(0x0001));
    // Pushed after the other device's report and with another button: 0x0002 gives cookie 3, so a
    // wrongly delivered 0x0001 would show up as 2=1.
    first->PushInput(DJInputReport(0x0002));
    ASSERT_TRUE(DispatchUntil([&] { return !Seen(*controller).empty(); }));
    EXPECT_EQ(Seen(*controller), "3=1 0|");
    EXPECT_TRUE(first->InputDrained());
    EXPECT_FALSE(second->InputDrained());
}

TEST_F(HIDControllerTest, ABatchOfInputRunsTheScriptOnceWithItsHandlesThenZeroAndReleasesThem) {
    const auto device = backend_->AddDevice(hidtest::DJControllerInfo());
    auto controller = MakeHID("PADS");
    AddScript(*controller, "ReceiveEvent", ReceiveEventParameters(), RecordingReceiveEvent());
    ASSERT_TRUE(controller->Initialise());
    controller->MemoryBlock_NewMemoryBlock(4); // a block of the scripts' own stays
    // Counted with the 4-byte block in it, so the check after the run catches both a leaked event
    // block and a release that takes too much.
    const size_t before = controller->ScriptMemoryBlocks->LiveCount();

    // Button 1, fader 1 and jog 1 change in one report: three events in the library's order.
    device->PushInput(DJInputReport(0x0001, 0x123, -3));
    ASSERT_TRUE(DispatchUntil([&] { return !Seen(*controller).empty(); }));
    // Bit 0 is cookie 2 with 1, fader 1 is cookie 18 with 0x123 = 291, jog 1 is cookie 20 with the
    // signed -3. No "!" means that each block had 28 bytes.
    EXPECT_EQ(Seen(*controller), "2=1 18=291 20=-3 0|") << "three blocks of 28 bytes, then 0";
    EXPECT_EQ(controller->ScriptMemoryBlocks->LiveCount(), before) << "released after the run";

    // A callback that finds the queue empty still runs the script, with the 0 alone.
    DJControllerHID::HIDEventAvailableInQueue(controller->myHIDDevice->Data(), 0, 0, 0);
    // Called directly, the callback runs the script before it returns, so nothing has to be
    // dispatched first.
    EXPECT_EQ(Seen(*controller), "2=1 18=291 20=-3 0|0|");
}

// The callback gets a device's number and looks for a controller with that device, stopping at the
// first match, so two controllers of one device do not both run the script.
TEST_F(HIDControllerTest, ACallbackReachesOnlyTheFirstControllerOfItsDevice) {
    backend_->AddDevice(hidtest::DJControllerInfo());
    auto first = MakeHID("AAAA");
    auto second = MakeHID("BBBB");
    for (auto* controller : {first.get(), second.get()}) {
        AddScript(*controller, "ReceiveEvent", ReceiveEventParameters(), RecordingReceiveEvent());
        ASSERT_TRUE(controller->Initialise());
    }
    ASSERT_EQ(first->myHIDDevice->Data(), second->myHIDDevice->Data()) << "both bundles take the one device";
    DJControllerHID::HIDEventAvailableInQueue(first->myHIDDevice->Data(), 0, 0, 0);
    EXPECT_EQ(Seen(*first), "0|");
    EXPECT_EQ(Seen(*second), "");

    // A target that is no controller's device changes nothing.
    ConsoleCapture console;
    // One target is off the known number and the other is 0; neither may run a script or write to
    // the log.
    DJControllerHID::HIDEventAvailableInQueue(first->myHIDDevice->Data() + 1000, 0, 0, 0);
    DJControllerHID::HIDEventAvailableInQueue(0, 0, 0, 0);
    EXPECT_EQ(Seen(*first), "0|");
    EXPECT_TRUE(Texts(console).isEmpty());
}

// The script reads two fields of the 28-byte event block: the byte count at 20 and, in the last
// four bytes from 24, the handle of a second block with the value itself.
TEST_F(HIDControllerTest, ALongValueComesAsABlockOfItsOwnWhoseHandleStandsAtOffset24) {
    // One 64-bit vendor field in an 8-byte input report without ID.
    HidDeviceInfo info = hidtest::DJControllerInfo();
    info.reportDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x09, 0x02, 0x15, 0x00,
                             0x26, 0xFF, 0x00, 0x75, 0x40, 0x95, 0x01, 0x81, 0x02, 0xC0};
    const auto device = backend_->AddDevice(info);
    auto controller = MakeHID("PADS");
    AddScript(
        *controller, "ReceiveEvent", ReceiveEventParameters(),
        {"Dim handle As Integer = GetIntegerParameterValue(\"ReceiveEvent\", \"inParam1\")",
         "Dim bytes As Integer = MemoryBlock_GetInt32Value(handle, 20)",
         "Dim long As Integer = MemoryBlock_GetInt32Value(handle, 24)",
         "SetProperty(\"seen\", Str(bytes) + \":\" + Str(MemoryBlock_GetMemoryBlockSizeFromHash(long)) + "
         "\":\" + Str(MemoryBlock_GetByte(long, 0)) + \":\" + Str(MemoryBlock_GetByte(long, 7)))",
         "SetProperty(\"long\", long)"});
    ASSERT_TRUE(controller->Initialise());
    // The first and last bytes differ, 0x11 = 17 and 0x88 = 136, so reading positions 0 and 7
    // shows that the value starts and ends in the right place.
    device->PushInput({0x11, 2, 3, 4, 5, 6, 7, 0x88});
    ASSERT_TRUE(DispatchUntil([&] { return !Seen(*controller).empty(); }));
    EXPECT_EQ(Seen(*controller), "8:8:17:136");
    // The script left the handle in a property so that it can be checked after the run. The state
    // Released shows that the long block was freed along with its event.
    const int32_t longHandle = int32_t(controller->GetProperty("long").integer);
    EXPECT_EQ(controller->ScriptMemoryBlocks->State(longHandle),
              ScriptMemoryBlockRegistry::HandleState::Released);
    EXPECT_EQ(controller->ScriptMemoryBlocks->LiveCount(), 0u);
}

// The release after the run meets a handle the script has already released; it must pass over it
// without an error and still leave no block alive.
TEST_F(HIDControllerTest, AScriptThatReleasesTheHandlesItselfLosesNothing) {
    const auto device = backend_->AddDevice(hidtest::DJControllerInfo());
    auto controller = MakeHID("PADS");
    std::vector<std::string> body = RecordingReceiveEvent();
    body.push_back("MemoryBlock_Release(GetIntegerParameterValue(\"ReceiveEvent\", \"inParam1\"))");
    AddScript(*controller, "ReceiveEvent", ReceiveEventParameters(), body);
    ASSERT_TRUE(controller->Initialise());
    ConsoleCapture console;
    device->PushInput(DJInputReport(0x0001));
    ASSERT_TRUE(DispatchUntil([&] { return !Seen(*controller).empty(); }));
    // Sent only after the first run is seen, so the button's release comes in a batch of its own;
    // sent together, both events could have come in one run as 2=1 2=0 0|.
    device->PushInput(DJInputReport(0x0000));
    ASSERT_TRUE(DispatchUntil([&] { return Seen(*controller) == "2=1 0|2=0 0|"; }));
    EXPECT_EQ(controller->ScriptMemoryBlocks->LiveCount(), 0u);
    EXPECT_EQ(controller->ReceiveEventScript->LastRuntimeError, 0);
}

TEST_F(HIDControllerTest, AMillionEventsLeaveTheBlockRegistryAtItsStartingSize) {
    const auto device = backend_->AddDevice(hidtest::DJControllerInfo());
    // Debug messages are off so that a million events do not also fill the log.
    auto controller = MakeHID("PADS", hidtest::kDJVendor, hidtest::kDJProduct, false);
    // k ends one past the last handle, so k - 1 is the number of events in this run; the property
    // adds them up over the runs.
    AddScript(*controller, "ReceiveEvent", ReceiveEventParameters(),
              {"Dim k As Integer = 1",
               "While GetIntegerParameterValue(\"ReceiveEvent\", \"inParam\" + Str(k)) <> 0", "  k = k + 1",
               "Wend", "SetProperty(\"events\", Val(CStr(GetProperty(\"events\"))) + k - 1)"});
    ASSERT_TRUE(controller->Initialise());
    // Every report moves the two jogs (relative, an event each) and flips all 16 buttons.
    std::vector<uint8_t> pressed = DJInputReport(0xFFFF, 0, 1), released = DJInputReport(0x0000, 0, 1);
    // Byte 7 is the second jog, which DJInputReport leaves at 0. With it a report makes 16 + 2 =
    // 18 events.
    pressed[7] = released[7] = 1;
    constexpr int kEventsPerReport = 18;
    constexpr int kReportsPerRound = 400; // 7,200 events: below the 8,192 a device queue holds
    constexpr int64_t kEvents = 1'000'000;
    // Rounded up: one round is 18 x 400 = 7,200 events, so a million need 139 rounds, which send
    // 1,000,800.
    const int64_t rounds =
        (kEvents + kEventsPerReport * kReportsPerRound - 1) / (kEventsPerReport * kReportsPerRound);
    int64_t sent = 0;
    for (int64_t round = 0; round < rounds; ++round) {
        // Pressed and released take turns, and 400 is even, so each round ends with all buttons up
        // and the next round's first report flips all 16 again.
        for (int r = 0; r < kReportsPerRound; ++r)
            device->PushInput(r % 2 == 0 ? pressed : released);
        sent += kEventsPerReport * kReportsPerRound;
        // Waiting until the round is counted keeps the next one from piling up on it: two rounds
        // at once would be 14,400 events, more than the queue holds, and lost events would make
        // this wait fail.
        ASSERT_TRUE(DispatchUntil([&] { return Number(controller->GetProperty("events")) >= double(sent); }));
    }
    EXPECT_GE(sent, kEvents);
    EXPECT_EQ(controller->ScriptMemoryBlocks->LiveCount(), 0u);
}

TEST_F(HIDControllerTest, UnpluggedWithAButtonHeldItsButtonIsNoLongerDown) {
    const auto device = backend_->AddDevice(hidtest::DJControllerInfo());
    auto controller = MakeHID("PADS");
    AddScript(
        *controller, "ReceiveEvent", ReceiveEventParameters(),
        {"Dim handle As Integer = GetIntegerParameterValue(\"ReceiveEvent\", \"inParam1\")",
         "If handle <> 0 Then",
         "  ButtonIsDown(MemoryBlock_GetInt32Value(handle, 4)) = MemoryBlock_GetInt32Value(handle, 8) = 1",
         "End If", "SetProperty(\"runs\", Val(CStr(GetProperty(\"runs\"))) + 1)"});
    ASSERT_TRUE(controller->Initialise());
    const auto runs = [&] { return Number(controller->GetProperty("runs")); };
    device->PushInput(DJInputReport(0x0001));
    ASSERT_TRUE(DispatchUntil([&] { return runs() == 1; }));
    const platform::script::Value button =
        platform::script::IntegerValue(platform::script::TypeKind::Int32, kButton1Cookie);
    ASSERT_TRUE(controller->ButtonIsDown(button));
    ConsoleCapture console;
    device->Unplug();
    // No report is pushed for this: the unplugging itself brings the second run.
    ASSERT_TRUE(DispatchUntil([&] { return runs() == 2; }));
    EXPECT_FALSE(controller->ButtonIsDown(button)) << "a held-button timer ends at its next tick";
    EXPECT_TRUE(Texts(console).contains("--hhhh-- The HID device was unplugged: PADS"));
}

TEST_F(HIDControllerTest, NoCallbackReachesAControllerAfterTheTearDown) {
    const auto device = backend_->AddDevice(hidtest::DJControllerInfo());
    auto controller = MakeHID("PADS");
    AddScript(*controller, "ReceiveEvent", ReceiveEventParameters(), RecordingReceiveEvent());
    ASSERT_TRUE(controller->Initialise());
    const int32_t target = controller->myHIDDevice->Data();
    controller->ShutDown();
    EXPECT_FALSE(platform::hid::HIDHaveDeviceList());
    // As a notice posted just before the queues stopped would arrive.
    DJControllerHID::HIDEventAvailableInQueue(target, 0, 0, 0);
    device->PushInput(DJInputReport(0x0001));
    platform::tasks::MainEventQueue().dispatchPending();
    // A callback that still found its controller would have left at least 0|, even with an empty
    // queue, so the empty string shows that the script never ran.
    EXPECT_EQ(Seen(*controller), "");
}
