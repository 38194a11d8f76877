#pragma once
// One budget for an outermost script run and every run started while it runs on the same
// thread (a script running another through its controller, and so on): wall time on a steady
// clock, counting delays and costly steps, and the bytes held by the strings and arrays made
// meanwhile. Past either, the run under way ends with a run-time error, and so does every run
// around it: no script holds its thread, the main thread, for longer than the budget.
//
// The bytes held are counted per thread, on every string and array block a value makes;
// values stay on the thread that made them.
#include <cstdint>
#include <functional>

namespace platform::script {

// The defaults of every run: room for a hardware set-up script's delays, short enough that
// the DJ gets the program back; sixteen strings of the longest length.
inline constexpr int64_t kRunWallMicroseconds = 5'000'000;
inline constexpr int64_t kRunHeldBytes = int64_t(256) << 20;

struct RunLimits {
    int64_t wallMicroseconds = kRunWallMicroseconds;
    int64_t heldBytes = kRunHeldBytes;
    // Microseconds on a steady clock; empty: std::chrono::steady_clock. The program passes
    // its own replaceable clock, so that its tests can step it.
    std::function<int64_t()> clockMicroseconds;
};

// Why a budget ended its runs.
enum class BudgetEnd { None, Time, Bytes, Stopped };

class RunBudget {
public:
    // The budget of the run under way on this thread; null outside any run.
    static RunBudget* Current();

    // Opens a budget for an outermost run, or joins the one under way for a nested run
    // (whose own limits then count for nothing).
    class Scope {
    public:
        explicit Scope(const RunLimits& limits);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        RunBudget& Budget() { return *budget_; }

    private:
        RunBudget* budget_;
        bool outermost_;
    };

    // What ends the runs now, if anything: the stop of every run, the time or the bytes spent.
    BudgetEnd Check();
    // Whether `bytes` more may be held: the check before making a large string or array.
    bool Allows(int64_t bytes) const;
    // Work on `bytes` bytes done (a copy, a compare, a new block): reads the clock once a
    // megabyte of it has gone by since the last reading. Returns what Check returns then.
    BudgetEnd Spent(int64_t bytes) {
        workSinceCheck_ += bytes;
        return workSinceCheck_ >= kWorkBetweenChecks ? Check() : BudgetEnd::None;
    }
    // Microseconds left of the wall time (0 when spent).
    int64_t RemainingMicroseconds() const;
    int64_t NowMicroseconds() const;

private:
    explicit RunBudget(const RunLimits& limits);
    static constexpr int64_t kWorkBetweenChecks = int64_t(1) << 20;

    RunLimits limits_;
    int64_t startMicroseconds_ = 0;
    int64_t startHeldBytes_ = 0;
    int64_t workSinceCheck_ = 0;
    BudgetEnd ended_ = BudgetEnd::None; // once ended, every run inside it ends the same way
};

// The bytes the script strings and arrays of this thread hold now.
int64_t HeldBytes();
// Adds to the count of HeldBytes (negative: freed).
void CountHeldBytes(int64_t bytes);

// Ends every run under way, each at its next step, and every run that starts later, until
// AllowRuns. Safe to call from a signal handler and from any thread.
void StopRuns() noexcept;
void AllowRuns() noexcept;
bool RunsStopped() noexcept;

// Waits `microseconds`, but never past the remaining budget of the run under way on this
// thread, and no longer once the runs are stopped. For a script's delay.
void WaitWithinBudget(int64_t microseconds);

} // namespace platform::script
