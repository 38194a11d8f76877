#pragma once
// Whether any deck of the rack is half way through a load or a drop. Quitting, the library
// imports and the controllers' loading actions wait while one is. Main thread only.
class Rack;

// True when no deck of 1-4 is loading a track (also with no rack).
bool NoCDPlayerIsLockedWhilstLoading(const Rack* rack);
