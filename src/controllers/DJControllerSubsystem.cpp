/*
 * Takes one registry through its life: the loader is handed it, initialising drops the controllers
 * that fail, and shutdown and StopAllTimers quiet what still runs. The queries build a fresh
 * result from the same registry on each call, and the vectors hold pointers that own nothing. The
 * controller dictionaries are optional, so the methods that walk one test it first and treat an
 * unset one as empty.
 */
#include "controllers/DJControllerSubsystem.h"

#include "controllerprefs/DJControllerPreference.h"
#include "controllers/DJController.h"
#include "controllers/DJControllerJogWheelTimer.h"
#include "controllers/DJControllerListing.h"
#include "controllers/DJControllerMouse.h"
#include "controllers/DJControllerTimerGeneric.h"
#include "controllers/ExternalLibraryCallbackRoute.h"
#include "controllers/hid/DJControllerHID.h"
#include "controllers/midi/DJControllerMIDI.h"
#include "core/ModLogging.h"

void DJControllerSubsystem::LoadAllDJControllers() {
    ModDJControllers::LoadAllDJControllers(
        registry_, folders_ ? *folders_ : ModDJControllers::ControllerFolders::Standard());
}

bool DJControllerSubsystem::InitialiseAllDJControllers() {
    if (!registry_.Controllers)
        return false;
    // Walked from the end, a failed controller's removal moves none that is still to come.
    for (size_t i = registry_.Controllers->Count(); i-- > 0;) {
        DJController& controller = registry_.Controllers->ValueAt(i);
        if (controller.Initialise()) {
            ModLogging::LogInfoEvent(QStringLiteral("--cccc-- Initialisation succeeded for controller ") +
                                     controller.ControllerName);
        } else {
            ModLogging::LogInfoEvent(QStringLiteral("--cccc-- Initialisation failed for controller ") +
                                     controller.ControllerName);
            // The name is logged before this call, and the reference is not used again in this
            // pass once the controller has left the dictionaries.
            controller.RemoveFromDictionaries();
        }
    }
    // The HID and MIDI tidying comes after the whole loop, when it is settled which controllers
    // failed.
    DJControllerHID::TidyUpAfterInitialisingControllers(registry_);
    DJControllerMIDI::TidyUpAfterInitialisingControllers(registry_);
    // Counted after the removals: of three controllers with one failure two remain and the answer
    // is true, while three failures give false.
    return registry_.Controllers->Count() > 0;
}

void DJControllerSubsystem::ShutdownAllDJControllers() {
    if (!registry_.Controllers)
        return;
    // The test compares before it decrements, so a count of 3 visits 2, 1, 0 and a count of 0
    // visits nothing; the unsigned index is never used after wrapping.
    for (size_t i = registry_.Controllers->Count(); i-- > 0;) {
        DJController& controller = registry_.Controllers->ValueAt(i);
        controller.ShutDown();
        controller.StopScriptTimers();
        // A button still held (its release missed) must not go on driving the rack.
        ModDJControllers::EndDJControllerTimers(registry_, controller);
    }
}

void DJControllerSubsystem::StopAllTimers() {
    // Library callbacks end with the timers: none may reach a script once the quit has begun.
    registry_.ExternalLibraryCallbacks.reset();
    ModDJControllers::DropAllDJControllerTimers(registry_);
    // Walks AllControllers rather than Controllers, so a controller that failed to initialise has
    // its script timers stopped too.
    if (registry_.AllControllers)
        for (size_t i = 0; i < registry_.AllControllers->Count(); ++i)
            registry_.AllControllers->ValueAt(i).StopScriptTimers();
    // A slot may be null. The jog timers are only switched off and stay in the registry, unlike
    // the key-repeat timers dropped above.
    for (auto& timer : registry_.DJControllerJogWheelTrackSearchTimers)
        if (timer)
            timer->SetMode(Timer::ModeOff);
    for (auto& timer : registry_.DJControllerJogWheelPitchBendTimers)
        if (timer)
            timer->SetMode(Timer::ModeOff);
}

std::vector<DJControllerScripts*> DJControllerSubsystem::Controllers() const {
    std::vector<DJControllerScripts*> active;
    if (registry_.Controllers)
        for (size_t i = 0; i < registry_.Controllers->Count(); ++i)
            active.push_back(&registry_.Controllers->ValueAt(i));
    return active;
}

std::vector<DJMouseController*> DJControllerSubsystem::MouseControllers() const {
    std::vector<DJMouseController*> mice;
    // Entries that are not a DJControllerMouse fail the cast and are left out, so the result can
    // be shorter than the dictionary.
    if (registry_.MouseControllers)
        for (size_t i = 0; i < registry_.MouseControllers->Count(); ++i)
            if (auto* mouse = dynamic_cast<DJControllerMouse*>(&registry_.MouseControllers->ValueAt(i)))
                mice.push_back(mouse);
    return mice;
}

std::vector<ControllerOption*> DJControllerSubsystem::Options() const {
    std::vector<ControllerOption*> options;
    // A controller without preference values adds nothing. Within one controller the options
    // follow the order of its own container.
    if (registry_.AllControllers)
        for (size_t i = 0; i < registry_.AllControllers->Count(); ++i)
            if (const auto& values = registry_.AllControllers->ValueAt(i).ControllerPreferenceValues)
                for (const auto& [name, option] : *values)
                    options.push_back(option.get());
    return options;
}

std::optional<ListedDJControllers> DJControllerSubsystem::ControllersInUse() const {
    return DJControllerListing::List(registry_.Controllers);
}

std::optional<ListedDJControllers> DJControllerSubsystem::AllLoadedControllers() const {
    return DJControllerListing::List(registry_.AllControllers);
}
