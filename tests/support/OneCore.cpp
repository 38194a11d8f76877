/*
 * Saves the thread's affinity mask before narrowing it; destroy the object on the same thread,
 * since the destructor restores its caller's mask.
 */
#include "support/OneCore.h"

#include <pthread.h>

namespace testsupport {

OneCore::OneCore() {
    pthread_getaffinity_np(pthread_self(), sizeof(all_), &all_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
}

OneCore::~OneCore() {
    pthread_setaffinity_np(pthread_self(), sizeof(all_), &all_);
}

} // namespace testsupport
