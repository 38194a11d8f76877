/*
 * Keeps a control moving while a button is held: each tick asks the controller about the button,
 * then either takes a step or ends the timer. Derived classes supply the two steps, and both run
 * through RunStep. EndWithKeyUp is the shared way out for a tick and for a controller's shutdown,
 * whereas DropAllDJControllerTimers bypasses it. Since it calls shared_from_this, a shared_ptr
 * must already own the timer by then.
 */
#include "controllers/DJControllerTimerGeneric.h"

#include "controllers/DJControllerActions.h"
#include "controllers/DJControllerRegistry.h"
#include "core/ModLogging.h"

#include <algorithm>
#include <exception>

DJControllerTimerGeneric::DJControllerTimerGeneric(DJControllerRegistry& registry,
                                                   std::shared_ptr<DJControllerActions> controller,
                                                   platform::script::Value elementID, int direction,
                                                   int channelIndex, int periodMs)
    : ElementID(std::move(elementID)), myController(std::move(controller)), ChannelIndex(channelIndex),
      Direction(direction), registry_(registry) {
    SetPeriod(periodMs);
    SetMode(ModeMultiple);
}

// Calling through the member pointer still dispatches virtually, so the derived class's override
// runs although the pointer names the base method.
void DJControllerTimerGeneric::RunStep(void (DJControllerTimerGeneric::*step)(), const char* stepName) {
    try {
        (this->*step)();
    } catch (const std::exception& error) {
        // A control the rack lacks (channel 5, a knob on channel 0): this step is lost, the
        // timer is not.
        ModLogging::LogInfoEvent(QStringLiteral("--tttt-- Key-repeat %1 failed: %2")
                                     .arg(QLatin1String(stepName), QString::fromUtf8(error.what())));
    }
}

void DJControllerTimerGeneric::Event_Action() {
    if (myController->ButtonIsDown(ElementID)) {
        RunStep(&DJControllerTimerGeneric::KeyStillDownAction, "step");
        return;
    }
    EndWithKeyUp();
}

void DJControllerTimerGeneric::EndWithKeyUp() {
    // Kept alive until this returns, although the running list lets go of it.
    const std::shared_ptr<DJControllerTimerGeneric> self = shared_from_this();
    // The timer is off before its last step and leaves the list after it. RunStep catches a
    // standard exception from that step, so the removal is still reached.
    SetMode(ModeOff);
    RunStep(&DJControllerTimerGeneric::KeyUpAction, "key-up");
    ModDJControllers::RemoveDJControllerTimer(registry_, this);
}

namespace ModDJControllers {

std::shared_ptr<DJControllerTimerGeneric> RemoveDJControllerTimer(DJControllerRegistry& registry,
                                                                  const DJControllerTimerGeneric* timer) {
    auto& timers = registry.DJControllerTimers;
    const auto found =
        std::find_if(timers.begin(), timers.end(), [timer](const auto& t) { return t.get() == timer; });
    if (found == timers.end())
        return nullptr;
    // Moved out before the erase, which then destroys only an empty pointer; the timer lives at
    // least until the caller lets go of the result.
    std::shared_ptr<DJControllerTimerGeneric> removed = std::move(*found);
    timers.erase(found);
    return removed;
}

void EndDJControllerTimers(DJControllerRegistry& registry, const DJControllerActions& controller) {
    // A key-up step may start or end other timers: pick the next one afresh each time.
    for (;;) {
        const auto& timers = registry.DJControllerTimers;
        const auto found = std::find_if(timers.begin(), timers.end(), [&controller](const auto& t) {
            return t->myController.get() == &controller;
        });
        // The loop can finish because each EndWithKeyUp takes its timer off the list. The iterator
        // is not used after that call, which changes the vector.
        if (found == timers.end())
            return;
        (*found)->EndWithKeyUp();
    }
}

void DropAllDJControllerTimers(DJControllerRegistry& registry) {
    std::vector<std::shared_ptr<DJControllerTimerGeneric>> dropped;
    // The swap empties the registry's list before the first timer is stopped; this function's
    // references go when dropped leaves scope.
    dropped.swap(registry.DJControllerTimers);
    for (const auto& timer : dropped)
        timer->SetMode(Timer::ModeOff);
}

} // namespace ModDJControllers
