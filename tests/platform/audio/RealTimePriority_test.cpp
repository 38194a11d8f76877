// An audio thread asks for a real-time priority above the stretch-ahead worker's, and a thread
// that has one of its own (a JACK client's) keeps it.
#include "platform/audio/RealTimePriority.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <thread>

using platform::audio::AskForRealTimePriority;

namespace {

struct Scheduling {
    int policy = SCHED_OTHER;
    int priority = 0;
};

// In a thread of its own that starts with `start` (where the system grants it), the scheduling
// after AskForRealTimePriority; false when the start could not be set.
bool AskedFrom(const Scheduling& start, Scheduling* after) {
    bool set = true;
    std::thread([&] {
        sched_param parameter{};
        parameter.sched_priority = start.priority;
        set = pthread_setschedparam(pthread_self(), start.policy, &parameter) == 0;
        AskForRealTimePriority();
        pthread_getschedparam(pthread_self(), &after->policy, &parameter);
        after->priority = parameter.sched_priority;
    }).join();
    return set;
}

bool RealTimeGranted() {
    Scheduling after;
    return AskedFrom({SCHED_FIFO, sched_get_priority_min(SCHED_FIFO)}, &after);
}

TEST(RealTimePriority, AnAudioThreadRunsAboveTheWorkersAndAJackThreadKeepsItsOwn) {
    if (!RealTimeGranted())
        GTEST_SKIP() << "the system grants no real-time priority here";
    const int lowest = sched_get_priority_min(SCHED_FIFO);
    const struct {
        Scheduling start, expected;
    } cases[] = {
        {{SCHED_OTHER, 0}, {SCHED_FIFO, lowest + 1}},
        {{SCHED_FIFO, 70}, {SCHED_FIFO, 70}},
        {{SCHED_RR, 40}, {SCHED_RR, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from policy " << c.start.policy << " at " << c.start.priority);
        Scheduling after;
        ASSERT_TRUE(AskedFrom(c.start, &after));
        EXPECT_EQ(after.policy, c.expected.policy);
        EXPECT_EQ(after.priority, c.expected.priority);
    }
}

} // namespace
