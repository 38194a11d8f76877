#pragma once
// Sends the program's output events to the hardware controllers (lights, displays).
#include <QString>
#include <QVariantList>

namespace ModDJControllers {

// Calls the interface script `scriptName` of every active controller that has it, in
// the controllers' order, with `values` alternating parameter name and value ("inPlayer"
// and the deck index first where the event concerns a deck). Results are ignored: a
// controller whose script fails does not stop the others.
void NotifyControllers(const QString& scriptName, const QVariantList& values = {});

} // namespace ModDJControllers
