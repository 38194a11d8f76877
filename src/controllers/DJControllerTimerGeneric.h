#pragma once
// A key-repeat timer: started when a controller button that keeps a control moving goes
// down, it asks its controller every period whether the button is still held. While it is,
// the timer takes one step on its control (KeyStillDownAction); the first tick that finds it
// up runs the key-up step (KeyUpAction), stops the timer and drops it from the registry's
// running list, DJControllerTimers, which is what keeps it alive between ticks.
//
// The controller ends its timers (key-up steps included) when it shuts down, and the
// program drops them all, without steps, before the rack closes: a missed release cannot
// drive a control for the rest of the set. A step that raises an error is skipped (trace
// hook); the timer goes on and still ends at key-up. Main thread only.
#include "core/time/Timer.h"
#include "script/Value.h"

#include <memory>

class DJControllerActions;
struct DJControllerRegistry;

class DJControllerTimerGeneric : public Timer, public std::enable_shared_from_this<DJControllerTimerGeneric> {
public:
    static constexpr int kPeriodMs = 10;

    // Runs from here on, every `periodMs`. Make it with std::make_shared and enter it in
    // the registry's running list.
    DJControllerTimerGeneric(DJControllerRegistry& registry, std::shared_ptr<DJControllerActions> controller,
                             platform::script::Value elementID, int direction, int channelIndex,
                             int periodMs = kPeriodMs);

    // The element whose state is polled, passed to the controller's ButtonIsDown unread.
    platform::script::Value ElementID;
    // The controller whose button it is: it answers ButtonIsDown and the step multipliers.
    std::shared_ptr<DJControllerActions> myController;
    // The deck or mixer channel (1-4), 0 the master fader, -1 a control without index.
    int ChannelIndex;
    // Multiplies every step; for a pitch bend -1 is down, any other value up.
    int Direction;

    // Stops the timer and runs its key-up step (its controller shuts down).
    void EndWithKeyUp();

protected:
    void Event_Action() override;
    // The step while the element is held; the step when it is found up.
    virtual void KeyStillDownAction() {}
    virtual void KeyUpAction() {}

private:
    // Runs a step; an error it raises goes to the trace hook.
    void RunStep(void (DJControllerTimerGeneric::*step)(), const char* stepName);

    DJControllerRegistry& registry_;
};

namespace ModDJControllers {

// Takes the timer out of the running list (its first entry); the removed entry, so that the
// caller may keep the timer alive until its tick has returned. Null when it was not listed.
std::shared_ptr<DJControllerTimerGeneric> RemoveDJControllerTimer(DJControllerRegistry& registry,
                                                                  const DJControllerTimerGeneric* timer);
// Ends every running timer of `controller`, each with its key-up step, in the list's order.
void EndDJControllerTimers(DJControllerRegistry& registry, const DJControllerActions& controller);
// Stops and drops every running timer without further steps (quit, before the rack closes).
void DropAllDJControllerTimers(DJControllerRegistry& registry);

} // namespace ModDJControllers
