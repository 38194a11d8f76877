// A HID bundle of scripts only, loaded and started as the program does: it reads a button
// from its ReceiveEvent list, lights an LED through a transaction and sends a display report,
// on the fake device and, where /dev/uhid can be opened, on a virtual device of the kernel.
// Also the HID support's tidy-up after start-up and its tear-down at quit.
#include "HIDControllerFixture.h"
#include "LoaderFixture.h"

#include "controllers/DJControllerSubsystem.h"
#include "controllers/hid/HIDControllerSupport.h"
#include "hid/HIDUtilities.h"
#include "hid/HidrawBackend.h"
#include "platform/hid/UhidDevice.h"
#include "tasks/EventQueue.h"

using namespace controllertest;
using namespace testsupport;

namespace {

// On a press of button 1: LED 2 to 127 through the device's transaction, then "HELLO" as the
// 64-byte display report; each step's status said in the log.
const char* const kReceiveEvent = R"(Dim k As Integer = 1
Dim handle As Integer = GetIntegerParameterValue("ReceiveEvent", "inParam1")
While handle <> 0
  If MemoryBlock_GetInt32Value(handle, 4) = 2 And MemoryBlock_GetInt32Value(handle, 8) = 1 Then
    Dim added As Integer = HIDElement_TransactionAddThisElement(23)
    Dim stored As Integer = HIDElement_TransactionSetValue(23, 127)
    Dim committed As Integer = HIDElement_TransactionCommit(22)
    DebugLog("lit " + Str(added) + " " + Str(stored) + " " + Str(committed))
    Dim report As Integer = MemoryBlock_NewMemoryBlock(64)
    MemoryBlock_SetStringValue(report, 0, "HELLO", 5)
    DebugLog("sent " + Str(HIDDevice_SetReport(1, 3, report)))
    MemoryBlock_Release(report)
  End If
  k = k + 1
  handle = GetIntegerParameterValue("ReceiveEvent", "inParam" + Str(k))
Wend)";

// The LED element still answers while the device list exists.
FixtureBundle HIDBundle(const char* identity, int32_t vendor, int32_t product) {
    // Initialise makes element 23 decide: without it the controller does not count as initialised.
    // ShutDown asks for the type of the same element, so 129 in its log line, HID's number for an
    // output element, proves that the lookup still worked at that moment.
    return {.className = "DJControllerHID",
            .identity = identity,
            .name = identity,
            .scripts = {{"Initialise", "Initialised = HIDElement_Exists(23)"},
                        {"ReceiveEvent", kReceiveEvent},
                        {"ShutDown",
                         std::string("DebugLog(\"down ") + identity + " \" + Str(HIDElement_Type(23)))"}},
            .info = {{"ControllerHIDVendorID", PlistInteger(vendor)},
                     {"ControllerHIDProductID", PlistInteger(product)}}};
}

// One ID byte and 32 LED bytes make 33. The LEDs' cookies begin at 22, so cookie 23 is the second
// LED: 23 - 22 = 1, plus 1 for the ID byte, puts its value at index 2. LEDs the script did not set
// must go out as 0.
std::vector<uint8_t> LitReport() {
    std::vector<uint8_t> report(33, 0);
    report[0] = 2;
    report[2] = 127;
    return report;
}

// The array has no closing null, so exactly six bytes are copied: the report ID 3 and five
// letters. The other 59 stay 0, as the rest of the script's 64-byte block must be.
std::vector<uint8_t> DisplayReport() {
    std::vector<uint8_t> report(65, 0);
    const char hello[] = {3, 'H', 'E', 'L', 'L', 'O'};
    std::copy(std::begin(hello), std::end(hello), report.begin());
    return report;
}

QStringList Said(const QStringList& log) {
    return log.filter(QStringLiteral("--ssss-- "));
}

// Runs whole bundles through a subsystem with its own registry; the base's registry_ plays no
// part. A test writes its bundles into folders_ and then calls Start. folders_ is declared before
// subsystem_, so it also outlives it when members are destroyed.
class HIDBundleTest : public HIDControllerTest {
protected:
    // Devices and bundles must be in place before this call, which loads and initialises at once.
    // The result is dropped, so tests look in the registry to see which controllers started.
    DJControllerSubsystem& Start() {
        subsystem_.emplace(folders_.Folders());
        subsystem_->LoadAllDJControllers();
        subsystem_->InitialiseAllDJControllers();
        return *subsystem_;
    }
    // The subsystem goes while the HID backend is still set; the base then takes the backend away
    // and empties the event queue.
    void TearDown() override {
        subsystem_.reset();
        HIDControllerTest::TearDown();
    }
    // The registered HID controller of that name.
    DJControllerHID& Active(const QString& name) {
        const ControllerDictionary& controllers = *subsystem_->Registry().HIDControllers;
        for (size_t i = 0; i < controllers.Count(); ++i)
            if (controllers.ValueAt(i).ControllerName == name)
                return static_cast<DJControllerHID&>(controllers.ValueAt(i));
        throw std::runtime_error("no such HID controller");
    }

    LoaderFolders folders_;
    std::optional<DJControllerSubsystem> subsystem_;
};

} // namespace

TEST_F(HIDBundleTest, ReadsAButtonLightsAnLedAndSendsAReportOnTheFakeDevice) {
    const auto device = backend_->AddDevice(hidtest::DJControllerInfo());
    WriteControllerBundle(folders_.UserPlugIns() / "Pads.plugin",
                          HIDBundle("PADS", hidtest::kDJVendor, hidtest::kDJProduct));
    ConsoleCapture console;
    Start();
    ASSERT_EQ(Names(subsystem_->Registry().Controllers), QStringList{"PADS@3"});
    device->PushInput(DJInputReport(0x0002)); // button 2: nothing to do
    // Button 2 stays held, so just bit 0 changes and yields cookie 2 with value 1, the pair the
    // script waits for.
    device->PushInput(DJInputReport(0x0003)); // button 1 pressed
    // Drained input alone would not do, since the script runs later from the main event queue; its
    // two log lines show that it got through both outputs.
    ASSERT_TRUE(DispatchUntil([&] { return device->InputDrained() && Said(Texts(console)).size() >= 2; }));
    EXPECT_EQ(Said(Texts(console)), (QStringList{"--ssss-- lit 0 0 0", "--ssss-- sent 0"}));
    // The comparison covers count and order: the LED report leaves at the commit, before the
    // display report, and button 2 caused no output.
    EXPECT_EQ(device->OutputReports(), (std::vector<std::vector<uint8_t>>{LitReport(), DisplayReport()}));
}

TEST_F(HIDBundleTest, ReadsAButtonLightsAnLedAndSendsAReportOnAVirtualKernelDevice) {
    hidtest::UhidDevice uhid;
    // Opening the node depends on the machine's kernel and rights, so a failure skips the test.
    // TearDown still runs after a skip.
    if (!uhid.Opened())
        GTEST_SKIP() << "/dev/uhid cannot be opened here";
    ASSERT_TRUE(uhid.Create(hidtest::kDJController));
    platform::hid::HIDUseBackend(std::make_shared<platform::hid::HidrawBackend>());
    // The node has to exist before Start, or the device would be missing from the list that the
    // controllers search.
    ASSERT_NE(hidtest::FindUhidDevice(), 0) << "the virtual device has no hidraw node";
    WriteControllerBundle(folders_.UserPlugIns() / "Pads.plugin",
                          HIDBundle("PADS", hidtest::kUhidVendor, hidtest::kUhidProduct));
    ConsoleCapture console;
    Start();
    ASSERT_EQ(Names(subsystem_->Registry().Controllers), QStringList{"PADS@3"});
    ASSERT_TRUE(uhid.Input(DJInputReport(0x0001)));
    ASSERT_TRUE(DispatchUntil([&] { return Said(Texts(console)).size() >= 2; }));
    EXPECT_EQ(Said(Texts(console)), (QStringList{"--ssss-- lit 0 0 0", "--ssss-- sent 0"}));
    EXPECT_EQ(uhid.NextOutput(), LitReport());
    EXPECT_EQ(uhid.NextOutput(), DisplayReport());
}

// Both controllers share the device list, so it may go only after the second ShutDown script has
// asked for its element.
TEST_F(HIDBundleTest, TwoControllersAreTornDownOnceAfterTheLastShutDown) {
    const auto pads = backend_->AddDevice(hidtest::DJControllerInfo());
    platform::hid::HidDeviceInfo otherInfo = hidtest::DJControllerInfo();
    otherInfo.productID = hidtest::kDJProduct + 1;
    const auto other = backend_->AddDevice(otherInfo);
    WriteControllerBundle(folders_.UserPlugIns() / "Pads.plugin",
                          HIDBundle("PADS", hidtest::kDJVendor, hidtest::kDJProduct));
    WriteControllerBundle(folders_.UserPlugIns() / "Other.plugin",
                          HIDBundle("OTHR", hidtest::kDJVendor, hidtest::kDJProduct + 1));
    Start();
    ASSERT_EQ(Names(subsystem_->Registry().HIDControllers), (QStringList{"OTHR@3", "PADS@3"}));
    const int32_t padsDevice = Active(QStringLiteral("PADS")).myHIDDevice->Data();

    ConsoleCapture console;
    subsystem_->ShutdownAllDJControllers();
    const QStringList log = Texts(console);
    // The order is the reverse of the registry's: PADS, listed last, shuts down first.
    EXPECT_EQ(Said(log), (QStringList{"--ssss-- down PADS 129", "--ssss-- down OTHR 129"}))
        << "both ShutDown scripts run while the list exists";
    EXPECT_EQ(log.filter(QStringLiteral("DeQueued")),
              (QStringList{"--hhhh-- Shutdown for HID Device DeQueued device with osErr = 0",
                           "--hhhh-- Shutdown for HID Device DeQueued device with osErr = 0"}));
    EXPECT_FALSE(platform::hid::HIDHaveDeviceList());
    EXPECT_TRUE(subsystem_->Registry().HIDSupport->myHIDManager) << "kept to the end of the run";

    // Nothing reaches a controller any more, not even a callback that was already on its way.
    ConsoleCapture after;
    pads->PushInput(DJInputReport(0x0001));
    other->PushInput(DJInputReport(0x0001));
    DJControllerHID::HIDEventAvailableInQueue(padsDevice, 0, 0, 0);
    // Delivers whatever was still posted; otherwise a stray callback would stay in the queue and
    // the checks below would not notice it.
    platform::tasks::MainEventQueue().dispatchPending();
    subsystem_->ShutdownAllDJControllers(); // a second quit tears nothing down again
    EXPECT_TRUE(Texts(after).filter(QStringLiteral("DeQueued")).isEmpty());
    EXPECT_TRUE(Texts(after).filter(QStringLiteral("lit")).isEmpty());
}

TEST_F(HIDBundleTest, WhenEveryHIDControllerFailsTheDeviceListGoesAfterStartUp) {
    backend_->AddDevice(hidtest::DJControllerInfo());
    // The one device has product kDJProduct. MISS asks for one higher and fails in both rows; PADS
    // finds the device in the first row, while kDJProduct + 2 matches nothing in the second.
    const struct {
        const char* name;
        int32_t product; // of the second bundle
        bool listKept;
    } cases[] = {
        {"one controller found its device", hidtest::kDJProduct, true},
        {"neither found its device", hidtest::kDJProduct + 2, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets folders and a subsystem of its own, so the set-up flag of the first row
        // does not carry over to the second.
        LoaderFolders folders;
        WriteControllerBundle(folders.UserPlugIns() / "Missing.plugin",
                              HIDBundle("MISS", hidtest::kDJVendor, hidtest::kDJProduct + 1));
        WriteControllerBundle(folders.UserPlugIns() / "Pads.plugin",
                              HIDBundle("PADS", hidtest::kDJVendor, row.product));
        DJControllerSubsystem subsystem(folders.Folders());
        subsystem.LoadAllDJControllers();
        EXPECT_EQ(subsystem.InitialiseAllDJControllers(), row.listKept);
        const DJControllerRegistry& registry = subsystem.Registry();
        EXPECT_EQ(Names(registry.HIDControllers), row.listKept ? QStringList{"PADS@3"} : QStringList());
        EXPECT_EQ(registry.HIDSupport->myHIDManager != nullptr, row.listKept);
        EXPECT_EQ(platform::hid::HIDHaveDeviceList(), row.listKept);
        // True in both rows, so a null myHIDManager does not mean that the set-up is still to
        // come.
        EXPECT_TRUE(registry.HIDSupport->HIDSupportHasBeenInitialised) << "not set up again in this run";
    }
}
