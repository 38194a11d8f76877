#pragma once
// Statuses of the task, queue and event services: 0 is success, failures are negative.
// A poll that finds nothing yet answers kStatusTimeout, the value pollers test for.
#include <cstdint>

namespace platform::tasks {

constexpr int32_t kStatusOK = 0;
constexpr int32_t kStatusParameter = -50;           // an argument out of its range
constexpr int32_t kStatusNoMemory = -108;           // an event or notification could not be stored
constexpr int32_t kStatusPrivileged = -29276;       // the system refused a larger scheduling share
constexpr int32_t kStatusTaskRunning = -29290;      // a task object was started twice
constexpr int32_t kStatusNotATask = -29291;         // the caller is not running inside a task
constexpr int32_t kStatusDeleted = -29295;          // the queue was deleted while it was waited on
constexpr int32_t kStatusTimeout = -29296;          // nothing arrived within the wait
constexpr int32_t kStatusTaskAborted = -29297;      // a task body ended by an exception
constexpr int32_t kStatusNoResources = -29298;      // the system could not start a thread
constexpr int32_t kStatusInvalidId = -29299;        // no queue has this id (never made, or deleted)
constexpr int32_t kStatusParameterNotFound = -9870; // an event has no parameter of that name
constexpr int32_t kStatusNotHandled = -9874;        // a handler passes the event on to the next one
constexpr int32_t kStatusWrongType = -1700;         // an event parameter cannot be read as that type

} // namespace platform::tasks
