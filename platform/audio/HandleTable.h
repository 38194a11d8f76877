#pragma once
// Handles that cross to callers as 32-bit integers: ids from a table, 0 meaning none.
// Ids come from one process-wide counter and are never reused, so a stale id, or an id
// of another kind of object, finds nothing instead of someone else's object.
// HandleTable does not lock: its owner guards it with the lock that guards the objects;
// SharedHandleTable locks for owners whose objects guard themselves.
#include "platform/audio/Status.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {

// The next unused handle id (> 0), or 0 once the 32-bit range is spent.
int32_t NextHandleID();

template <typename T>
class HandleTable {
public:
    // Stores the object and returns its new id, or 0 when no id is left.
    int32_t add(std::shared_ptr<T> object) {
        const int32_t id = NextHandleID();
        if (id != 0)
            entries_.emplace(id, std::move(object));
        return id;
    }
    std::shared_ptr<T> find(int32_t id) const {
        const auto it = entries_.find(id);
        return it == entries_.end() ? nullptr : it->second;
    }
    // Drops the table's reference; false when the id names nothing.
    bool remove(int32_t id) { return entries_.erase(id) > 0; }

private:
    std::unordered_map<int32_t, std::shared_ptr<T>> entries_;
};

template <typename T>
class SharedHandleTable {
public:
    // Stores the object and writes its id to *outID; kMemFullErr when no id is left.
    int32_t add(std::shared_ptr<T> object, int32_t* outID) {
        std::lock_guard guard(lock_);
        const int32_t id = table_.add(std::move(object));
        if (id == 0)
            return status::kMemFullErr;
        *outID = id;
        return status::kNoErr;
    }
    std::shared_ptr<T> find(int32_t id) const {
        std::lock_guard guard(lock_);
        return table_.find(id);
    }
    bool remove(int32_t id) {
        std::lock_guard guard(lock_);
        return table_.remove(id);
    }

private:
    mutable std::mutex lock_;
    HandleTable<T> table_;
};

} // namespace platform
