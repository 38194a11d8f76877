#pragma once
// The actions with which a controller works a deck's tempo fader ("CDTempoSlider" 1-4): set
// on 0..N (127, 255 or the caller's N; N at the top, -10 %), on the fader's own -1000..1000
// (hundredths of a percent), nudged in precise steps of 0.01 %, centred and read. They work
// in every output mode; a deck whose pair is hidden ignores the moves (its fader still
// reads). A deck outside 1-4 raises the nil-object error. Main thread only.
class ControllerInterface;

namespace TempoActions {

void Centre(int deck);
void MovePrecisely(int steps, int deck);
// Nothing for a value outside 0..N or an N below 1.
void SetPosition0toN(int value, int deck, int N);
// Clamped to -1000..1000 by the fader.
void SetPosition1000to1000(int value, int deck);
// -1 without a rack window.
int GetPosition0toN(int deck, int N);
// 0 without a rack window.
int GetPosition1000to1000(int deck);

void AddRows(ControllerInterface& table);

} // namespace TempoActions
