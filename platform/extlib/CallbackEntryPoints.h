#pragma once
// The nine functions a bundle's library may call back, with 1 to 9 unsigned 32-bit arguments.
// A library may call them on any thread, also from inside a call the controller's own script
// made; so each only copies its arguments into a notice for the main event queue and returns
// 0 at once. The notice is delivered on the main thread, in the order of the calls, to the
// handler the program installs for kCallbackEventClass / kCallbackEventKind.
//
// They touch nothing but the queue: a library that calls late reaches no freed controller.
// While the gate is shut (before the program opens it, and once the quit has begun) a call is
// dropped.
#include "tasks/Event.h"

#include <cstdint>
#include <vector>

extern "C" {
uint32_t ControllerCallbackWith1Parameter(uint32_t) noexcept;
uint32_t ControllerCallbackWith2Parameters(uint32_t, uint32_t) noexcept;
uint32_t ControllerCallbackWith3Parameters(uint32_t, uint32_t, uint32_t) noexcept;
uint32_t ControllerCallbackWith4Parameters(uint32_t, uint32_t, uint32_t, uint32_t) noexcept;
uint32_t ControllerCallbackWith5Parameters(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) noexcept;
uint32_t ControllerCallbackWith6Parameters(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                           uint32_t) noexcept;
uint32_t ControllerCallbackWith7Parameters(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                           uint32_t) noexcept;
uint32_t ControllerCallbackWith8Parameters(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                           uint32_t, uint32_t) noexcept;
uint32_t ControllerCallbackWith9Parameters(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                           uint32_t, uint32_t, uint32_t) noexcept;
}

namespace platform::extlib {

constexpr int kMaxCallbackParameters = 9;

// The address of the entry point taking `parameterCount` (1-9) arguments; null otherwise.
void* CallbackEntryPoint(int parameterCount);

extern const uint32_t kCallbackEventClass;
extern const uint32_t kCallbackEventKind;
// The arguments a notice carries, in the order of the call.
std::vector<uint32_t> CallbackArguments(const tasks::Event& notice);

// Each open lets calls through until its close; the last close returns only once no call is
// still posting, so that nothing is posted after it.
void OpenCallbackGate();
void CloseCallbackGate();

} // namespace platform::extlib
