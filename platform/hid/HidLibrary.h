#pragma once
// The state behind the HID calls (HIDUtilities.h): the backend, the device list and the
// handle tables, and per device its parsed descriptor, connection, queue and output state.
// Lock order: a device's lock before the library's; no call holds the library's while it
// takes a device's. A reader thread takes only its device's.
#include "hid/HIDUtilities.h"
#include "hid/InputDecoder.h"
#include "hid/ReportDescriptor.h"
#include "tasks/EventQueue.h"

#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace platform::hid {

// Events waiting in one device's queue past this many are dropped until the main thread
// catches up: a stuck main thread must not make a jog wheel fill memory.
constexpr size_t kMaxQueuedEvents = 8192;

struct HidDeviceState {
    HidDeviceState(int32_t handle, HidDeviceInfo info, HidDescriptor descriptor,
                   std::shared_ptr<HidBackend> backend);

    const int32_t handle;
    const HidDeviceInfo info;
    const HidDescriptor descriptor;
    const std::shared_ptr<HidBackend> backend; // the one that listed the device opens it
    HidDeviceRecord record;                    // under the library's lock
    std::vector<int32_t> elementHandles;       // [element index], set when the list is built

    std::mutex lock;                           // guards everything below
    std::unique_ptr<HidConnection> connection; // opened at first need, kept until the list goes
    bool gone = false;
    InputDecoder decoder;
    struct QueuedEvent {
        HidInputEvent event;
        std::vector<uint8_t> longValue;
    };
    std::deque<QueuedEvent> events;
    bool noticeOutstanding = false;
    bool queued = false;
    uint64_t queueGeneration = 0; // notices of an earlier queue are dropped
    HIDQueueCallback callback = nullptr;
    int64_t target = 0;
    int64_t refcon = 0;
    // The last bytes set or sent per (report kind, ID), without the ID byte.
    std::map<std::pair<ReportKind, uint8_t>, std::vector<uint8_t>> lastSet;
    struct Held {
        bool hasValue = false;
        int32_t value = 0;
        std::vector<uint8_t> longValue;
        int32_t defaultValue = 0;
        std::vector<uint8_t> defaultLongValue;
    };
    std::map<uint32_t, Held> transaction; // [element index]

    std::thread reader; // started and joined on the main thread only
};

class HidLibrary {
public:
    static HidLibrary& Instance();
    // Joins every reader still running when the process ends.
    ~HidLibrary();

    std::shared_ptr<HidDeviceState> Device(int32_t handle);
    // The device and the element's index, when `element` is an element of `device`.
    std::shared_ptr<HidDeviceState> Element(int32_t device, int32_t element, uint32_t& index);

    std::mutex lock;
    std::shared_ptr<HidBackend> backend;
    bool haveList = false;
    std::vector<std::shared_ptr<HidDeviceState>> devices; // list order
    std::unordered_map<int32_t, size_t> deviceIndex;      // handle -> position in `devices`
    struct ElementRef {
        size_t device;
        uint32_t index;
    };
    std::unordered_map<int32_t, ElementRef> elements;
    tasks::EventQueue::HandlerId noticeHandler = 0;
};

// Under the device's lock: opens the connection when it is not open yet.
int32_t OpenConnectionLocked(HidDeviceState& device);
// Stops the device's queue and joins its reader (main thread, no lock held).
void StopQueue(HidDeviceState& device);
// Installs the main-thread handler of queue notices once (main thread).
void InstallNoticeHandler(HidLibrary& library);
void RemoveNoticeHandler(HidLibrary& library);

} // namespace platform::hid
