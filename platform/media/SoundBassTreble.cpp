/*
 * Applies bass and treble to a movie's sound track through a pair of shelving filters run as a
 * track insert. The first setting other than flat makes the filters, enters them in a shared map
 * and registers the insert; later ones find them there and only change their gains. Finalize ends
 * both the entry and the filters.
 */
#include "media/SoundBassTreble.h"

#include "media/SoundShelves.h"
#include "media/TrackInserts.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace platform::media {

namespace {

// The shelves of every track that has them, by movie and sound track index. An entry
// leaves when its insert is finalized (the movie went).
struct Shelves {
    std::mutex lock;
    std::map<std::pair<int32_t, int32_t>, SoundShelves*> byTrack;
};

Shelves& TheShelves() {
    static Shelves shelves;
    return shelves;
}

int32_t Reset(void* userData, double sampleRateHz, uint32_t, double* latencySeconds, double* tailSeconds) {
    static_cast<SoundShelves*>(userData)->reset(sampleRateHz);
    *latencySeconds = 0;
    *tailSeconds = 0;
    return 0;
}

int32_t Process(void* userData, uint32_t frames, uint32_t channels, const float* const* in,
                float* const* out) {
    static_cast<SoundShelves*>(userData)->process(frames, channels, in, out);
    return 0;
}

int32_t Finalize(void* userData) {
    auto* shelves = static_cast<SoundShelves*>(userData);
    Shelves& all = TheShelves();
    {
        std::lock_guard guard(all.lock);
        // Matched by pointer, as the callback gets no key; the entry goes before the delete so
        // that no setter finds freed shelves.
        std::erase_if(all.byTrack, [shelves](const auto& entry) { return entry.second == shelves; });
    }
    delete shelves;
    return 0;
}

double GainDB(int16_t value) {
    // 128 gives 128 / 256 * 12 = 6 dB; -300 is clamped to -256 and gives -12 dB.
    return std::clamp<double>(value, -256, 256) / 256.0 * SoundShelves::kMaxGainDB;
}

} // namespace

int32_t SetSoundTrackBassAndTreble(int32_t movie, int32_t soundTrackIndex, int16_t bass, int16_t treble) {
    Shelves& all = TheShelves();
    const std::pair key{movie, soundTrackIndex};
    {
        std::lock_guard guard(all.lock);
        const auto it = all.byTrack.find(key);
        if (it != all.byTrack.end()) {
            // Still under the lock, which keeps Finalize from deleting the shelves between the
            // find and this call.
            it->second->setGains(GainDB(bass), GainDB(treble));
            return 0;
        }
    }
    if (bass == 0 && treble == 0)
        return 0; // flat without shelves already: nothing to put in the path
    auto shelves = std::make_unique<SoundShelves>();
    shelves->setGains(GainDB(bass), GainDB(treble));
    TrackInsert insert;
    insert.userData = shelves.get();
    insert.reset = Reset;
    insert.process = Process;
    insert.finalize = Finalize;
    {
        std::lock_guard guard(all.lock);
        all.byTrack[key] = shelves.get();
    }
    // The lock is released by now, since Finalize takes it too; the entry is already in, so a
    // Finalize soon after can remove it.
    const int32_t status = RegisterTrackInsert(movie, soundTrackIndex, insert);
    if (status != 0) {
        std::lock_guard guard(all.lock);
        all.byTrack.erase(key);
        return status;
    }
    shelves.release(); // the insert owns it now: Finalize deletes it
    return 0;
}

} // namespace platform::media
