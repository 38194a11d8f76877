#pragma once
// The time-base callbacks that fired on audio threads, waiting for the main thread's
// MoviesTask. A bounded lock-free queue (D. Vyukov's ring of sequenced cells): any number of
// audio threads push without lock or allocation; the main thread pops.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform::media {

struct FiredCallback {
    int32_t callBack = 0;  // the callback's handle
    uint32_t armCount = 0; // which arming fired: a callback re-armed or cancelled since is not delivered
};

class FiredCallbackQueue {
public:
    static constexpr size_t kCapacity = 1024; // a power of two

    FiredCallbackQueue() {
        for (size_t i = 0; i < kCapacity; ++i)
            cells_[i].sequence.store(i, std::memory_order_relaxed);
    }

    // Audio threads. false when the queue is full (the main thread has not tasked for a long time).
    bool push(const FiredCallback& value) noexcept {
        size_t position = tail_.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells_[position & (kCapacity - 1)];
            const size_t sequence = cell.sequence.load(std::memory_order_acquire);
            const auto difference = intptr_t(sequence) - intptr_t(position);
            if (difference == 0) {
                if (tail_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    cell.value = value;
                    cell.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (difference < 0) {
                return false;
            } else {
                position = tail_.load(std::memory_order_relaxed);
            }
        }
    }

    // Main thread. false when empty.
    bool pop(FiredCallback* value) noexcept {
        size_t position = head_.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells_[position & (kCapacity - 1)];
            const size_t sequence = cell.sequence.load(std::memory_order_acquire);
            const auto difference = intptr_t(sequence) - intptr_t(position + 1);
            if (difference == 0) {
                if (head_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    *value = cell.value;
                    cell.sequence.store(position + kCapacity, std::memory_order_release);
                    return true;
                }
            } else if (difference < 0) {
                return false;
            } else {
                position = head_.load(std::memory_order_relaxed);
            }
        }
    }

private:
    struct Cell {
        std::atomic<size_t> sequence{0};
        FiredCallback value;
    };
    std::array<Cell, kCapacity> cells_;
    alignas(64) std::atomic<size_t> tail_{0};
    alignas(64) std::atomic<size_t> head_{0};
};

// The one queue of the process (TimeBase.cpp).
FiredCallbackQueue& TheFiredCallbacks();

} // namespace platform::media
