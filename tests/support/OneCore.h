#pragma once
// For benchmarks: keeps the calling thread on the core it is on while this lives, so that a
// figure is of one core; threads it starts meanwhile inherit that core.
#include <sched.h>

namespace testsupport {

class OneCore {
public:
    OneCore();
    ~OneCore();
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t all_;
};

} // namespace testsupport
