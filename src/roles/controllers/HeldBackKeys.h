#pragma once
// Keys pressed while a deck warms up a load it has just taken (the two-movie modes play the new
// movies silently for about half a second, the deck locked) wait, in the order they came, and
// reach the keyboard controllers once no deck warms up any more: a Space pressed right after a
// load plays the track instead of being lost. Main thread only.
#include <functional>

namespace HeldBackKeys {

// `holder` (a deck) starts or ends its warm-up; when the last one ends, the keys kept go on, in
// order. Ending a hold never started does nothing.
void SetHolding(const void* holder, bool holding);
// Whether some warm-up holds keys back now.
bool Holding();
// Keeps a key's delivery until the holds end.
void Keep(std::function<void()> deliver);
// Forgets the keys kept, for a listener that goes away.
void Forget();
// `holder` goes away during its warm-up (the program closing): its hold ends, and with no hold
// left the keys kept are forgotten, not delivered to what is being taken down.
void Leave(const void* holder);

} // namespace HeldBackKeys
