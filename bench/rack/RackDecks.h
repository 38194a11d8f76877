#pragma once
// What the rack benchmarks share: their `--seconds N` argument, the wait for their four decks'
// loads, and the rack's end in the program's order.
#include "rack/RackMainWindow.h"

#include <memory>

namespace rackbench {

// The value after `--seconds`, or `otherwise`.
double SecondsArgument(int argc, char** argv, double otherwise);

// Runs the event loop until decks 1-4 are unlocked and the main queue is empty; whether they
// got there in time.
bool WaitForFourDecks(RackMainWindow& rack);

// Empties the decks, lets go of the song loaders and the audio environment, then closes and
// destroys the rack.
void CloseRack(std::unique_ptr<RackMainWindow>& rack);

} // namespace rackbench
