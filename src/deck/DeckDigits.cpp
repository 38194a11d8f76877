/*
 * Turns times, counts, beats per minute and fader values into single digits by integer division.
 * Input is limited or rejected before it is rounded, so a digit stays within 0-9 or is kBlank.
 */
#include "deck/DeckDigits.h"

#include <cmath>
#include <cstdlib>

namespace DeckDigits {

namespace {
constexpr double kLongestTime = 5999.99; // 99:59.99, seconds
constexpr double kHighestBPM = 999.99;
constexpr long long kBPMLimit = 100000; // 1000.00 in hundredths
} // namespace

std::array<int, 8> TimeDigits(double seconds, bool minusLit) {
    // Written as a negation so that NaN, which fails every comparison, also becomes 0.
    if (!(seconds > 0))
        seconds = 0;
    if (seconds > kLongestTime)
        seconds = kLongestTime;
    // For example, 754.32 s gives 75432 hundredths: 12 minutes, 34 seconds and 32 hundredths.
    const long long hundredths = std::llround(seconds * 100);
    const long long minutes = hundredths / 6000;
    const long long wholeSeconds = (hundredths % 6000) / 100;
    const long long fraction = hundredths % 100;
    std::array<int, 8> digits{};
    digits[1] = minusLit ? 1 : 0;
    digits[2] = int(minutes / 10);
    digits[3] = int(minutes % 10);
    digits[4] = int(wholeSeconds / 10);
    digits[5] = int(wholeSeconds % 10);
    digits[6] = int(fraction / 10);
    digits[7] = int(fraction % 10);
    if (digits[2] == 0)
        digits[2] = kBlank;
    return digits;
}

std::array<int, 3> ThreeDigits(int value) {
    const int k = value < 0 ? 0 : (value > 999 ? 999 : value);
    return {k / 100, k / 10 % 10, k % 10};
}

BPMDigits BPMReadOut(double trackBPM, double shiftedBPM) {
    BPMDigits readOut;
    if (!(trackBPM > 0) || trackBPM > kHighestBPM || !(shiftedBPM >= 0) || shiftedBPM >= double(kBPMLimit))
        return readOut;
    const long long hundredths = std::llround(shiftedBPM * 100);
    // Rounding can still reach the limit: 999.996 passes the check above but becomes 100000.
    if (hundredths >= kBPMLimit)
        return readOut;
    const int h = int(hundredths / 10000), d = int(hundredths / 1000 % 10), u = int(hundredths / 100 % 10);
    readOut.shown = true;
    // 98.5 gives 9850, shown as blank, 9, 8, 5, 0; the tens go blank only when the hundreds are 0
    // too.
    readOut.digits = {h == 0 ? kBlank : h, h == 0 && d == 0 ? kBlank : d, u, int(hundredths / 10 % 10),
                      int(hundredths % 10)};
    return readOut;
}

TempoDigits TempoReadOut(int faderValue) {
    // The sign is dropped: -425 gives 4, 2, 5, just as 425 does.
    const int a = std::abs(faderValue);
    if (a >= 1000)
        return {true, 0, 0, 0};
    return {false, a / 100, a % 100 / 10, a % 10};
}

} // namespace DeckDigits
