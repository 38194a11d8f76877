#pragma once
// One controller's memory blocks by handle. Handles come from a counter (1, 2, 3, ...), so a
// handle is never 0 and never names two blocks in one run of the program. A handle is live
// while it holds a block; released once the counter issued it and it holds none (no entry is
// kept for it, so registering and releasing blocks for ever leaves the registry as small as
// it started); unregistered when the counter never issued it, unless a script released it
// anyway: the few such handles are remembered as released.
#include "controllers/MemoryBlock.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

class ScriptMemoryBlockRegistry {
public:
    enum class HandleState { Unregistered, Live, Released };

    // Limits on the blocks scripts make: 16 MiB a block, 64 MiB of them alive at once.
    static constexpr int64_t kMaxBlockBytes = int64_t(16) << 20;
    static constexpr int64_t kMaxLiveBytes = int64_t(64) << 20;

    ScriptMemoryBlockRegistry();

    // The block's handle; a block registered already keeps the handle it has. 0 for no block,
    // and once the counter has run out of handles.
    int32_t Register(std::shared_ptr<MemoryBlock> block);
    void Release(int32_t handle);
    HandleState State(int32_t handle) const;
    // The live block of the handle, or null.
    MemoryBlock* Find(int32_t handle) const;

    // A new zeroed block for a script, not yet registered; null for a size outside
    // 1 byte - 16 MiB or when the scripts' live blocks would pass 64 MiB.
    std::shared_ptr<MemoryBlock> NewBlock(int64_t size);
    // A view from `address` to the end of the live block that holds it; null when no live
    // block of this controller holds that address.
    std::shared_ptr<MemoryBlock> ViewAt(int64_t address) const;

    size_t LiveCount() const { return live_.size(); }
    // Bytes of the blocks made by NewBlock that still exist (registered or held elsewhere).
    int64_t ScriptBytes() const { return *scriptBytes_; }

private:
    std::unordered_map<int32_t, std::shared_ptr<MemoryBlock>> live_;
    std::unordered_map<const MemoryBlock*, int32_t> handleOf_;
    // Handles the counter never issued that a script released; bounded.
    std::unordered_set<int32_t> releasedUnissued_;
    int32_t lastIssued_ = 0;
    std::shared_ptr<int64_t> scriptBytes_;
};
