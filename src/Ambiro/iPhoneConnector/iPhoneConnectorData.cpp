#include "Ambiro/iPhoneConnector/iPhoneConnectorData.h"

#include "Ambiro/iPhoneConnector/iPhoneConnectorBackgroundThread.h"

namespace Ambiro {

iPhoneConnectorData::iPhoneConnectorData(platform::PhoneFileService& service,
                                         platform::tasks::EventQueue& mainEventQueue)
    : service_(service), mainEventQueue_(mainEventQueue) {}

iPhoneConnectorData::~iPhoneConnectorData() {
    cancelled_ = true;
    task_.join();
}

int32_t iPhoneConnectorData::RunThread(int64_t terminationParam2) {
    // The task works on the phone named now; a later change of the setting cannot reach it.
    const uint32_t device = iPhoneDevicePtr;
    return task_.start([this, device] { return iPhoneConnectorRunFunction(*this, device); },
                       notifyQueue_.id(), int64_t(reinterpret_cast<intptr_t>(this)), terminationParam2);
}

} // namespace Ambiro
