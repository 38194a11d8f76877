#include "objrt/FoundationClasses.h"

namespace platform::objrt {

namespace {

// The runtime is thread-safe from the start, so there is no single-threaded mode to leave;
// detaching with nothing to run is how a program asks for the multithreaded one.
Arg DetachNewThreadSelector(const Message& message) {
    const bool nothingToRun = message.args.size() < 2 || message.args[0] == 0 || message.args[1] == 0;
    if (!nothingToRun)
        Raise(kInvalidArgumentException, "the runtime detaches no threads: run work as a task");
    return 0;
}

Arg IsMultiThreaded(const Message&) {
    return 1;
}

} // namespace

ClassDefinition ThreadClassDefinition() {
    ClassDefinition definition;
    definition.name = "NSThread";
    definition.superclass = "NSObject";
    definition.classMethods = {{"detachNewThreadSelector:toTarget:withObject:", DetachNewThreadSelector},
                               {"isMultiThreaded", IsMultiThreaded}};
    return definition;
}

} // namespace platform::objrt
