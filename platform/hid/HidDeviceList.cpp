// The device list, its walks and the records behind device and element handles.
#include "hid/HidLibrary.h"
#include "hid/HidStatus.h"
#include "hid/HidrawBackend.h"

#include "platform/audio/HandleTable.h"

namespace platform::hid {

// The decoder is built from the member descriptor, not from the moved-from parameter descriptor_,
// so the class must declare descriptor before decoder.
HidDeviceState::HidDeviceState(int32_t handle_, HidDeviceInfo info_, HidDescriptor descriptor_,
                               std::shared_ptr<HidBackend> backend_)
    : handle(handle_), info(std::move(info_)), descriptor(std::move(descriptor_)),
      backend(std::move(backend_)), decoder(descriptor) {}

// Created on first use, which C++ makes thread-safe for a function static, and destroyed at
// process exit.
HidLibrary& HidLibrary::Instance() {
    static HidLibrary library;
    return library;
}

HidLibrary::~HidLibrary() {
    // Stops each queue while its device state still exists; the members are destroyed only after
    // this body.
    for (const auto& device : devices)
        StopQueue(*device);
}

// Hands out shared ownership, so the state stays alive for the caller after the lock is dropped,
// even if the list is released meanwhile. An unknown handle gives null.
std::shared_ptr<HidDeviceState> HidLibrary::Device(int32_t handle) {
    std::lock_guard guard(lock);
    const auto it = deviceIndex.find(handle);
    return it == deviceIndex.end() ? nullptr : devices[it->second];
}

// Finds the element and checks that it belongs to the given device: a valid element handle paired
// with another device's handle gives null. The index is written only on success and counts within
// that device's descriptor.
std::shared_ptr<HidDeviceState> HidLibrary::Element(int32_t device, int32_t element, uint32_t& index) {
    std::lock_guard guard(lock);
    const auto it = elements.find(element);
    if (it == elements.end() || devices[it->second.device]->handle != device)
        return nullptr;
    index = it->second.index;
    return devices[it->second.device];
}

namespace {

// Page 0 accepts every device and ignores the usage. Page 1 with usage 0 accepts any usage on page
// 1, while page 1 with usage 6 needs both to match.
bool Matches(const HidDescriptor& descriptor, uint32_t usagePage, uint32_t usage) {
    if (usagePage == 0)
        return true;
    return uint32_t(descriptor.usagePage) == usagePage && (usage == 0 || uint32_t(descriptor.usage) == usage);
}

HidDeviceRecord RecordOf(const HidDeviceInfo& info, const HidDescriptor& descriptor) {
    HidDeviceRecord record;
    record.transport = info.transport;
    record.vendorID = info.vendorID;
    record.productID = info.productID;
    record.version = info.version;
    record.manufacturer = info.manufacturer;
    record.product = info.product;
    record.serial = info.serial;
    record.locationID = info.locationID;
    record.usagePage = descriptor.usagePage;
    record.usage = descriptor.usage;
    descriptor.CountInto(record);
    return record;
}

// Gives the bit that a caller's type mask is tested against; an element that is in no report
// counts as a collection.
uint32_t MaskOf(const HidElement& element) {
    switch (element.report) {
    case ReportKind::Input:
        return kElementMaskInput;
    case ReportKind::Output:
        return kElementMaskOutput;
    case ReportKind::Feature:
        return kElementMaskFeature;
    case ReportKind::None:
        return kElementMaskCollection;
    }
    return 0;
}

// The handle of the first element from `from` on that the mask selects, or 0.
int32_t FindElement(const HidDeviceState& device, size_t from, uint32_t typeMask) {
    // A start at or past the end skips the loop, so asking for the element after the last one
    // gives 0.
    for (size_t i = from; i < device.descriptor.elements.size(); ++i)
        if (MaskOf(device.descriptor.elements[i]) & typeMask)
            return device.elementHandles[i];
    return 0;
}

} // namespace

void HIDUseBackend(std::shared_ptr<HidBackend> backend) {
    // Comes before the guard because the release takes library.lock itself.
    HIDReleaseDeviceList();
    auto& library = HidLibrary::Instance();
    std::lock_guard guard(library.lock);
    library.backend = std::move(backend);
}

int32_t HIDBuildDeviceList(uint32_t usagePage, uint32_t usage) {
    // The old list goes before enumeration is tried, so a failed build leaves no list rather than
    // the previous one.
    HIDReleaseDeviceList();
    auto& library = HidLibrary::Instance();
    // Held until the list is complete, so the other calls here cannot see a half-built one.
    std::lock_guard guard(library.lock);
    // The default backend is made only when none was set, and is then kept for later builds.
    if (!library.backend)
        library.backend = std::make_shared<HidrawBackend>();
    std::vector<HidDeviceInfo> found;
    if (library.backend->Enumerate(found) != kHidSuccess)
        return 0;
    for (auto& info : found) {
        HidDescriptor descriptor;
        if (ParseReportDescriptor(info.reportDescriptor, descriptor) != kHidSuccess)
            continue; // a device whose descriptor we cannot trust is refused
        if (!Matches(descriptor, usagePage, usage))
            continue;
        // 0 means no handle, so the loop stops there and the build succeeds with the devices added
        // so far.
        const int32_t handle = NextHandleID();
        if (handle == 0)
            break;
        // Must be made before info and descriptor are moved into the device state below.
        HidDeviceRecord record = RecordOf(info, descriptor);
        auto device =
            std::make_shared<HidDeviceState>(handle, std::move(info), std::move(descriptor), library.backend);
        device->record = std::move(record);
        device->elementHandles.resize(device->descriptor.elements.size());
        for (uint32_t i = 0; i < device->elementHandles.size(); ++i) {
            const int32_t element = NextHandleID();
            device->elementHandles[i] = element;
            // The device is not in the list yet, so the current size is the position it will get:
            // with two devices listed, the third's elements refer to 2. The push_back below must
            // stay the only one in this pass.
            library.elements.emplace(element, HidLibrary::ElementRef{library.devices.size(), i});
        }
        library.deviceIndex.emplace(handle, library.devices.size());
        library.devices.push_back(std::move(device));
    }
    // Set even when no device matched, so an empty list still counts as built.
    library.haveList = true;
    return 1;
}

bool HIDHaveDeviceList() {
    auto& library = HidLibrary::Instance();
    std::lock_guard guard(library.lock);
    return library.haveList;
}

uint32_t HIDCountDevices() {
    auto& library = HidLibrary::Instance();
    std::lock_guard guard(library.lock);
    return uint32_t(library.devices.size());
}

void HIDReleaseDeviceList() {
    auto& library = HidLibrary::Instance();
    // Runs while the devices are still listed, and before library.lock is taken here.
    HIDReleaseAllDeviceQueues();
    // Declared outside the locked block, so states whose last reference is held here are destroyed
    // after the lock is released.
    std::vector<std::shared_ptr<HidDeviceState>> released;
    {
        std::lock_guard guard(library.lock);
        released.swap(library.devices);
        library.deviceIndex.clear();
        library.elements.clear();
        library.haveList = false;
    }
    RemoveNoticeHandler(library);
    // Connections close here, after every reader was joined.
}

int32_t HIDGetFirstDevice() {
    auto& library = HidLibrary::Instance();
    std::lock_guard guard(library.lock);
    return library.devices.empty() ? 0 : library.devices.front()->handle;
}

// Walks by position in the list. With three devices, the handle at position 1 leads to position 2,
// and the one at position 2 gives 0, as does an unknown handle.
int32_t HIDGetNextDevice(int32_t device) {
    auto& library = HidLibrary::Instance();
    std::lock_guard guard(library.lock);
    const auto it = library.deviceIndex.find(device);
    if (it == library.deviceIndex.end() || it->second + 1 >= library.devices.size())
        return 0;
    return library.devices[it->second + 1]->handle;
}

int32_t HIDGetFirstDeviceElement(int32_t device, uint32_t typeMask) {
    auto& library = HidLibrary::Instance();
    std::lock_guard guard(library.lock);
    const auto it = library.deviceIndex.find(device);
    return it == library.deviceIndex.end() ? 0 : FindElement(*library.devices[it->second], 0, typeMask);
}

int32_t HIDGetNextDeviceElement(int32_t element, uint32_t typeMask) {
    auto& library = HidLibrary::Instance();
    std::lock_guard guard(library.lock);
    const auto it = library.elements.find(element);
    if (it == library.elements.end())
        return 0;
    // The position comes from the handle alone, so no walk state is kept and the mask may change
    // between calls. The search stays within the element's own device.
    return FindElement(*library.devices[it->second.device], it->second.index + 1, typeMask);
}

int32_t HIDGetDeviceRecord(int32_t device, HidDeviceRecord& record) {
    auto& library = HidLibrary::Instance();
    std::lock_guard guard(library.lock);
    const auto it = library.deviceIndex.find(device);
    if (it == library.deviceIndex.end())
        return kHidErrInvalidHandle;
    // A copy of the editable record, so it shows values changed through HIDSetDeviceField.
    record = library.devices[it->second]->record;
    return kHidSuccess;
}

int32_t HIDGetElementRecord(int32_t element, HidElementRecord& record) {
    auto& library = HidLibrary::Instance();
    std::lock_guard guard(library.lock);
    const auto it = library.elements.find(element);
    if (it == library.elements.end())
        return kHidErrInvalidHandle;
    record = library.devices[it->second.device]->descriptor.elements[it->second.index].record;
    return kHidSuccess;
}

// Changes only the record that HIDGetDeviceRecord copies out. The device's info and parsed
// descriptor keep their values, and building the list again starts from what the backend reports.
int32_t HIDSetDeviceField(int32_t device, HidDeviceField field, int32_t value) {
    auto& library = HidLibrary::Instance();
    std::lock_guard guard(library.lock);
    const auto it = library.deviceIndex.find(device);
    if (it == library.deviceIndex.end())
        return kHidErrInvalidHandle;
    HidDeviceRecord& record = library.devices[it->second]->record;
    switch (field) {
    case HidDeviceField::VendorID:
        record.vendorID = value;
        break;
    case HidDeviceField::ProductID:
        record.productID = value;
        break;
    case HidDeviceField::UsagePage:
        record.usagePage = value;
        break;
    case HidDeviceField::Usage:
        record.usage = value;
        break;
    }
    return kHidSuccess;
}

} // namespace platform::hid
