/*
 * Gives the object runtime a class whose methods are the small functions below. Record copies the
 * selector and the raw integer arguments into one log for the whole process, so a test clears it
 * before it starts; pointers are logged as addresses, not as what they point to.
 */
#include "BridgeFixtures.h"

#include "objrt/Exceptions.h"

#include <cstring>

namespace bridgetest {

namespace {

platform::objrt::Arg Record(const platform::objrt::Message& message) {
    Log().push_back({platform::objrt::SelectorName(message.selector),
                     std::vector<int64_t>(message.args.begin(), message.args.end())});
    return 0;
}

platform::objrt::Arg Sum(const platform::objrt::Message& message) {
    return message.args[0] + message.args[1];
}

platform::objrt::Arg Raise(const platform::objrt::Message&) {
    platform::objrt::Raise("BridgeTestFailure", "as asked");
}

} // namespace

std::vector<Received>& Log() {
    static std::vector<Received> log;
    return log;
}

void RegisterRecorderClass() {
    // The static initialiser runs once per process, so each test's SetUp may call this freely.
    static const bool registered = [] {
        platform::objrt::ClassDefinition definition;
        definition.name = "BridgeTestRecorder";
        definition.superclass = "NSObject";
        for (const char* selector : kRecordingSelectors)
            definition.instanceMethods.emplace_back(selector, Record);
        definition.instanceMethods.emplace_back("sum:b:", Sum);
        definition.instanceMethods.emplace_back("raise", Raise);
        return platform::objrt::RegisterClass(definition) != nullptr;
    }();
    (void)registered;
}

} // namespace bridgetest
