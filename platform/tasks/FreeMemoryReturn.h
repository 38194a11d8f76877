#pragma once
// The C library's allocator keeps the memory of freed blocks for later use, and over hours of
// play (stretchers remade at each tempo change, decoders, analyses) what it keeps grows well
// beyond what the program holds. A thread of its own gives that memory back to the system at a
// steady pace. The audio thread never allocates, so it never waits for it.
#include <chrono>

namespace platform::tasks {

// Starts the thread (once; later calls change nothing). It returns the free memory every
// `period`, for as long as the process lives.
void StartReturningFreeMemory(std::chrono::milliseconds period = std::chrono::seconds(30));

// Returns the allocator's free memory to the system now, on the calling thread.
void ReturnFreeMemory() noexcept;

} // namespace platform::tasks
