#pragma once
// The key map and the click map of the shipped bundles, read from their GenericCode scripts,
// where each is one table of one-line rows: the tests go through the rows the bundles run.
#include <QList>
#include <QRect>
#include <QString>

namespace bundletables {

// "If inKey = <code> Then <action>(<arguments>)   ' <key>: <what it does>"
struct KeyRow {
    int code;
    QString action;
    QString arguments;
    QString said; // the row's comment
    bool held;    // the comment says the key works while held
};

// "If Inside(inX, inY, <x>, <y>, <w>, <h>) Then <action>(<arguments>)   ' <area>"
struct ClickRow {
    bool minimised; // a row of the minimised layout
    QRect area;
    QString action;
    QString arguments;
    QString said;
    bool held;
};

// The shipped bundle's GenericCode script of that bundle folder ("Keyboard.plugin").
QString ShippedGenericCode(const char* bundle);
QList<KeyRow> KeyMap();
QList<ClickRow> ClickMap();

} // namespace bundletables
