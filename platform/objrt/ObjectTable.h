#pragma once
// The runtime's table of living objects by id. Ids are handed out in order and never reused,
// so the table is a row of fixed pages indexed by the id itself: a look-up is two index
// steps, with no hashing and no allocation per object. A page goes once every id on it has
// been handed out and released. Not locked: the runtime guards it.
#include "objrt/Runtime.h"

#include <array>
#include <memory>
#include <vector>

namespace platform::objrt {

class ObjectTable {
public:
    struct Entry {
        std::shared_ptr<Object> object; // null: no living object has this id
        int64_t count = 0;
        bool immortal = false;
    };

    explicit ObjectTable(Id firstId) : firstId_(firstId), nextId_(firstId) {}

    // The new object's id.
    Id Add(std::shared_ptr<Object> object, bool immortal);
    // The entry of a living object, null for any other id.
    Entry* Find(Id id);
    // Takes the object out of the table; the entry must be one Find gave.
    std::shared_ptr<Object> Remove(Id id, Entry& entry);
    size_t LiveCount() const { return liveCount_; }

private:
    static constexpr size_t kPageBits = 12;
    static constexpr size_t kPageSize = size_t(1) << kPageBits;
    static constexpr size_t kSparePages = 16;
    struct Page {
        std::array<Entry, kPageSize> entries;
        size_t live = 0;
    };

    void Retire(std::unique_ptr<Page>& page);

    Id firstId_;
    Id nextId_;
    std::vector<std::unique_ptr<Page>> pages_; // page n holds the ids from firstId_ + n * kPageSize
    // Pages whose ids have all gone, kept for the ids to come: every entry of such a page is
    // empty already, where a new page is cleared and faulted in anew (a pool of strings
    // drained and filled again passes a page every 4096 objects).
    std::vector<std::unique_ptr<Page>> spare_;
    size_t liveCount_ = 0;
};

} // namespace platform::objrt
