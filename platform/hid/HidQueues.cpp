// Event queues: a reader thread per queued device turns input reports into element events
// and posts one notice per batch to the main event queue; the notice's handler runs the
// queue's callback on the main thread.
#include "fourcc/FourCC.h"
#include "hid/HidLibrary.h"
#include "hid/HidStatus.h"
#include "tasks/TaskStatus.h"

#include <ctime>

namespace platform::hid {

namespace {

// Carries input from a reader thread to a callback on the main thread. Queuing a device opens its
// connection and starts ReadReports, which decodes each report, appends the events and posts a
// notice unless one is outstanding. OnNotice checks that the notice belongs to the present queue
// and runs the callback, which can then drain the events with HIDGetEvent. The device's lock
// guards the events, the flags and the generation that tie the two threads together. StopQueue
// raises the generation, cancels the read and joins the reader.
constexpr uint32_t kNoticeClass = FourCC("HIDq");
constexpr uint32_t kNoticeKind = FourCC("evnt");
constexpr uint32_t kParamDevice = FourCC("devc");
constexpr uint32_t kParamGeneration = FourCC("gene");
constexpr uint32_t kParamResult = FourCC("resu");

// Seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005. Setting
// the wall clock does not disturb this clock.
uint64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

void PostNotice(int32_t device, uint64_t generation, int32_t result) {
    tasks::Event notice(kNoticeClass, kNoticeKind);
    notice.setInt32(kParamDevice, device);
    notice.setInt64(kParamGeneration, int64_t(generation));
    notice.setInt32(kParamResult, result);
    tasks::MainEventQueue().post(std::move(notice));
}

// Runs on the reader thread until a read fails or is cancelled. The shared pointer keeps the
// device, and with it the raw connection, alive for as long as the loop runs.
void ReadReports(std::shared_ptr<HidDeviceState> device, HidConnection* connection, uint64_t generation) {
    std::vector<uint8_t> report;
    std::vector<HidInputEvent> batch;
    std::vector<uint8_t> longValues;
    for (;;) {
        const int32_t status = connection->ReadInput(report);
        if (status == kHidErrNotQueued)
            return; // dequeued
        const uint64_t now = MonotonicNs();
        bool post = false;
        {
            std::lock_guard guard(device->lock);
            if (status != kHidSuccess) {
                device->gone = true;
                post = true;
            } else {
                batch.clear();
                longValues.clear();
                device->decoder.Decode(report, now, batch, longValues);
                for (const auto& event : batch) {
                    // With 8190 events waiting, a batch of five adds its first two and loses the
                    // other three; older events are kept.
                    if (device->events.size() >= kMaxQueuedEvents)
                        break;
                    // longValues is shared by the whole batch and cleared for the next report, so
                    // each event takes its own copy of its slice.
                    const auto longValue = std::span(longValues).subspan(event.longOffset, event.longSize);
                    device->events.push_back({event, {longValue.begin(), longValue.end()}});
                }
                // One notice covers everything queued until OnNotice clears the flag, so a fast
                // device does not flood the main event queue.
                if (!batch.empty() && !device->noticeOutstanding) {
                    device->noticeOutstanding = true;
                    post = true;
                }
            }
        }
        if (post)
            PostNotice(device->handle, generation, status == kHidSuccess ? kHidSuccess : kHidErrDeviceGone);
        if (status != kHidSuccess)
            return;
    }
}

int32_t OnNotice(const tasks::Event& notice) {
    int32_t handle = 0, result = 0;
    int64_t generation = 0;
    notice.getInt32(kParamDevice, &handle);
    notice.getInt64(kParamGeneration, &generation);
    notice.getInt32(kParamResult, &result);
    const auto device = HidLibrary::Instance().Device(handle);
    if (!device)
        return tasks::kStatusOK;
    HIDQueueCallback callback = nullptr;
    int64_t target = 0, refcon = 0;
    {
        std::lock_guard guard(device->lock);
        // A notice can outlive its queue: one posted under generation 4 is dropped once StopQueue
        // has made it 5.
        if (!device->queued || device->queueGeneration != uint64_t(generation))
            return tasks::kStatusOK;
        if (result == kHidSuccess) {
            // Cleared before the callback runs, so a report decoded during the callback posts a
            // new notice.
            device->noticeOutstanding = false;
            if (device->events.empty())
                return tasks::kStatusOK;
        }
        callback = device->callback;
        target = device->target;
        refcon = device->refcon;
    }
    // Called without the lock, because the callback may call HIDGetEvent or HIDDequeueDevice,
    // which lock the same non-recursive mutex.
    if (callback)
        callback(target, result, refcon, handle);
    return tasks::kStatusOK;
}

} // namespace

void InstallNoticeHandler(HidLibrary& library) {
    if (library.noticeHandler == 0)
        library.noticeHandler = tasks::MainEventQueue().installHandler(kNoticeClass, kNoticeKind, OnNotice);
}

void RemoveNoticeHandler(HidLibrary& library) {
    if (library.noticeHandler != 0)
        tasks::MainEventQueue().removeHandler(library.noticeHandler);
    library.noticeHandler = 0;
}

int32_t OpenConnectionLocked(HidDeviceState& device) {
    if (device.gone)
        return kHidErrDeviceGone;
    if (device.connection)
        return kHidSuccess;
    const int32_t status = device.backend->Open(device.info, device.connection);
    // Only this status is final; after another failure, such as a refused permission, the next
    // call tries again.
    if (status == kHidErrDeviceGone)
        device.gone = true;
    return status;
}

void StopQueue(HidDeviceState& device) {
    HidConnection* connection = nullptr;
    {
        std::lock_guard guard(device.lock);
        if (!device.queued)
            return;
        device.queued = false;
        ++device.queueGeneration;
        device.events.clear();
        device.noticeOutstanding = false;
        connection = device.connection.get();
    }
    // The lock is released first: the reader may need it to finish its present report, and joining
    // while holding it would deadlock. Reads resume only after the join, when the old reader can
    // no longer pick them up.
    if (connection)
        connection->CancelRead();
    if (device.reader.joinable())
        device.reader.join();
    if (connection)
        connection->ResumeReads();
}

int32_t HIDQueueDevice(int32_t handle) {
    auto& library = HidLibrary::Instance();
    const auto device = library.Device(handle);
    if (!device)
        return kHidErrInvalidHandle;
    std::lock_guard guard(device->lock);
    if (device->gone)
        return kHidErrDeviceGone;
    if (device->queued)
        return kHidSuccess;
    if (const int32_t status = OpenConnectionLocked(*device); status != kHidSuccess)
        return status;
    device->queued = true;
    try {
        device->reader = std::thread(ReadReports, device, device->connection.get(), device->queueGeneration);
    } catch (const std::system_error&) {
        device->queued = false;
        return kHidErrNoResources;
    }
    return kHidSuccess;
}

int32_t HIDDequeueDevice(int32_t handle) {
    const auto device = HidLibrary::Instance().Device(handle);
    if (!device)
        return kHidErrInvalidHandle;
    {
        std::lock_guard guard(device->lock);
        if (!device->queued)
            return kHidErrNotQueued;
    }
    StopQueue(*device);
    return kHidSuccess;
}

int32_t HIDSetQueueCallback(int32_t handle, HIDQueueCallback callback, int64_t target, int64_t refcon) {
    auto& library = HidLibrary::Instance();
    const auto device = library.Device(handle);
    if (!device)
        return kHidErrInvalidHandle;
    {
        std::lock_guard guard(library.lock);
        InstallNoticeHandler(library);
    }
    bool post = false;
    uint64_t generation = 0;
    {
        std::lock_guard guard(device->lock);
        device->callback = callback;
        device->target = target;
        device->refcon = refcon;
        // Events that arrived before there was a callback to hear of them.
        if (device->queued && !device->events.empty() && !device->noticeOutstanding) {
            // Set under the same lock as the test, so the reader cannot post a second notice for
            // these events.
            device->noticeOutstanding = true;
            post = true;
            generation = device->queueGeneration;
        }
    }
    if (post)
        PostNotice(handle, generation, kHidSuccess);
    return kHidSuccess;
}

// Takes the oldest event off the queue; false means an unknown handle or nothing waiting. With a
// null longValue the long bytes are dropped with the event, though the record still tells their
// size.
bool HIDGetEvent(int32_t handle, HidEventBytes& record, std::vector<uint8_t>* longValue) {
    const auto device = HidLibrary::Instance().Device(handle);
    if (!device)
        return false;
    std::lock_guard guard(device->lock);
    if (device->events.empty())
        return false;
    auto& [event, queuedLongValue] = device->events.front();
    HidEventRecord fields;
    fields.type = event.type;
    fields.cookie = event.cookie;
    fields.value = event.value;
    fields.timeStampNs = event.timeStampNs;
    fields.longValueSize = event.longSize;
    record = EncodeHidEventRecord(fields);
    if (longValue)
        *longValue = std::move(queuedLongValue);
    device->events.pop_front();
    return true;
}

void HIDReleaseAllDeviceQueues() {
    std::vector<std::shared_ptr<HidDeviceState>> devices;
    {
        auto& library = HidLibrary::Instance();
        std::lock_guard guard(library.lock);
        // A copy of the list, so the library's lock is free before StopQueue takes each device's
        // and waits for its reader.
        devices = library.devices;
    }
    for (const auto& device : devices)
        StopQueue(*device);
}

} // namespace platform::hid
