/*
 * Packs one report of the connector's task into an event of tagged integers and posts it to the
 * queue the record was built with.
 */
#include "Ambiro/iPhoneConnector/iPhoneConnectorSendMessages.h"

#include "Ambiro/iPhoneConnector/iPhoneConnectorData.h"
#include "tasks/Event.h"

namespace Ambiro {

namespace {

// Casts just as RunThread does for its termination notice, so both tags of one record compare
// equal.
int64_t AddressOf(const void* pointer) {
    return int64_t(reinterpret_cast<intptr_t>(pointer));
}

} // namespace

void SendiPhoneConnectorMessage(const iPhoneConnectorData& record, uint32_t device, uint32_t type,
                                uint32_t status, const uint8_t* copy, uint32_t size, int32_t osStatus) {
    namespace P = iPhoneConnectorParam;
    platform::tasks::Event event(kiPhoneConnectorEventClass, kiPhoneConnectorEventKind);
    event.setInt64(P::kRecord, AddressOf(&record));
    // Unsigned values travel as their 32-bit patterns.
    event.setInt32(P::kDevice, int32_t(device));
    event.setInt64(P::kQueue, int64_t(record.NotifyQueue()));
    event.setInt32(P::kType, int32_t(type));
    event.setInt32(P::kStatus, int32_t(status));
    // Only the address travels: the bytes stay in the record's buffer and die with it.
    event.setInt64(P::kCopy, AddressOf(copy));
    // Lossless, since CopyDatabase refuses sizes above 2^30, below the signed limit of 2^31 - 1.
    event.setInt32(P::kSize, int32_t(size));
    event.setInt32(P::kOSStatus, osStatus);
    record.MainEventQueue().post(std::move(event));
}

} // namespace Ambiro
