#pragma once
// A selector registered on first use and kept for the run. Atomic, because the kernel lock's
// holder may be any of the program's threads.
#include <atomic>
#include <cstdint>

class SelectorCache {
public:
    explicit constexpr SelectorCache(const char* name) : name_(name) {}
    // Raises CocoaUnregisteredSelectorException when the name cannot be registered; the
    // cache then stays 0.
    int64_t Get();
    // 0 until the first Get.
    int64_t Peek() const { return value_.load(std::memory_order_relaxed); }

private:
    const char* name_;
    std::atomic<int64_t> value_{0};
};
