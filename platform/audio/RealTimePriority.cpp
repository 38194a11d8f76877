#include "platform/audio/RealTimePriority.h"

#include <pthread.h>
#include <sched.h>

namespace platform::audio {

void AskForRealTimePriority(RealTimeRank rank) noexcept {
    int policy = SCHED_OTHER;
    sched_param current{};
    if (pthread_getschedparam(pthread_self(), &policy, &current) == 0 &&
        (policy == SCHED_FIFO || policy == SCHED_RR))
        return;
    // Helpers at the lowest; audio threads one above, or at the lowest where the limit allows
    // no more.
    const int lowest = sched_get_priority_min(SCHED_FIFO);
    for (int priority = rank == RealTimeRank::AudioThread ? lowest + 1 : lowest; priority >= lowest;
         --priority) {
        sched_param parameter{};
        parameter.sched_priority = priority;
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter) == 0)
            return;
    }
}

} // namespace platform::audio
