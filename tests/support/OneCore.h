#pragma once
// For benchmarks: keeps the calling thread on the core it is on while this lives, so that a
// figure is of one core; threads it starts meanwhile inherit that core. A machine's cores need
// not run at one speed (the same query took 67 ms on one core and 112 ms on another of one
// machine): sides of a ratio measured on different cores, or a thread moved between them
// mid-round, measure the cores.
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
