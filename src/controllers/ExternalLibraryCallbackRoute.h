#pragma once
// Takes the calls libraries make to the callback entry points, which arrive as notices in the
// main event queue, to the external-library controllers on the main thread: the first
// controller of WithExternalLibraryControllers, in its order, that claims a call receives its
// arguments as a ReceiveEvent. While a route exists the entry points post; once it is gone
// their calls are dropped, and notices still queued find no handler.
#include "tasks/EventQueue.h"

struct DJControllerRegistry;

class ExternalLibraryCallbackRoute {
public:
    explicit ExternalLibraryCallbackRoute(DJControllerRegistry& registry);
    ~ExternalLibraryCallbackRoute();
    ExternalLibraryCallbackRoute(const ExternalLibraryCallbackRoute&) = delete;
    ExternalLibraryCallbackRoute& operator=(const ExternalLibraryCallbackRoute&) = delete;

private:
    int32_t Deliver(const platform::tasks::Event& notice);

    DJControllerRegistry& registry_;
    platform::tasks::EventQueue::HandlerId handler_ = 0;
};
