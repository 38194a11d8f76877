/*
 * Runs functions on Task threads and checks how their end, their failure and their share of the
 * processor show outside. A task's result travels as the third value of a notification to the
 * queue given at start, or the test calls join() and reads what the body stored. Weights are
 * observed through the nice value of single threads, which Linux keeps per thread id.
 */
#include "tasks/Task.h"

#include "tasks/NormalShare.h"
#include "tasks/TaskStatus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace platform::tasks;
using namespace std::chrono_literals;

namespace {

// Polls as the program does while it keeps playing: immediate waits 10 ms apart.
int32_t PollForEnd(const NotificationQueue& queue, Notification* notification) {
    // Gives up after 1000 pauses of 10 ms, at least ten seconds, and returns kStatusTimeout so
    // that a lost notification fails the test and does not hang it.
    int32_t status = queue.wait(notification, kWaitImmediate);
    for (int polls = 0; status == kStatusTimeout && polls < 1000; ++polls) {
        std::this_thread::sleep_for(10ms);
        status = queue.wait(notification, kWaitImmediate);
    }
    return status;
}

} // namespace

TEST(Task, ItsEndReachesItsQueueWithItsResult) {
    NotificationQueue queue;
    Task task;
    // 11 and 22 come back unchanged as param1 and param2; the function's result, -43, becomes
    // param3.
    ASSERT_EQ(task.start([] { return int32_t(-43); }, queue.id(), 11, 22), kStatusOK);
    EXPECT_NE(task.id(), 0u);
    Notification notification;
    ASSERT_EQ(PollForEnd(queue, &notification), kStatusOK);
    EXPECT_EQ(notification.param1, 11);
    EXPECT_EQ(notification.param2, 22);
    EXPECT_EQ(notification.param3, -43);
    // Even after its end was announced, the task refuses a second start.
    EXPECT_EQ(task.start([] { return int32_t(0); }, queue.id()), kStatusTaskRunning);
}

TEST(Task, AnExceptionEndsTheTaskAsAborted) {
    NotificationQueue queue;
    Task task;
    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // void.
    ASSERT_EQ(task.start([]() -> int32_t { throw std::runtime_error("no"); }, queue.id()), kStatusOK);
    Notification notification;
    ASSERT_EQ(queue.wait(&notification, kWaitForever), kStatusOK);
    EXPECT_EQ(notification.param3, kStatusTaskAborted);
}

TEST(Task, ItsOwnerWaitsForItBeforeGoing) {
    std::atomic<bool> finished{false};
    {
        NotificationQueue queue;
        // Declared after the queue and so destroyed before it. Leaving the scope must wait out the
        // 20 ms body, or finished would still be false below.
        Task task;
        ASSERT_EQ(task.start(
                      [&] {
                          std::this_thread::sleep_for(20ms);
                          finished = true;
                          return int32_t(0);
                      },
                      queue.id()),
                  kStatusOK);
        // The queue goes before the task: its notice is dropped, nothing breaks.
    }
    EXPECT_TRUE(finished);
}

TEST(Task, SetsItsOwnWeight) {
    // The weight itself is valid; the call fails because the main thread is not a task.
    EXPECT_EQ(SetCurrentTaskWeight(1), kStatusNotATask);
    // With a thread id, PRIO_PROCESS addresses that one thread on Linux, not the whole process.
    int mainNice = getpriority(PRIO_PROCESS, id_t(gettid()));
    struct Seen {
        int32_t tooSmall, tooLarge, lowest;
        int nice;
    } seen{};
    Task task;
    ASSERT_EQ(task.start(
                  [&] {
                      seen.tooSmall = SetCurrentTaskWeight(0);
                      seen.tooLarge = SetCurrentTaskWeight(10001);
                      seen.lowest = SetCurrentTaskWeight(1);
                      seen.nice = getpriority(PRIO_PROCESS, id_t(gettid()));
                      return int32_t(0);
                  },
                  0),
              kStatusOK);
    // Started with queue id 0, the task has no queue to notify, so join() marks its end and makes
    // seen ready to read.
    task.join();
    EXPECT_EQ(seen.tooSmall, kStatusParameter);
    EXPECT_EQ(seen.tooLarge, kStatusParameter);
    EXPECT_EQ(seen.lowest, kStatusOK);
    // 19 is the highest nice value on Linux, which means the smallest share.
    EXPECT_EQ(seen.nice, 19);
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(gettid())), mainNice) << "only the task's thread changed";
}

// A weighted task that starts a thread serving the program (an audio device's, a decoder) hands
// the start over: that thread keeps the program's share, while the task's own work stays at its
// weight. What the start throws reaches the task.
TEST(Task, AThreadStartedAtNormalShareFromAWeightedTaskKeepsTheProgramsShare) {
    const int mainNice = getpriority(PRIO_PROCESS, id_t(gettid()));
    struct Seen {
        int taskNice = 0, startedNice = 0;
        bool weighted = false;
        std::string thrown;
    } seen;
    Task task;
    ASSERT_EQ(task.start(
                  [&] {
                      SetCurrentTaskWeight(1);
                      seen.weighted = CurrentTaskIsWeighted();
                      seen.taskNice = getpriority(PRIO_PROCESS, id_t(gettid()));
                      // Declared outside the function handed over, so the task can still join the
                      // thread once RunAtNormalShare returns.
                      std::thread started;
                      // A new thread inherits the nice value of the thread that creates it.
                      // Started directly from here it would get 19; created through
                      // RunAtNormalShare it must get the main thread's value.
                      RunAtNormalShare([&] {
                          started = std::thread(
                              [&] { seen.startedNice = getpriority(PRIO_PROCESS, id_t(gettid())); });
                      });
                      // Joined before the task ends, so startedNice is written by the time the
                      // test reads it.
                      started.join();
                      try {
                          // The exception has to come out of this call, within the task's own try
                          // block, for its text to be recorded.
                          RunAtNormalShare([] { throw std::runtime_error("no thread"); });
                      } catch (const std::runtime_error& error) {
                          seen.thrown = error.what();
                      }
                      return int32_t(0);
                  },
                  0),
              kStatusOK);
    task.join();
    EXPECT_TRUE(seen.weighted);
    EXPECT_EQ(seen.taskNice, 19);
    EXPECT_EQ(seen.startedNice, mainNice);
    EXPECT_EQ(seen.thrown, "no thread");
    EXPECT_FALSE(CurrentTaskIsWeighted()) << "the main thread is no weighted task";
}
