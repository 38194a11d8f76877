/*
 * Keeps the time and byte accounting of script runs in thread-local state, beside one atomic stop
 * flag shared by every thread. The outermost Scope on a thread creates the budget and nested
 * scopes borrow it through currentBudget, so all of them are measured from the same start. Check
 * turns the first limit found exceeded into a lasting result.
 */
#include "script/RunBudget.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace platform::script {

namespace {

thread_local RunBudget* currentBudget = nullptr;
thread_local int64_t heldBytes = 0;
// Lock-free, so that a signal handler may set it.
std::atomic<bool> runsStopped{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// How long a wait sleeps before it looks again whether the runs were stopped.
constexpr int64_t kWaitSliceMicroseconds = 10'000;

int64_t SteadyMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

RunBudget* RunBudget::Current() {
    return currentBudget;
}

RunBudget::RunBudget(const RunLimits& limits) : limits_(limits) {
    startMicroseconds_ = NowMicroseconds();
    // A baseline, because heldBytes is not reset between runs: values held before this run do not
    // count against it.
    startHeldBytes_ = heldBytes;
}

RunBudget::Scope::Scope(const RunLimits& limits)
    : budget_(currentBudget ? currentBudget : new RunBudget(limits)), outermost_(currentBudget == nullptr) {
    currentBudget = budget_;
}

// Scopes must close in reverse order on the thread that opened them, as nested ones still point at
// the outermost scope's budget.
RunBudget::Scope::~Scope() {
    if (outermost_) {
        currentBudget = nullptr;
        delete budget_;
    }
}

int64_t RunBudget::NowMicroseconds() const {
    return limits_.clockMicroseconds ? limits_.clockMicroseconds() : SteadyMicroseconds();
}

BudgetEnd RunBudget::Check() {
    workSinceCheck_ = 0;
    // The first reason sticks, even if bytes are freed or AllowRuns is called afterwards.
    if (ended_ != BudgetEnd::None)
        return ended_;
    if (RunsStopped())
        ended_ = BudgetEnd::Stopped;
    else if (NowMicroseconds() - startMicroseconds_ > limits_.wallMicroseconds)
        ended_ = BudgetEnd::Time;
    else if (heldBytes - startHeldBytes_ > limits_.heldBytes)
        ended_ = BudgetEnd::Bytes;
    return ended_;
}

bool RunBudget::Allows(int64_t bytes) const {
    // With a limit of 100, a start of 40 and 90 held now, 50 more fits exactly and 51 does not.
    return heldBytes - startHeldBytes_ + bytes <= limits_.heldBytes;
}

int64_t RunBudget::RemainingMicroseconds() const {
    return std::max<int64_t>(0, limits_.wallMicroseconds - (NowMicroseconds() - startMicroseconds_));
}

int64_t HeldBytes() {
    return heldBytes;
}

void CountHeldBytes(int64_t bytes) {
    heldBytes += bytes;
}

void StopRuns() noexcept {
    runsStopped.store(true, std::memory_order_relaxed);
}

void AllowRuns() noexcept {
    runsStopped.store(false, std::memory_order_relaxed);
}

bool RunsStopped() noexcept {
    return runsStopped.load(std::memory_order_relaxed);
}

void WaitWithinBudget(int64_t microseconds) {
    if (RunBudget* budget = currentBudget)
        microseconds = std::min(microseconds, budget->RemainingMicroseconds());
    // Slept in slices on the steady clock, so that a stop ends the wait within one slice.
    const int64_t end = SteadyMicroseconds() + std::max<int64_t>(microseconds, 0);
    // Recomputing from the fixed end keeps oversleeping from adding up: 25'000 sleeps two full
    // slices, then at most 5'000.
    for (int64_t left = microseconds; left > 0 && !RunsStopped(); left = end - SteadyMicroseconds())
        std::this_thread::sleep_for(std::chrono::microseconds(std::min(left, kWaitSliceMicroseconds)));
}

} // namespace platform::script
