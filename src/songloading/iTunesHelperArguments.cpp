#include "songloading/iTunesHelperArguments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace iTunesHelperArguments {

namespace {

constexpr qsizetype kCutLength = 15;

QString Flag(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// to_chars never looks at the locale. A whole value prints without a decimal point, and
// adding 0.0 turns -0 into 0.
QString Fixed(double value) {
    // The longest fixed form of a double: a sign, "0.", 323 zeros and 17 digits.
    std::array<char, 400> text{};
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), value + 0.0, std::chars_format::fixed);
    return QString::fromLatin1(text.data(), written.ptr - text.data());
}

// A value is passed when its switch is on and it is not the "none" value -1 or below. A
// value that is not a number, or infinite, has no text the helper could read: none too.
bool Passed(bool on, double value) {
    return on && std::isfinite(value) && value > -1;
}

} // namespace

QString CutDecimal(double value) {
    return Fixed(value).left(kCutLength);
}

QString WholeNumber(double value) {
    return Fixed(std::round(value));
}

QString iTunesAutoGain(double peakLevel) {
    return Fixed(std::trunc(std::min(100.0, (128.0 - peakLevel) / 1.28)));
}

QStringList For(const iTunesHelperValues& values) {
    QStringList arguments{Flag(values.iTunesLibrary), values.iTunesLibrary ? QString() : values.sourceName,
                          values.persistentID};
    // A flag and, when it is "true", the value's text.
    const auto pair = [&](bool passed, const auto& text) {
        arguments << Flag(passed) << (passed ? text() : QString());
    };
    pair(Passed(values.saveStartPoint, values.startPointSeconds),
         [&] { return CutDecimal(values.startPointSeconds); });
    pair(Passed(values.saveAutoGain, values.autoGain), [&] { return iTunesAutoGain(values.autoGain); });
    pair(Passed(values.saveBPM, values.bpm), [&] { return WholeNumber(values.bpm); });
    const bool preciseBPM = Passed(values.savePreciseBPM, values.bpm);
    pair(preciseBPM, [&] { return CutDecimal(values.bpm); });
    arguments << (preciseBPM ? values.preciseBPMField : QString());
    return arguments;
}

} // namespace iTunesHelperArguments
