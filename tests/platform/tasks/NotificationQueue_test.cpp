/*
 * Passes notifications of three integers through a queue, both by the NotificationQueue object and
 * by its bare id. A wait takes the oldest notification, or returns a status that tells a timeout,
 * a queue deleted during the wait and an unknown id apart. Two tests use a second thread to reach
 * a wait that is already blocking.
 */
#include "tasks/NotificationQueue.h"

#include "tasks/TaskStatus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace platform::tasks;
using namespace std::chrono_literals;

TEST(NotificationQueue, DeliversInOrderOnce) {
    NotificationQueue queue;
    ASSERT_NE(queue.id(), 0u);
    for (int64_t i = 1; i <= 3; ++i)
        ASSERT_EQ(NotifyQueue(queue.id(), {i, -i, i * 100}), kStatusOK);
    for (int64_t i = 1; i <= 3; ++i) {
        Notification notification;
        ASSERT_EQ(queue.wait(&notification, kWaitImmediate), kStatusOK);
        EXPECT_EQ(notification.param1, i);
        EXPECT_EQ(notification.param2, -i);
        EXPECT_EQ(notification.param3, i * 100);
    }
    // The three notifications are used up, so this wait finds nothing and must leave the 9s in
    // place.
    Notification untouched{9, 9, 9};
    EXPECT_EQ(queue.wait(&untouched, kWaitImmediate), kStatusTimeout);
    EXPECT_EQ(untouched.param1, 9);
}

TEST(NotificationQueue, AWaitWithATimeoutTimesOut) {
    NotificationQueue queue;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(queue.wait(nullptr, 30ms), kStatusTimeout);
    // Only the lower bound is checked, as a busy machine may wake the thread much later.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(NotificationQueue, AWaiterWakesWhenANotificationArrives) {
    NotificationQueue queue;
    std::thread notifier([&] {
        std::this_thread::sleep_for(10ms);
        NotifyQueue(queue.id(), {1, 2, 3});
    });
    Notification notification;
    // Passes in either order: a notification sent before the wait begins stays queued for it.
    EXPECT_EQ(queue.wait(&notification, kWaitForever), kStatusOK);
    EXPECT_EQ(notification.param3, 3);
    notifier.join();
}

TEST(NotificationQueue, DeletedAndUnknownQueuesGiveErrorsNotCrashes) {
    QueueId id = 0;
    ASSERT_EQ(CreateQueue(&id), kStatusOK);
    // Not atomic, because it is read only after the join.
    int32_t waited = kStatusOK;
    std::atomic<bool> started{false};
    std::thread waiter([&] {
        started = true;
        waited = WaitOnQueue(id, nullptr, kWaitForever);
    });
    // The waiter must be inside WaitOnQueue before the delete; a loaded machine can keep
    // a new thread from running for a while, so wait for it to start and then some.
    while (!started)
        std::this_thread::yield();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(DeleteQueue(id), kStatusOK);
    waiter.join();
    // A wait in progress learns of the deletion; calls made after it get kStatusInvalidId.
    EXPECT_EQ(waited, kStatusDeleted);

    EXPECT_EQ(WaitOnQueue(id, nullptr, kWaitImmediate), kStatusInvalidId);
    EXPECT_EQ(NotifyQueue(id, {}), kStatusInvalidId);
    EXPECT_EQ(DeleteQueue(id), kStatusInvalidId);
    EXPECT_EQ(WaitOnQueue(0, nullptr, kWaitImmediate), kStatusInvalidId);
    // The id is already invalid here, yet the negative duration is what gets reported, so it is
    // checked first.
    EXPECT_EQ(WaitOnQueue(id, nullptr, WaitDuration(-1)), kStatusParameter);

    QueueId owned = 0;
    {
        NotificationQueue queue;
        owned = queue.id();
        EXPECT_NE(owned, id) << "ids are not reused";
    }
    EXPECT_EQ(NotifyQueue(owned, {}), kStatusInvalidId);
}
