/*
 * Keeps one unowned rack pointer: myRack may return null, while CheckedRack throws instead of
 * handing out a reference.
 */
#include "rack/roles/Rack.h"

namespace ModPrefs {

namespace {
Rack* theRack = nullptr;
} // namespace

Rack* myRack() {
    return theRack;
}

void SetMyRack(Rack* rack) {
    theRack = rack;
}

Rack& CheckedRack() {
    if (theRack == nullptr)
        throw NilObjectException(QStringLiteral("There is no rack window"));
    return *theRack;
}

} // namespace ModPrefs
