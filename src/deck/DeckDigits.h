#pragma once
// The digits of a deck's LCD read-outs. Every digit comes from a whole number made by one
// rounding (hundredths of a second, hundredths of a beat per minute), never from formatted
// text, so neither a locale's separator nor a floating remainder can give a wrong digit.
#include <array>

namespace DeckDigits {

inline constexpr int kBlank = 10; // the blank picture of both digit sets

// Digits 1-7 of the time display (element 0 unused): 1 the minus sign (1 lit), 2 tens of
// minutes (kBlank for a leading 0), 3 minutes, 4-5 seconds, 6-7 hundredths. `seconds`
// above 5999.99 shows 99:59.99; below 0 or not a number shows 0.
std::array<int, 8> TimeDigits(double seconds, bool minusLit);

// Hundreds, tens and units of a count, saturating at 999 (below 0: 0).
std::array<int, 3> ThreeDigits(int value);

// The BPM read-out: hundreds, tens, units (kBlank for leading zeros), tenths, hundredths;
// none when the value has no three-digit form (not above 0, or 1000.00 or more once rounded).
struct BPMDigits {
    bool shown = false;
    std::array<int, 5> digits{};
};
BPMDigits BPMReadOut(double trackBPM, double shiftedBPM);

// The tempo read-out of a fader value -1000..1000 (hundredths of a percent): whether the
// tens position shows a 1 (10.00), then units, tenths and hundredths.
struct TempoDigits {
    bool ten = false;
    int units = 0;
    int tenths = 0;
    int hundredths = 0;
};
TempoDigits TempoReadOut(int faderValue);

} // namespace DeckDigits
