/*
 * Passes calls queued by libraries on to the controller that claims them. The constructor sets up
 * a handler in the main event queue, which runs Deliver for notices of the callback class and kind
 * until the destructor removes it. Deliver asks the registry's controllers in turn and stops at
 * the first claim. The route keeps only a reference to the registry, which must outlive it.
 */
#include "controllers/ExternalLibraryCallbackRoute.h"

#include "controllers/DJControllerRegistry.h"
#include "controllers/DJControllerWithExternalLibrary.h"
#include "extlib/CallbackEntryPoints.h"
#include "tasks/TaskStatus.h"

using namespace platform;

ExternalLibraryCallbackRoute::ExternalLibraryCallbackRoute(DJControllerRegistry& registry)
    : registry_(registry) {
    handler_ = tasks::MainEventQueue().installHandler(
        extlib::kCallbackEventClass, extlib::kCallbackEventKind,
        [this](const tasks::Event& notice) { return Deliver(notice); });
    // Opened last, so that a call posted at once already finds the handler; the destructor goes
    // the opposite way for the same reason.
    extlib::OpenCallbackGate();
}

ExternalLibraryCallbackRoute::~ExternalLibraryCallbackRoute() {
    extlib::CloseCallbackGate();
    tasks::MainEventQueue().removeHandler(handler_);
}

int32_t ExternalLibraryCallbackRoute::Deliver(const tasks::Event& notice) {
    const std::vector<uint32_t> arguments = extlib::CallbackArguments(notice);
    if (!registry_.WithExternalLibraryControllers)
        return tasks::kStatusNotHandled;
    const ControllerDictionary& controllers = *registry_.WithExternalLibraryControllers;
    for (size_t i = 0; i < controllers.Count(); ++i) {
        auto& controller = static_cast<DJControllerWithExternalLibrary&>(controllers.ValueAt(i));
        if (!controller.CallbackDataBelongsToMe(arguments))
            continue;
        // Held while its script runs: the script may take it out of the dictionaries.
        const std::shared_ptr<DJController> holder = controller.shared_from_this();
        std::vector<platform::script::Value> values;
        for (const uint32_t argument : arguments)
            values.push_back(platform::script::IntegerValue(platform::script::TypeKind::UInt32, argument));
        // The script may change `controllers`, so the walk ends with this call and never goes on
        // to another index.
        controller.ReceiveEvent(std::move(values));
        return tasks::kStatusOK;
    }
    // Unclaimed: a route of another registry (a test's) may claim it.
    return tasks::kStatusNotHandled;
}
