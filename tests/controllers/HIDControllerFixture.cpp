/*
 * Builds what the HID controller tests stand on: raw input reports, a recording script and a
 * registered controller over a fake backend. A test adds devices to backend_, makes a controller
 * and gives it the script. Pushed reports then reach the script through the main event queue, and
 * Seen reads back what it wrote. Devices must be added before the controller's Initialise, which
 * searches for them.
 */
#include "HIDControllerFixture.h"

#include "hid/HIDUtilities.h"
#include "platform/hid/DispatchUntil.h"
#include "tasks/EventQueue.h"

namespace controllertest {

// DJInputReport(1, 0x123, -3) gives 01 01 00 23 01 00 FD 00: low bytes first, the fader's top four
// bits in the lower half of byte 4. Fader 2 and jog 2 stay 0.
std::vector<uint8_t> DJInputReport(uint16_t buttons, int fader1, int8_t jog1) {
    return {0x01,
            uint8_t(buttons & 0xFF),
            uint8_t(buttons >> 8),
            uint8_t(fader1 & 0xFF),
            uint8_t((fader1 >> 8) & 0x0F),
            0x00,
            uint8_t(jog1),
            0x00};
}

std::vector<std::string> RecordingReceiveEvent() {
    return {"Dim seen As String = CStr(GetProperty(\"seen\"))",
            "Dim k As Integer = 1",
            "Dim handle As Integer = GetIntegerParameterValue(\"ReceiveEvent\", \"inParam1\")",
            "While handle <> 0",
            "  If MemoryBlock_GetMemoryBlockSizeFromHash(handle) <> 28 Then",
            "    seen = seen + \"!\"",
            "  End If",
            "  seen = seen + Str(MemoryBlock_GetInt32Value(handle, 4)) + \"=\" + "
            "Str(MemoryBlock_GetInt32Value(handle, 8)) + \" \"",
            "  k = k + 1",
            "  handle = GetIntegerParameterValue(\"ReceiveEvent\", \"inParam\" + Str(k))",
            "Wend",
            "SetProperty(\"seen\", seen + \"0|\")"};
}

void HIDControllerTest::SetUp() {
    backend_ = std::make_shared<platform::hid::FakeHidBackend>();
    platform::hid::HIDUseBackend(backend_);
}

// The registry goes while the backend is still set. The queue is emptied last, so a notice posted
// before that cannot run in the next test.
void HIDControllerTest::TearDown() {
    registry_.reset();
    platform::hid::HIDUseBackend(nullptr);
    platform::tasks::MainEventQueue().dispatchPending();
}

std::shared_ptr<DJControllerHID> HIDControllerTest::MakeHID(const std::string& code, int32_t vendor,
                                                            int32_t product, bool debugMessages) {
    auto controller = std::make_shared<DJControllerHID>(*registry_);
    controller->SetUniqueID(code);
    controller->ControllerName = QString::fromStdString(code);
    controller->ControllerWriteDebugMessages = debugMessages;
    controller->HIDVendorID = vendor;
    controller->HIDProductID = product;
    controller->AddToDictionaries();
    return controller;
}

bool HIDControllerTest::DispatchUntil(const std::function<bool()>& done) {
    return hidtest::DispatchUntil(done);
}

std::string HIDControllerTest::Seen(DJController& controller) {
    return controller.GetProperty("seen").Text();
}

} // namespace controllertest
