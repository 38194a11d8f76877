#pragma once
// The native record of one iPhoneConnector object: which phone, the connection to it, and
// the copy of its music database that the object's task fetches. The object's
// myParametersRef is this record's address; it tags every message the task posts.
//
// Threads: the program sets the settings on the main thread before RunThread and reads the
// results after the task's termination notice (or, for the copy, after the success message).
// The connection is written by the task and may be read at any time.
#include "phone/PhoneFileService.h"
#include "tasks/EventQueue.h"
#include "tasks/NotificationQueue.h"
#include "tasks/Task.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Ambiro {

class iPhoneConnectorData {
public:
    // `service` reaches the phones and `mainEventQueue` receives the task's messages; both
    // must outlive the record.
    explicit iPhoneConnectorData(
        platform::PhoneFileService& service = platform::PhoneFileService::Shared(),
        platform::tasks::EventQueue& mainEventQueue = platform::tasks::MainEventQueue());
    // Cancels a task still running and waits for it: the task never touches a freed record.
    ~iPhoneConnectorData();
    iPhoneConnectorData(const iPhoneConnectorData&) = delete;
    iPhoneConnectorData& operator=(const iPhoneConnectorData&) = delete;

    // Settings.
    uint32_t iPhoneDevicePtr = 0; // the phone's device id in the service
    int32_t WhereFrom = 0;        // the caller's tag, stored only
    int32_t TaskWeight = 100;     // stored only: the task runs at the default weight
    // The phone's file-service connection id: given by the program, or opened and stored by
    // the task (then the program keeps it). 0 for none.
    std::atomic<uint32_t> iPhoneAFCConnectionPtr{0};

    // Starts the task once; `terminationParam2` travels in its termination notice beside the
    // record's address. The task's status (kStatusTaskRunning when started before).
    int32_t RunThread(int64_t terminationParam2);

    // The database copy, owned by the record. Filled by the task; read it only after the
    // success message.
    const std::vector<uint8_t>& DatabaseBuffer() const { return databaseBuffer_; }

    platform::tasks::QueueId NotifyQueue() const { return notifyQueue_.id(); }
    platform::tasks::EventQueue& MainEventQueue() const { return mainEventQueue_; }
    platform::PhoneFileService& Service() const { return service_; }

private:
    friend class iPhoneConnectorTask;

    platform::PhoneFileService& service_;
    platform::tasks::EventQueue& mainEventQueue_;
    platform::tasks::NotificationQueue notifyQueue_;
    std::vector<uint8_t> databaseBuffer_;
    // Set by the destructor; the task checks it between its steps and reads.
    std::atomic<bool> cancelled_{false};
    // Last member: joined first when the record goes, while everything above still exists.
    platform::tasks::Task task_;
};

} // namespace Ambiro
