/*
 * Hands stretchers between their callers and one polling worker thread through an atomic state in
 * each of a fixed table of slots. Register takes a slot and leaves it held by the caller; Lend
 * offers it, the worker claims it, calls workAhead and returns it to held. Reclaim and Settle are
 * the caller's ways back, at once or by waiting. The state alone decides who may touch a
 * stretcher, so its release stores and acquiring exchanges also carry the stretcher's data across
 * threads.
 */
#include "media/StretchAhead.h"

#include "media/RubberBandTimeStretcher.h"
#include "platform/audio/RealTimePriority.h"
#include "tasks/NormalShare.h"

#include <array>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform::media {

namespace {

// The caller owns the stretcher in kHeld, the worker in kWorking. Both leave kLent by
// compare-exchange, so when Reclaim and the worker race for a slot exactly one wins.
enum AheadState : int { kFree, kReserved, kHeld, kLent, kWorking };

struct AheadSlot {
    std::atomic<int> state{kFree};
    std::atomic<RubberBandTimeStretcher*> stretcher{nullptr};
};

constexpr size_t kAheadSlots = size_t(StretchAhead::kSlots);

struct AheadRegistry {
    std::array<AheadSlot, kAheadSlots> slots;
    std::atomic<uint64_t> lends{0};
    std::atomic<uint64_t> late{0};
    std::atomic<bool> enabled{true};
    std::atomic<bool> pauseClaims{false};
    std::atomic<bool> holdClaimed{false};
    std::once_flag started;

    void run() {
        audio::AskForRealTimePriority(audio::RealTimeRank::AudioHelper);
        uint64_t seenLends = 0;
        auto lastLend = std::chrono::steady_clock::now();
        for (;;) {
            for (AheadSlot& slot : slots) {
                // Tested before each claim, so a pause set in the middle of a sweep already holds
                // for the next slot.
                if (pauseClaims.load(std::memory_order_acquire))
                    break;
                int lent = kLent;
                if (!slot.state.compare_exchange_strong(lent, kWorking, std::memory_order_acq_rel))
                    continue;
                // The slot is kWorking by now, so meanwhile Reclaim returns false and Settle keeps
                // waiting.
                while (holdClaimed.load(std::memory_order_acquire))
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                slot.stretcher.load(std::memory_order_acquire)->workAhead();
                slot.state.store(kHeld, std::memory_order_release);
            }
            // Lends come once a pass while decks play: look often then, seldom when none come.
            const uint64_t now = lends.load(std::memory_order_relaxed);
            const auto time = std::chrono::steady_clock::now();
            if (now != seenLends) {
                seenLends = now;
                lastLend = time;
            }
            // Sleeps 200 microseconds between sweeps until 100 ms have passed without a new lend,
            // then 5 ms. The first lend after a quiet spell may thus wait about 5 ms to be
            // claimed. The lend count only sets this pace, so relaxed order is enough for it.
            const bool busy = time - lastLend < std::chrono::milliseconds(100);
            std::this_thread::sleep_for(busy ? std::chrono::microseconds(200) : std::chrono::milliseconds(5));
        }
    }
};

// Never destroyed: stretchers may outlive any static, and the worker runs until the process ends.
AheadRegistry& TheAheadRegistry() {
    static AheadRegistry* const registry = new AheadRegistry;
    return *registry;
}

} // namespace

int32_t StretchAhead::Register(RubberBandTimeStretcher* stretcher) {
    AheadRegistry& registry = TheAheadRegistry();
    std::call_once(registry.started, [&registry] {
        tasks::RunAtNormalShare([&registry] { std::thread([&registry] { registry.run(); }).detach(); });
    });
    for (size_t i = 0; i < kAheadSlots; ++i) {
        AheadSlot& slot = registry.slots[i];
        int free = kFree;
        // kReserved keeps other Register calls off the slot while its pointer is not stored yet,
        // and the worker claims nothing but kLent. The release store of kHeld then publishes the
        // pointer.
        if (!slot.state.compare_exchange_strong(free, kReserved, std::memory_order_acq_rel))
            continue;
        slot.stretcher.store(stretcher, std::memory_order_relaxed);
        slot.state.store(kHeld, std::memory_order_release);
        return int32_t(i);
    }
    return kNoSlot;
}

void StretchAhead::Unregister(int32_t slot) {
    if (slot == kNoSlot)
        return;
    // Waits out a workAhead in progress, so the stretcher may be destroyed once this returns. The
    // pointer is cleared before kFree is stored: after that another Register may own the slot, and
    // a late clear would wipe its pointer.
    Settle(slot);
    AheadSlot& s = TheAheadRegistry().slots[size_t(slot)];
    s.stretcher.store(nullptr, std::memory_order_relaxed);
    s.state.store(kFree, std::memory_order_release);
}

void StretchAhead::Lend(int32_t slot) noexcept {
    if (slot == kNoSlot)
        return;
    AheadRegistry& registry = TheAheadRegistry();
    // A plain store, not an exchange, so the caller must hold the slot. Whatever it wrote to the
    // stretcher before this is visible to the worker that claims it.
    registry.slots[size_t(slot)].state.store(kLent, std::memory_order_release);
    registry.lends.fetch_add(1, std::memory_order_relaxed);
}

bool StretchAhead::Reclaim(int32_t slot) noexcept {
    if (slot == kNoSlot)
        return true;
    std::atomic<int>& state = TheAheadRegistry().slots[size_t(slot)].state;
    int expected = kLent;
    if (state.compare_exchange_strong(expected, kHeld, std::memory_order_acq_rel))
        return true;
    // The failed exchange has put the actual state in expected. kHeld means the slot was not lent
    // or the worker has given it back, so the caller has it; kWorking gives false.
    return expected == kHeld;
}

void StretchAhead::Settle(int32_t slot) noexcept {
    // The slot must be registered: waiting never turns a kFree one into kHeld. With kNoSlot,
    // Reclaim is true at once and nothing is waited for.
    while (!Reclaim(slot))
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

uint64_t StretchAhead::LateBlocks() noexcept {
    return TheAheadRegistry().late.load(std::memory_order_relaxed);
}

void StretchAhead::CountLateBlock() noexcept {
    TheAheadRegistry().late.fetch_add(1, std::memory_order_relaxed);
}

void StretchAhead::SetEnabled(bool enabled) noexcept {
    // Neither Lend nor the worker looks at this flag; it acts through callers that ask Enabled
    // before they lend.
    TheAheadRegistry().enabled.store(enabled, std::memory_order_relaxed);
}

bool StretchAhead::Enabled() noexcept {
    return TheAheadRegistry().enabled.load(std::memory_order_relaxed);
}

void StretchAhead::PauseClaimsForTest(bool pause) noexcept {
    TheAheadRegistry().pauseClaims.store(pause, std::memory_order_release);
}

void StretchAhead::HoldClaimedForTest(bool hold) noexcept {
    TheAheadRegistry().holdClaimed.store(hold, std::memory_order_release);
}

bool StretchAhead::ClaimedForTest(int32_t slot) noexcept {
    return slot != kNoSlot &&
           TheAheadRegistry().slots[size_t(slot)].state.load(std::memory_order_acquire) == kWorking;
}

} // namespace platform::media

namespace platform::media {

bool StretchAhead::LentForTest(int32_t slot) noexcept {
    if (slot == kNoSlot)
        return false;
    const int state = TheAheadRegistry().slots[size_t(slot)].state.load(std::memory_order_acquire);
    // A claimed slot still counts as lent, as the caller does not have it back until the state is
    // kHeld.
    return state == kLent || state == kWorking;
}

int32_t StretchAhead::SlotsInUseForTest() noexcept {
    int32_t inUse = 0;
    for (const AheadSlot& slot : TheAheadRegistry().slots)
        inUse += slot.state.load(std::memory_order_acquire) != kFree ? 1 : 0;
    return inUse;
}

} // namespace platform::media
