#pragma once
// The angle code in a knob frame's file name, shared by the loader and the skin
// generator: element i shows the knob at 5i - 180 degrees, coded "a180" for -180 and
// +180, "b175" ... "b005" below 0 and "a000" ... "a175" from 0 up.
#include <QString>

#include <cstdlib>

inline QString KnobAngleCode(int element) {
    const int angle = 5 * element - 180;
    if (angle == -180 || angle == 180)
        return QStringLiteral("a180");
    return QStringLiteral("%1%2")
        .arg(QChar(angle < 0 ? u'b' : u'a'))
        .arg(std::abs(angle), 3, 10, QLatin1Char('0'));
}
