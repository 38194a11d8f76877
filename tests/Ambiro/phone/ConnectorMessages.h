#pragma once
// The phone connector's messages as tests read them back from an event queue.
#include "tasks/EventQueue.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace Ambiro::test {

struct ConnectorMessage {
    int32_t type = 0;
    int32_t status = 0;
    int32_t osStatus = 0;
    bool operator==(const ConnectorMessage&) const = default;
};

// Every parameter of one message, as posted.
struct PostedMessage {
    int64_t record = 0;
    int32_t device = 0;
    int64_t queue = 0;
    ConnectorMessage message;
    int64_t copy = 0;
    int32_t size = 0;
};

std::ostream& operator<<(std::ostream& out, const ConnectorMessage& message);

// Collects the connector messages `queue` dispatches while it lives.
class MessageLog {
public:
    explicit MessageLog(platform::tasks::EventQueue& queue);
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // Dispatches what is pending, then returns every message collected so far.
    std::vector<PostedMessage> Posted();
    // The same, type, status and 'ICos' only, and forgets them: the next call returns only
    // messages that came later.
    std::vector<ConnectorMessage> TakeMessages();

private:
    platform::tasks::EventQueue& queue_;
    platform::tasks::EventQueue::HandlerId handler_;
    std::vector<PostedMessage> posted_;
};

} // namespace Ambiro::test
