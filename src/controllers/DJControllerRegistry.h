#pragma once
// The program's controllers: the active ones and every one loaded, each a dictionary from the
// controller's four-character identity to the controller in the order of insertion (a
// replaced entry keeps its place); the keyboard and mouse controllers' own dictionaries; and
// the state every controller shares (the per-deck jog timers, the SubclassCode folder). One
// object of it per run, owned by the controllers subsystem, so nothing about controllers
// lives in statics.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class CustomCarbonEvents;
class DJController;
class DJControllerJogWheelPitchBendTimer;
class DJControllerJogWheelTrackSearchTimer;
class DJControllerMIDISupport;
class DJControllerTimerGeneric;
class HIDControllerSupport;
class ExternalLibraryCallbackRoute;

class ControllerDictionary {
public:
    // Stores under `key`, replacing an entry of that key in its place.
    void Store(uint32_t key, std::shared_ptr<DJController> controller);
    void Remove(uint32_t key);
    DJController* Find(uint32_t key) const;
    size_t Count() const { return entries_.size(); }
    DJController& ValueAt(size_t index) const { return *entries_[index].second; }
    uint32_t KeyAt(size_t index) const { return entries_[index].first; }

private:
    std::vector<std::pair<uint32_t, std::shared_ptr<DJController>>> entries_;
};

struct DJControllerRegistry {
    DJControllerRegistry();
    ~DJControllerRegistry();
    DJControllerRegistry(const DJControllerRegistry&) = delete;
    DJControllerRegistry& operator=(const DJControllerRegistry&) = delete;

    // Nil until the first controller is registered.
    std::optional<ControllerDictionary> Controllers;    // active
    std::optional<ControllerDictionary> AllControllers; // every loaded one
    // Nil until the first controller of the class is registered.
    std::optional<ControllerDictionary> KeyboardControllers;
    std::optional<ControllerDictionary> MouseControllers;
    std::optional<ControllerDictionary> HIDControllers;
    // The HID device list the HID controllers share; made by the first HID controller.
    std::unique_ptr<HIDControllerSupport> HIDSupport;
    std::optional<ControllerDictionary> WithExternalLibraryControllers;
    // Takes library callbacks to WithExternalLibraryControllers: made by the first
    // external-library controller's registration, ended when the quit begins.
    std::unique_ptr<ExternalLibraryCallbackRoute> ExternalLibraryCallbacks;
    // The one key and wheel listener, made by the first keyboard controller's Initialise and
    // kept to the end of the run.
    std::unique_ptr<CustomCarbonEvents> CustomCarbonEventsHolder;
    // The folder of per-class script fragments every compiled script is wrapped in; none
    // until start-up finds it.
    std::optional<std::filesystem::path> SubclassCodeFolderItem;
    // Each deck's jog timers, shared by every controller: element n serves deck n (1-4),
    // element 0 stays empty. Made at start-up before any bundle loads.
    std::array<std::unique_ptr<DJControllerJogWheelTrackSearchTimer>, 5>
        DJControllerJogWheelTrackSearchTimers;
    std::array<std::unique_ptr<DJControllerJogWheelPitchBendTimer>, 5> DJControllerJogWheelPitchBendTimers;
    // The Mac virtual key codes of the keys held down now, kept by the program's key listener.
    std::set<int> HeldKeys;
    // The MIDI controllers' shared client, input port and claims; made by the first MIDI
    // controller (a test puts one over a fake backend first).
    std::unique_ptr<DJControllerMIDISupport> MIDISupport;
    // The key-repeat timers running now, in the order they started (last: they hold their
    // controllers, which go after them).
    std::vector<std::shared_ptr<DJControllerTimerGeneric>> DJControllerTimers;
};
