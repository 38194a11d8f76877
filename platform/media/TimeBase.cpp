/*
 * Keeps the callbacks set on movie clocks, arms them on the movie's player and calls the fired
 * ones from MoviesTask. CallMeWhen stamps each arming with a fresh count and passes it to the
 * player; a firing popped from the queue carries a count too, and is delivered only if it equals
 * the callback's present one. Cancelling, re-arming or disposing therefore needs no search of the
 * queue. The handle tables are used under the media registry's lock, which MoviesTask lets go
 * before it calls out.
 */
#include "media/TimeBase.h"

#include "media/FiredCallbackQueue.h"
#include "media/MediaRegistry.h"
#include "platform/audio/HandleTable.h"
#include "platform/audio/Status.h"

#include <atomic>
#include <utility>

namespace platform::media {

namespace {

FiredCallbackQueue theFiredCallbacks;

struct CallBack {
    // Shared ownership: the player, and with it the slot below, stays valid for this callback even
    // after the movie's handle is gone.
    std::shared_ptr<MoviePlayer> player;
    int32_t slot = -1;
    uint32_t type = 0;
    CallBackProc proc;
    int64_t refCon = 0;
    uint32_t armCount = 0; // of the arming waiting to fire; 0 while not armed
};

// Under the media registry's lock, like the players the callbacks sit on.
HandleTable<CallBack>& TheCallBacks() {
    static HandleTable<CallBack> callBacks;
    return callBacks;
}

// One counter serves all callbacks, so an old firing does not match a new callback that was given
// the same handle. At the wrap, 0xFFFFFFFF + 1 gives 0 and the second step gives 1.
uint32_t NextArmCount() {
    static std::atomic<uint32_t> next{0};
    uint32_t count = next.fetch_add(1) + 1;
    if (count == 0) // 0 means "not armed"
        count = next.fetch_add(1) + 1;
    return count;
}

std::atomic<bool> delivering{false};

// Runs `change` on the callback under the registry's lock; kInvalidCallBack for a stale handle.
template <typename Change>
int32_t WithCallBack(int32_t callBack, Change change) {
    auto& registry = TheMediaRegistry();
    std::lock_guard guard(registry.lock);
    const auto entry = TheCallBacks().find(callBack);
    if (!entry)
        return status::kInvalidCallBack;
    change(*entry);
    return status::kNoErr;
}

} // namespace

FiredCallbackQueue& TheFiredCallbacks() {
    return theFiredCallbacks;
}

int32_t GetMovieTimeBase(int32_t movie, int32_t* outTimeBase) {
    return ReadObject(&MediaRegistry::movies, movie, status::kInvalidMovie, outTimeBase,
                      [&](const Movie&, const MediaRegistry&) { return movie; });
}

int32_t SetMovieMasterTimeBase(int32_t movie, int32_t masterTimeBase) {
    return ChangeObject(&MediaRegistry::movies, movie, status::kInvalidMovie,
                        [&](Movie& m, MediaRegistry& r) {
                            std::shared_ptr<MoviePlayer> master;
                            // Stays null for masterTimeBase 0, which gives the movie its own clock
                            // again. A handle that names no movie returns before setMaster, so the
                            // present master is kept.
                            if (masterTimeBase != 0) {
                                const auto masterMovie = r.movies.find(masterTimeBase);
                                if (!masterMovie)
                                    return status::kInvalidMovie;
                                master = masterMovie->player;
                            }
                            return m.player->setMaster(std::move(master));
                        });
}

int32_t NewCallBack(int32_t timeBase, uint32_t type, int32_t* outCallBack) {
    if (!outCallBack || (type != kCallBackAtTime && type != kCallBackAtExtremes))
        return status::kParamErr;
    auto& registry = TheMediaRegistry();
    std::lock_guard guard(registry.lock);
    const auto movie = registry.movies.find(timeBase);
    if (!movie)
        return status::kInvalidMovie;
    auto callBack = std::make_shared<CallBack>();
    callBack->player = movie->player;
    callBack->type = type;
    callBack->slot = callBack->player->allocateCallbackSlot();
    if (callBack->slot < 0)
        return status::kTooManyVoices;
    const int32_t id = TheCallBacks().add(callBack);
    if (id == 0) {
        // The slot was taken before the handle, so it has to be given back here, or the player
        // would have one fewer for good.
        callBack->player->releaseCallbackSlot(callBack->slot);
        return status::kMemFullErr;
    }
    *outCallBack = id;
    return status::kNoErr;
}

int32_t CallMeWhen(int32_t callBack, CallBackProc proc, int64_t refCon, int32_t flags, int64_t time,
                   int32_t timeScale) {
    auto& registry = TheMediaRegistry();
    std::lock_guard guard(registry.lock);
    const auto entry = TheCallBacks().find(callBack);
    if (!entry)
        return status::kInvalidCallBack;
    const bool atTime = entry->type == kCallBackAtTime;
    // Each type accepts exactly one flag, and timeScale matters only for a timed callback. All
    // checks come before the first change, so a refused call leaves an earlier arming in force.
    if (flags != (atTime ? kTriggerTimeFwd : kTriggerAtStop) || (atTime && timeScale <= 0) || !proc)
        return status::kParamErr;
    entry->proc = std::move(proc);
    entry->refCon = refCon;
    // The new count makes any queued firing of the earlier arming stale. It is set before the
    // player is armed with it, so a firing of this arming finds its match.
    entry->armCount = NextArmCount();
    // Divided as double to keep the fraction: time 900 at timeScale 600 is 1.5 seconds.
    const double seconds = atTime ? double(time) / timeScale : 0.0;
    entry->player->armCallback(entry->slot, callBack, entry->type, seconds, entry->armCount);
    return status::kNoErr;
}

int32_t CancelCallBack(int32_t callBack) {
    return WithCallBack(callBack, [](CallBack& entry) {
        entry.player->disarmCallback(entry.slot);
        entry.armCount = 0; // a firing already queued is dropped at delivery
    });
}

int32_t DisposeCallBack(int32_t callBack) {
    return WithCallBack(callBack, [&](CallBack& entry) {
        entry.player->releaseCallbackSlot(entry.slot);
        // Removal comes last, since it may end the entry whose player and slot the release needs.
        TheCallBacks().remove(callBack);
    });
}

int32_t MoviesTask() {
    // Turns away a nested call from a callback, and equally a call from another thread while one
    // is delivering.
    if (delivering.exchange(true))
        return 0;
    // Clears the flag on every way out, also when a callback throws; left set, it would make all
    // later calls return 0.
    struct Done {
        ~Done() { delivering = false; }
    } done;
    int32_t called = 0;
    FiredCallback fired;
    // Pops until the queue is empty, so a firing queued while callbacks run is delivered in this
    // same call.
    while (theFiredCallbacks.pop(&fired)) {
        CallBackProc proc;
        int64_t refCon = 0;
        {
            auto& registry = TheMediaRegistry();
            std::lock_guard guard(registry.lock);
            const auto entry = TheCallBacks().find(fired.callBack);
            if (!entry || entry->armCount != fired.armCount)
                continue; // cancelled, re-armed or disposed since it came due
            // Disarmed before the call, not after it: the callback may arm itself again, and
            // clearing the count afterwards would drop that new arming.
            entry->armCount = 0;
            proc = entry->proc;
            refCon = entry->refCon;
        }
        // Runs on copies with the lock released, so the callback may itself call CallMeWhen,
        // CancelCallBack or DisposeCallBack, which take that lock.
        proc(fired.callBack, refCon);
        ++called;
    }
    return called;
}

} // namespace platform::media
