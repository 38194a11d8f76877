/*
 * Packs one message of a load into an event, adding the record's address, deck and notify queue to
 * the caller's values, and posts it to the record's main event queue.
 */
#include "Ambiro/SendMessages.h"

#include "tasks/Event.h"

namespace Ambiro {

void SendSongLoaderMessage(const SongLoaderData& record, uint32_t type, uint32_t status, uint32_t progress,
                           double value, int32_t osStatus) {
    platform::tasks::Event event(kSongLoaderEventClass, kSongLoaderEventKind);
    event.setInt64(SongLoaderParam::kRecord, int64_t(reinterpret_cast<intptr_t>(&record)));
    event.setInt32(SongLoaderParam::kChannel, record.job.ChannelIndex);
    event.setInt64(SongLoaderParam::kQueue, int64_t(record.NotifyQueue.id()));
    // Unsigned fields travel as their 32-bit patterns.
    event.setInt32(SongLoaderParam::kType, int32_t(type));
    event.setInt32(SongLoaderParam::kStatus, int32_t(status));
    // A progress of 4294967295 travels as -1 and is whole again once read back as uint32_t.
    event.setInt32(SongLoaderParam::kProgress, int32_t(progress));
    event.setDouble(SongLoaderParam::kValue, value);
    event.setInt32(SongLoaderParam::kOSStatus, osStatus);
    record.MainEventQueue->post(std::move(event));
}

} // namespace Ambiro
