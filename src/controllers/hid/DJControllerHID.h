#pragma once
// A controller for USB HID hardware: its bundle names the device by vendor and product ID.
// At initialisation it takes the first device of the HID list with those IDs, queues it and
// maps its elements by cookie; every batch of the device's input then runs the bundle's
// ReceiveEvent script once, with the memory-block handles of the batch's 28-byte event
// records followed by 0. The scripts read and write the device's elements by cookie and send
// whole reports through the HIDElement_ and HIDDevice_ calls.
//
// Each event's block (and its long value's) is released once the run that consumed it is
// over; a script keeps what it needs by copying it.
#include "controllers/DJController.h"
#include "controllers/hid/HIDDevice.h"

#include <map>
#include <optional>

class HIDControllerSupport;

class DJControllerHID : public DJController {
public:
    using DJController::DJController;

    const ControllerInterface& Interface() const override;

    // The common values, then ControllerHIDVendorID and ControllerHIDProductID (a missing
    // key or a value that is no number counts as 0): false unless both are non-zero.
    bool LoadValuesFromBundleInfoPlist(const platform::bundle::Bundle& bundle) override;
    // Also in, or out of, the HID controllers' own dictionary.
    void AddToDictionaries() override;
    void RemoveFromDictionaries() override;
    // Sets HID support up when this run has not yet, takes the device, queues it, maps its
    // elements, then runs the bundle's Initialise script.
    bool Initialise() override;
    // Runs the ShutDown script; after the last HID controller's, the devices are dequeued and
    // the device list released.
    void ShutDown() override;

    // After every controller's Initialise: drops the device list when no HID controller is
    // left registered.
    static void TidyUpAfterInitialisingControllers(DJControllerRegistry& registry);
    // The HID layer's queue callback: `target` is the device handle; `result` tells an
    // unplugged device. Drains the device's queue into one ReceiveEvent run of the
    // controller serving it, the first in the registry's order; no controller, nothing.
    static void HIDEventAvailableInQueue(int64_t target, int32_t result, int64_t refcon, int64_t sender);
    // The next event of the device's queue as a 28-byte block (handle field 0), its long
    // value's bytes in `longValue` (empty when it has none); null when the queue is empty.
    static std::shared_ptr<MemoryBlock> HIDGetEvent(int32_t device, std::vector<uint8_t>& longValue);

    // --- The scripts' calls, by element cookie. An absent cookie answers -1, "" or nothing,
    // after a "--hhhh-- <member> has a KeyNotFoundException" line; while the controller has no
    // device they raise NilObjectException. Statuses are the HID layer's, 0 for success.
    int32_t HIDElement_TransactionAddThisElement(int32_t cookie);
    int32_t HIDElement_TransactionClear(int32_t cookie);
    int32_t HIDElement_TransactionCommit(int32_t cookie);
    int32_t HIDElement_TransactionSetValue(int32_t cookie, int32_t value);
    void HIDElement_SetValue(int32_t cookie, int32_t value);
    // One of the element's Integer answers (its value, usage, range, flags...); `member`
    // names the call in the log line.
    using ElementInteger = int32_t (HIDElement::*)() const;
    int32_t HIDElement_Integer(const char* member, ElementInteger answer, int32_t cookie);
    using ElementText = QString (HIDElement::*)() const;
    QString HIDElement_Text(const char* member, ElementText answer, int32_t cookie);
    bool HIDElement_Exists(int32_t cookie) const;
    // The first `size` bytes of the handle's block as the element's long value, sent at once
    // or held in the device's transaction. -1 for an absent handle (logged), a released one,
    // an absent cookie (logged), or a size below 0 or past the block's end (nothing is sent).
    int32_t HIDElement_SetLongValue(int32_t cookie, int32_t size, int32_t handle);
    int32_t HIDElement_TransactionSetLongValue(int32_t cookie, int32_t size, int32_t handle);
    // The whole block as one report of that type and ID; -1 for an absent or released handle.
    int32_t HIDDevice_SetReport(uint32_t reportType, uint32_t reportID, int32_t handle);

    int32_t HIDVendorID = 0;
    int32_t HIDProductID = 0;
    std::optional<HIDDevice> myHIDDevice;
    // Every element of the device by cookie; none until the device was found.
    std::optional<std::map<int32_t, HIDElement>> myHIDElements;
    // Whether this controller's ShutDown has run.
    bool HasShutDown() const { return hasShutDown_; }

private:
    HIDControllerSupport& Support() const;
    // The element of the cookie; null after the member's line when the device has none.
    HIDElement* FindElement(int32_t cookie, const char* member,
                            const char* lineEnd = " has a KeyNotFoundException");
    // The two long-value calls: `member` names the call, `transaction` picks the element's.
    int32_t SetLongValue(int32_t cookie, int32_t size, int32_t handle, const char* member, bool transaction);
    // The live block of a handle the long-value and report calls take; null after `absentLine`
    // for an absent handle, silently for a released one.
    MemoryBlock* BlockFor(int32_t handle, const QString& absentLine);
    void TakeDevice(const HIDDevice& device);
    void DeliverEvents(int32_t device, bool unplugged);

    bool hasShutDown_ = false;
};
