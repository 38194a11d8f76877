#pragma once
// The twelve arguments the iTunes helper receives, always twelve, in pairs of a flag
// ("true" or "false") and a value that is empty when the flag is "false":
//   1 "true" for the iTunes library, 2 the device's name ("" for iTunes), 3 the persistent ID,
//   4-5 start point in seconds, 6-7 iTunes volume adjustment 0..100, 8-9 whole BPM,
//   10-11 precise BPM, 12 the field that receives the precise BPM.
// Numbers are written the same whatever the user's locale: a full stop for decimals.
#include "library/iTunesHelperValues.h"

#include <QString>
#include <QStringList>

namespace iTunesHelperArguments {

// The helper's arguments for these values.
QStringList For(const iTunesHelperValues& values);

// Fixed notation, the shortest text that reads back as the same double, cut to its first
// 15 characters: 128.5 gives "128.5", 1/3 "0.3333333333333".
QString CutDecimal(double value);
// Rounded half away from zero: 127.5 gives "128".
QString WholeNumber(double value);
// The iTunes volume adjustment of a peak level 0..128: min(100, (128 - level) / 1.28),
// truncated toward zero; 128 gives "0", 64 "50", 0 "100".
QString iTunesAutoGain(double peakLevel);

} // namespace iTunesHelperArguments
