/*
 * Keeps blocks alive under integer handles, with one map from handle to block and a reverse map
 * that finds the handle of a known block. Register and Release change both maps together. NewBlock
 * and ViewAt only make blocks; the caller registers them to get a handle.
 */
#include "controllers/ScriptMemoryBlockRegistry.h"

#include <limits>

namespace {

// A script that releases handles it never had gets them remembered as released up to this
// many; past it they stay unregistered, so the registry cannot be grown from a script.
constexpr size_t kMaxReleasedUnissued = 64;

} // namespace

ScriptMemoryBlockRegistry::ScriptMemoryBlockRegistry() : scriptBytes_(std::make_shared<int64_t>(0)) {}

int32_t ScriptMemoryBlockRegistry::Register(std::shared_ptr<MemoryBlock> block) {
    if (!block)
        return 0;
    if (auto known = handleOf_.find(block.get()); known != handleOf_.end())
        return known->second;
    if (lastIssued_ == std::numeric_limits<int32_t>::max())
        return 0;
    const int32_t handle = ++lastIssued_;
    // A script may have released this number before it was issued; dropping it frees its place
    // among the 64.
    releasedUnissued_.erase(handle);
    // Must come before the next line, which moves `block` away and leaves it null.
    handleOf_.emplace(block.get(), handle);
    live_.emplace(handle, std::move(block));
    return handle;
}

void ScriptMemoryBlockRegistry::Release(int32_t handle) {
    if (auto entry = live_.find(handle); entry != live_.end()) {
        handleOf_.erase(entry->second.get());
        live_.erase(entry);
        return;
    }
    if (State(handle) == HandleState::Unregistered && releasedUnissued_.size() < kMaxReleasedUnissued)
        releasedUnissued_.insert(handle);
}

ScriptMemoryBlockRegistry::HandleState ScriptMemoryBlockRegistry::State(int32_t handle) const {
    if (live_.contains(handle))
        return HandleState::Live;
    // With lastIssued_ at 3 and no live block under 2, handle 2 is released and 4 is unregistered.
    if ((handle > 0 && handle <= lastIssued_) || releasedUnissued_.contains(handle))
        return HandleState::Released;
    return HandleState::Unregistered;
}

MemoryBlock* ScriptMemoryBlockRegistry::Find(int32_t handle) const {
    auto entry = live_.find(handle);
    return entry == live_.end() ? nullptr : entry->second.get();
}

std::shared_ptr<MemoryBlock> ScriptMemoryBlockRegistry::NewBlock(int64_t size) {
    // Checking the size first keeps the sum from overflowing.
    if (size <= 0 || size > kMaxBlockBytes || *scriptBytes_ + size > kMaxLiveBytes)
        return nullptr;
    return MemoryBlock::Create(size_t(size), scriptBytes_);
}

std::shared_ptr<MemoryBlock> ScriptMemoryBlockRegistry::ViewAt(int64_t address) const {
    for (const auto& [handle, block] : live_) {
        const int64_t start = block->Address();
        // A block of 16 bytes at 1000 asked for 1010 gives a view of 6 bytes.
        if (block->Size() > 0 && address >= start && uint64_t(address - start) < block->Size())
            return MemoryBlock::View(*block, size_t(address - start));
    }
    return nullptr;
}
