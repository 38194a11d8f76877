/*
 * Binds a controller to one USB HID device and turns the device's queued input into script runs.
 * Initialise searches the device list held by the registry's shared HID support, and TakeDevice
 * keeps the match, starts its queue and maps its elements. From then on the static queue callback
 * finds the controller by device handle, and DeliverEvents drains the queue into a single event
 * array. ShutDown marks the controller as finished and leaves it to the shared support whether the
 * devices can be let go.
 */
#include "controllers/hid/DJControllerHID.h"

#include "bundle/Bundle.h"
#include "controllers/DJControllerRegistry.h"
#include "controllers/hid/HIDControllerSupport.h"
#include "hid/HIDUtilities.h"
#include "hid/HidStatus.h"

using namespace platform::hid;

HIDControllerSupport& DJControllerHID::Support() const {
    // Created on first use and kept in the registry, so that its HID controllers share one device
    // list.
    auto& support = Registry().HIDSupport;
    if (!support)
        support = std::make_unique<HIDControllerSupport>(Registry());
    return *support;
}

bool DJControllerHID::LoadValuesFromBundleInfoPlist(const platform::bundle::Bundle& bundle) {
    if (!DJController::LoadValuesFromBundleInfoPlist(bundle))
        return false;
    HIDVendorID = GetIntegerFromCFObject(bundle.ValueForInfoDictionaryKey("ControllerHIDVendorID"));
    HIDProductID = GetIntegerFromCFObject(bundle.ValueForInfoDictionaryKey("ControllerHIDProductID"));
    Log(QStringLiteral("--hhhh-- HIDVendorID is %1").arg(HIDVendorID));
    Log(QStringLiteral("--hhhh-- HIDProductID is %1").arg(HIDProductID));
    return HIDVendorID != 0 && HIDProductID != 0;
}

void DJControllerHID::AddToDictionaries() {
    AddToClassDictionary(Registry().HIDControllers,
                         QStringLiteral("--hhhh-- Added a DJControllerHID to the dictionary"));
    DJController::AddToDictionaries();
}

void DJControllerHID::RemoveFromDictionaries() {
    if (!Registry().HIDControllers)
        return;
    RemoveFromClassDictionary(Registry().HIDControllers,
                              QStringLiteral("--hhhh-- Removed a DJControllerHID from the dictionary"));
    DJController::RemoveFromDictionaries();
}

bool DJControllerHID::Initialise() {
    HIDControllerSupport& support = Support();
    // The first HID controller to get here builds the list; later ones reuse the outcome, a failed
    // one included.
    if (!support.HIDSupportHasBeenInitialised)
        support.InitialiseHIDSupport();
    if (!support.HIDSupportWasInitialisedSuccessfully) {
        Log(QStringLiteral("--!!!!-- Unable to initialise HID support"));
        return false;
    }
    // The list is gone once the tidy-up dropped it or the tear-down released it.
    if (!support.myHIDManager || !support.myHIDManager->HasDeviceList()) {
        Log(QStringLiteral("--!!!!-- No HID devices available"));
        return false;
    }
    HIDManager& manager = *support.myHIDManager;
    const int32_t n = manager.NumberOfDevices();
    if (n == 0)
        Log(QStringLiteral("--!!!!-- No HID devices available"));
    // Drops the device of an earlier run, so that the test after the loop speaks for this search
    // alone.
    myHIDDevice.reset();
    HIDDevice device = manager.GetFirstDevice();
    // The next device is fetched only while i is still below n: with n = 2 and no match,
    // GetNextDevice is called once. A device that is not initialised ends the walk early.
    for (int32_t i = 0; i < n && device.Initialised();) {
        if (device.VendorID() == HIDVendorID && device.ProductID() == HIDProductID) {
            TakeDevice(device);
            break;
        }
        if (++i < n)
            device = manager.GetNextDevice(&device);
    }
    if (!myHIDDevice) {
        Log(QStringLiteral("--!!!!-- No instances of HID Device found: ") + ControllerName);
        return false;
    }
    Log(QStringLiteral("--hhhh-- Found an instance of HID Device: ") + ControllerName);
    // The script comes last because its calls by cookie throw until TakeDevice has filled
    // myHIDElements.
    return DJController::Initialise();
}

void DJControllerHID::TakeDevice(const HIDDevice& device) {
    Log(QStringLiteral("--hhhh-- Found our HID Device: ") + ControllerName);
    myHIDDevice = device;
    // Both statuses are only logged: a device that fails to queue still counts as found.
    Log(QStringLiteral("--hhhh-- Queued device with error of: %1").arg(myHIDDevice->QueueDevice()));
    Log(QStringLiteral("--hhhh-- SetQueueCallback for device with error of: %1")
            .arg(myHIDDevice->SetQueueCallback(&DJControllerHID::HIDEventAvailableInQueue)));
    // Starts an empty map, discarding that of an earlier run. If a cookie came up twice, the later
    // element would stay.
    myHIDElements.emplace();
    for (HIDElement element = myHIDDevice->GetFirstElement(int32_t(kElementMaskAll)); element.Initialised();
         element = myHIDDevice->GetNextElement(&element, int32_t(kElementMaskAll)))
        (*myHIDElements).insert_or_assign(element.Cookie(), element);
}

void DJControllerHID::ShutDown() {
    DJController::ShutDown();
    // Set before the support is asked, because TearDownWhenAllShutDown reads this flag on the
    // registered HID controllers, and this one would otherwise hold up the tear-down.
    hasShutDown_ = true;
    if (Registry().HIDSupport)
        Registry().HIDSupport->TearDownWhenAllShutDown(*this);
}

void DJControllerHID::TidyUpAfterInitialisingControllers(DJControllerRegistry& registry) {
    if (registry.HIDSupport)
        registry.HIDSupport->TidyUpAfterInitialisingControllers();
}

std::shared_ptr<MemoryBlock> DJControllerHID::HIDGetEvent(int32_t device, std::vector<uint8_t>& longValue) {
    HidEventBytes record;
    if (!platform::hid::HIDGetEvent(device, record, &longValue))
        return nullptr;
    return MemoryBlock::FromBytes(record);
}

void DJControllerHID::HIDEventAvailableInQueue(int64_t target, int32_t result, int64_t, int64_t) {
    // The callback is static and is given no controller, so it starts from the support object now
    // serving. That is null once StopServing has run, and a late callback then does nothing.
    HIDControllerSupport* support = HIDControllerSupport::Serving();
    if (!support || !support->Registry().HIDControllers)
        return;
    const ControllerDictionary& controllers = *support->Registry().HIDControllers;
    for (size_t i = 0; i < controllers.Count(); ++i) {
        // The cast relies on this dictionary holding DJControllerHID objects alone.
        auto& controller = static_cast<DJControllerHID&>(controllers.ValueAt(i));
        if (controller.myHIDDevice && controller.myHIDDevice->Data() == target) {
            controller.DeliverEvents(int32_t(target), result == kHidErrDeviceGone);
            return;
        }
    }
}

void DJControllerHID::DeliverEvents(int32_t device, bool unplugged) {
    std::vector<int32_t> events;
    std::vector<int32_t> releaseAfter;
    std::vector<uint8_t> longValue;
    // Takes the whole queue before the scripts run: two events without long values give the array
    // {h1, h2, 0}.
    while (std::shared_ptr<MemoryBlock> record = HIDGetEvent(device, longValue)) {
        if (!longValue.empty()) {
            // Scripts reach the long value's bytes by the handle at offset 24.
            const int32_t longHandle =
                MemoryBlock_AddMemoryBlockToScriptMemoryBlockDictionary(MemoryBlock::FromBytes(longValue));
            // Has to happen before the record is moved into the dictionary below, after which this
            // pointer no longer owns it.
            record->WriteUnsigned(24, 4, uint32_t(longHandle));
            if (longHandle != 0)
                releaseAfter.push_back(longHandle);
        }
        const int32_t handle = MemoryBlock_AddMemoryBlockToScriptMemoryBlockDictionary(std::move(record));
        // 0 would end the list early: an event no handle is left for is dropped.
        if (handle == 0)
            continue;
        events.push_back(handle);
        releaseAfter.push_back(handle);
    }
    // Added even when the queue gave nothing; the array is then just {0}.
    events.push_back(0);
    ReceiveEventArray(events, std::move(releaseAfter));
    // Done after the events were delivered, so that buttons pressed in this last batch are cleared
    // as well.
    if (unplugged) {
        // Its release will never come: a held-button timer would drive the rack for ever.
        Log(QStringLiteral("--hhhh-- The HID device was unplugged: ") + ControllerName);
        if (CurrentlyPressedButtons)
            CurrentlyPressedButtons->clear();
    }
}
