/*
 * Owns the device list the HID controllers share and decides which support object the queue
 * callback can reach. InitialiseHIDSupport builds the list and begins serving if that worked. The
 * list goes either after start-up, when no HID controller is registered, or once the last of them
 * has shut down; both ways serving ends first.
 */
#include "controllers/hid/HIDControllerSupport.h"

#include "controllers/DJControllerRegistry.h"
#include "controllers/hid/DJControllerHID.h"
#include "core/ModLogging.h"

namespace {

// Main thread only, as the queue callback is.
HIDControllerSupport* serving = nullptr;

} // namespace

HIDControllerSupport::~HIDControllerSupport() {
    StopServing();
}

HIDControllerSupport* HIDControllerSupport::Serving() {
    return serving;
}

void HIDControllerSupport::StopServing() {
    // Clears the pointer only if it is this object's, so destroying one support object does not
    // cut off another that is serving.
    if (serving == this)
        serving = nullptr;
}

void HIDControllerSupport::InitialiseHIDSupport() {
    ModLogging::LogInfoEvent(QStringLiteral("In InitialiseHIDSupport"));
    if (HIDSupportHasBeenInitialised) {
        ModLogging::LogInfoEvent(QStringLiteral("HID support has already been initialised"));
        return;
    }
    myHIDManager = std::make_unique<HIDManager>();
    myHIDManager->BuildDeviceList();
    // Set whatever the outcome, so that a failed build is not repeated for the next controller.
    HIDSupportHasBeenInitialised = true;
    HIDSupportWasInitialisedSuccessfully = myHIDManager->HasDeviceList();
    ModLogging::LogInfoEvent(HIDSupportWasInitialisedSuccessfully
                                 ? QStringLiteral("HIDSupportWasInitialisedSuccessfully = True")
                                 : QStringLiteral("HIDSupportWasInitialisedSuccessfully = False"));
    if (HIDSupportWasInitialisedSuccessfully)
        serving = this;
}

void HIDControllerSupport::TidyUpAfterInitialisingControllers() {
    if (!HIDSupportHasBeenInitialised || !HIDSupportWasInitialisedSuccessfully)
        return;
    if (registry_.HIDControllers && registry_.HIDControllers->Count() > 0)
        return;
    // The manager's destructor stops every queue and releases the list.
    StopServing();
    myHIDManager.reset();
}

void HIDControllerSupport::TearDownWhenAllShutDown(const DJControllerHID& lastShutDown) {
    if (TornDown || !myHIDManager || !registry_.HIDControllers)
        return;
    const ControllerDictionary& controllers = *registry_.HIDControllers;
    // One controller that has not shut down keeps all the devices queued, so earlier ShutDown
    // calls end here.
    for (size_t i = 0; i < controllers.Count(); ++i)
        if (!static_cast<const DJControllerHID&>(controllers.ValueAt(i)).HasShutDown())
            return;
    TornDown = true;
    // From here no callback reaches a controller, even one posted before the queues stopped.
    StopServing();
    for (size_t i = 0; i < controllers.Count(); ++i) {
        auto& controller = static_cast<DJControllerHID&>(controllers.ValueAt(i));
        if (!controller.myHIDDevice)
            continue;
        // A failing status is logged but does not stop the loop, so the remaining devices still
        // get their turn.
        const int32_t status = controller.myHIDDevice->DeQueueDevice();
        lastShutDown.Log(
            QStringLiteral("--hhhh-- Shutdown for HID Device DeQueued device with osErr = %1").arg(status));
    }
    // The queues go before the list. The manager object itself stays, which is why Initialise asks
    // HasDeviceList and not just for the pointer.
    myHIDManager->ReleaseAllDeviceQueues();
    myHIDManager->ReleaseDeviceList();
}
