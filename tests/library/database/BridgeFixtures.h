#pragma once
// A class of the object runtime that records the messages it receives, for the bridge's
// tests; and a pool for a test's lifetime.
#include "library/database/NSAutoreleasePool.h"
#include "objrt/Runtime.h"

#include <string>
#include <vector>

namespace bridgetest {

struct Received {
    std::string selector;
    std::vector<int64_t> arguments;
};

// Every message that reached a recorder, oldest first.
std::vector<Received>& Log();
// Registers the class "BridgeTestRecorder" once: it logs the messages named below, answers
// "sum:b:" with the sum, and "raise" by raising "BridgeTestFailure".
void RegisterRecorderClass();
// The recorder's selectors that record their arguments.
inline const char* const kRecordingSelectors[] = {
    "record", "setCollationAttribute:attrValue:", "record:", "record:b:c:d:e:f:"};

} // namespace bridgetest
