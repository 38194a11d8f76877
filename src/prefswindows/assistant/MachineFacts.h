#pragma once
// What the setup assistant's pitch-lock advice needs to know of the computer it runs on,
// behind an interface so that tests can describe any machine.
#include <QString>

class MachineFacts {
public:
    virtual ~MachineFacts() = default;
    // The processors this process may run on (its affinity), at least 1.
    virtual int UsableProcessors() const = 0;
    // The physical memory, bytes.
    virtual double PhysicalMemoryBytes() const = 0;

    // The computer the program runs on.
    static const MachineFacts& ThisMachine();
};

// Pitch lock stretches four decks at once in real time: it is advised with at least four
// processors and a machine sold with 4 GB, which reports a little less than 4096 MB.
struct PitchLockAdvice {
    static constexpr int kMinimumProcessors = 4;
    static constexpr double kMinimumMegabytes = 3072.0;

    bool on = false;
    // The trace line: "Quendal: 8 CPUs, memory is 16384MB, recommending Pitch Lock on".
    QString trace;

    static PitchLockAdvice For(const MachineFacts& machine);
};
