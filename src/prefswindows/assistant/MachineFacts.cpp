/*
 * Asks Linux for the processors and memory of this computer and judges them against the two limits
 * of the pitch lock advice. The advice sees only the interface and puts the figures it used into
 * its trace.
 */
#include "prefswindows/assistant/MachineFacts.h"

#include <algorithm>

#include <sched.h>
#include <unistd.h>

namespace {

class LinuxMachine : public MachineFacts {
public:
    int UsableProcessors() const override {
        cpu_set_t usable;
        CPU_ZERO(&usable);
        if (sched_getaffinity(0, sizeof usable, &usable) != 0)
            return 1;
        return std::max(1, CPU_COUNT(&usable));
    }
    double PhysicalMemoryBytes() const override {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        // sysconf returns -1 on failure; the memory then counts as 0 and the advice is off.
        return pages > 0 && pageSize > 0 ? double(pages) * double(pageSize) : 0.0;
    }
};

} // namespace

const MachineFacts& MachineFacts::ThisMachine() {
    static const LinuxMachine machine;
    return machine;
}

PitchLockAdvice PitchLockAdvice::For(const MachineFacts& machine) {
    const int processors = machine.UsableProcessors();
    const double megabytes = machine.PhysicalMemoryBytes() / 1024 / 1024;
    PitchLockAdvice advice;
    // Both limits must be met: 4 processors with 3900 MB give on, 2 with 16384 MB give off.
    advice.on = processors >= kMinimumProcessors && megabytes >= kMinimumMegabytes;
    advice.trace = QStringLiteral("Quendal: %1 CPUs, memory is %2MB, recommending Pitch Lock %3")
                       .arg(processors)
                       .arg(QString::number(megabytes, 'g', 15))
                       .arg(advice.on ? QStringLiteral("on") : QStringLiteral("off"));
    return advice;
}
