#pragma once
// The tables behind movie, track and media handles, under one lock. Every movie call
// holds the lock for a short, non-blocking stretch (decoding happens outside it); the
// audio threads never take it: they read immutable edit lists.
#include "media/MovieObjects.h"
#include "platform/audio/HandleTable.h"
#include "platform/audio/Status.h"

#include <mutex>

namespace platform::media {

struct MediaRegistry {
    std::mutex lock;
    HandleTable<Movie> movies;
    HandleTable<Track> tracks;
    HandleTable<const Media> media;

    // The movie's tracks in index order; stale ids are skipped.
    std::vector<std::shared_ptr<Track>> tracksOf(const Movie& movie) const;
    // The id of the index-th sound track (1-based), counting only enabled tracks when
    // `enabledOnly`; 0 when there is none.
    int32_t soundTrackID(const Movie& movie, int32_t index, bool enabledOnly) const;
    // Gives the movie's player what it plays now: the timeline, format and volume of its
    // first enabled sound track (none when it has none). After every change of tracks.
    void syncPlayer(const Movie& movie) const;
};

MediaRegistry& TheMediaRegistry();

// Reads a value of the object behind `id` under the registry's lock: kParamErr for a
// null `out`, `staleStatus` when the id names nothing, else `read`(object, registry).
template <typename Object, typename Out, typename Read>
int32_t ReadObject(HandleTable<Object> MediaRegistry::*table, int32_t id, int32_t staleStatus, Out* out,
                   Read read) {
    if (!out)
        return status::kParamErr;
    auto& registry = TheMediaRegistry();
    std::lock_guard guard(registry.lock);
    const auto object = (registry.*table).find(id);
    if (!object)
        return staleStatus;
    *out = read(*object, registry);
    return status::kNoErr;
}

// Changes the object behind `id` under the registry's lock: `staleStatus` when the id
// names nothing, else the status of `change`(object, registry).
template <typename Object, typename Change>
int32_t ChangeObject(HandleTable<Object> MediaRegistry::*table, int32_t id, int32_t staleStatus,
                     Change change) {
    auto& registry = TheMediaRegistry();
    std::lock_guard guard(registry.lock);
    const auto object = (registry.*table).find(id);
    if (!object)
        return staleStatus;
    return change(*object, registry);
}

} // namespace platform::media
