/*
 * Keeps a page only while ids on it are living or still to be handed out. Add opens a page when
 * the next id passes the last one; Remove passes an emptied page to Retire, which stores it for
 * Add or frees it.
 */
#include "objrt/ObjectTable.h"

namespace platform::objrt {

Id ObjectTable::Add(std::shared_ptr<Object> object, bool immortal) {
    const Id id = nextId_++;
    const size_t index = size_t(id - firstId_);
    // With 4096 entries a page, index 4096 gives page 1, entry 0, so it opens the second page.
    if ((index >> kPageBits) >= pages_.size()) {
        // The page before may have emptied while it was still the last one.
        if (!pages_.empty() && pages_.back() && pages_.back()->live == 0)
            Retire(pages_.back());
        if (spare_.empty()) {
            pages_.push_back(std::make_unique<Page>());
        } else {
            pages_.push_back(std::move(spare_.back()));
            spare_.pop_back();
        }
    }
    Page& page = *pages_[index >> kPageBits];
    page.entries[index & (kPageSize - 1)] = Entry{std::move(object), 1, immortal};
    ++page.live;
    ++liveCount_;
    return id;
}

ObjectTable::Entry* ObjectTable::Find(Id id) {
    if (id < firstId_ || id >= nextId_)
        return nullptr;
    const size_t index = size_t(id - firstId_);
    Page* page = pages_[index >> kPageBits].get();
    if (!page)
        return nullptr;
    Entry& entry = page->entries[index & (kPageSize - 1)];
    return entry.object ? &entry : nullptr;
}

std::shared_ptr<Object> ObjectTable::Remove(Id id, Entry& entry) {
    std::shared_ptr<Object> object = std::move(entry.object);
    // Clears the count and flag too, since a spare page is used again without being wiped.
    entry = Entry{};
    --liveCount_;
    const size_t pageIndex = size_t(id - firstId_) >> kPageBits;
    // A page whose ids have all been handed out and released is never used again.
    if (--pages_[pageIndex]->live == 0 && pageIndex + 1 < pages_.size())
        Retire(pages_[pageIndex]);
    // Returned rather than destroyed here, so the caller can let it go after unlocking.
    return object;
}

// Both branches leave the slot null, which Find takes as no living object; the slot stays, so
// later pages keep their index.
void ObjectTable::Retire(std::unique_ptr<Page>& page) {
    if (spare_.size() < kSparePages)
        spare_.push_back(std::move(page));
    else
        page.reset();
}

} // namespace platform::objrt
