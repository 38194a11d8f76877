#pragma once
// What the HID controllers of a run share: the one device list (built once, by the first HID
// controller that initialises, and never again in that run, whatever came of it), and the
// tear-down of queues and list at quit, which runs once, after the last HID controller's own
// shut-down.
//
// The HID layer's queue callback is a plain function told only the device: it reaches the
// controllers through the support that built the list, the one live support of the process
// (the HID layer's device list is process-wide too).
#include "controllers/hid/HIDManager.h"

#include <memory>

class DJControllerHID;
struct DJControllerRegistry;

class HIDControllerSupport {
public:
    explicit HIDControllerSupport(DJControllerRegistry& registry) : registry_(registry) {}
    ~HIDControllerSupport();
    HIDControllerSupport(const HIDControllerSupport&) = delete;
    HIDControllerSupport& operator=(const HIDControllerSupport&) = delete;

    // Builds the list of every HID device, unless this run built one already.
    void InitialiseHIDSupport();
    // After every controller's Initialise: with no HID controller left registered, the
    // queues and the list go with the manager.
    void TidyUpAfterInitialisingControllers();
    // Once every registered HID controller has shut down (and only once a run): dequeues
    // their devices and releases every queue and the list. `lastShutDown`'s debug flag
    // decides whether the dequeue lines are written.
    void TearDownWhenAllShutDown(const DJControllerHID& lastShutDown);

    // The support whose controllers the queue callback serves; null when none has a list.
    static HIDControllerSupport* Serving();
    DJControllerRegistry& Registry() const { return registry_; }

    std::unique_ptr<HIDManager> myHIDManager;
    bool HIDSupportHasBeenInitialised = false;
    bool HIDSupportWasInitialisedSuccessfully = false;
    bool TornDown = false;

private:
    void StopServing();

    DJControllerRegistry& registry_;
};
