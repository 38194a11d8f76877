/*
 * Turns connector events back into plain structs that tests can compare. A handler installed on
 * the queue unpacks each event into the log, and Posted and TakeMessages dispatch pending events
 * before they read that log.
 */
#include "ConnectorMessages.h"

#include "Ambiro/iPhoneConnector/iPhoneConnectorSendMessages.h"
#include "tasks/TaskStatus.h"

#include <gtest/gtest.h>

namespace Ambiro::test {

std::ostream& operator<<(std::ostream& out, const ConnectorMessage& message) {
    return out << "{type " << message.type << ", status " << message.status << ", os " << message.osStatus
               << "}";
}

MessageLog::MessageLog(platform::tasks::EventQueue& queue) : queue_(queue) {
    namespace P = iPhoneConnectorParam;
    handler_ = queue_.installHandler(
        kiPhoneConnectorEventClass, kiPhoneConnectorEventKind, [this](const platform::tasks::Event& event) {
            PostedMessage posted;
            // The getters' results are kept in an array so that one loop checks them and its size
            // gives the expected parameter count.
            const int32_t statuses[] = {
                event.getInt64(P::kRecord, &posted.record),
                event.getInt32(P::kDevice, &posted.device),
                event.getInt64(P::kQueue, &posted.queue),
                event.getInt32(P::kType, &posted.message.type),
                event.getInt32(P::kStatus, &posted.message.status),
                event.getInt64(P::kCopy, &posted.copy),
                event.getInt32(P::kSize, &posted.size),
                event.getInt32(P::kOSStatus, &posted.message.osStatus),
            };
            for (const int32_t status : statuses)
                EXPECT_EQ(status, platform::tasks::kStatusOK) << "every parameter is set";
            // Eight parameters are read, so an event carrying a ninth fails here.
            EXPECT_EQ(event.parameterCount(), std::size(statuses));
            posted_.push_back(posted);
            return platform::tasks::kStatusOK;
        });
}

MessageLog::~MessageLog() {
    // The handler captures `this`, so it must not outlive the log.
    queue_.removeHandler(handler_);
}

std::vector<PostedMessage> MessageLog::Posted() {
    queue_.dispatchPending();
    return posted_;
}

std::vector<ConnectorMessage> MessageLog::TakeMessages() {
    std::vector<ConnectorMessage> messages;
    // The loop runs over the copy that Posted returns, and posted_ can then be cleared without
    // losing a message.
    for (const PostedMessage& posted : Posted())
        messages.push_back(posted.message);
    posted_.clear();
    return messages;
}

} // namespace Ambiro::test
