/*
 * Maps a name and index to a control, and also stores the index on the control as a Qt property.
 * Find needs the map, while IndexOf reads the control alone, so it works without a registry.
 */
#include "controls/ControlRegistry.h"

#include <QVariant>

namespace {
ControlRegistry* rackRegistry = nullptr;

constexpr char kIndexProperty[] = "quendalControlIndex";
} // namespace

void ControlRegistry::Add(QObject& control, const QString& name, int index) {
    controls_[{name, index}] = &control;
    control.setProperty(kIndexProperty, index);
}

int ControlRegistry::IndexOf(const QObject& control) {
    const QVariant index = control.property(kIndexProperty);
    return index.isValid() ? index.toInt() : kNoIndex;
}

QObject* ControlRegistry::Find(const QString& name, int index) const {
    const auto found = controls_.find({name, index});
    // A destroyed control's entry stays in the map, but its QPointer has become null, so null is
    // returned.
    return found == controls_.end() ? nullptr : found->second.data();
}

ControlRegistry* ControlRegistry::Rack() {
    return rackRegistry;
}

void ControlRegistry::SetRack(ControlRegistry* registry) {
    rackRegistry = registry;
}

QString ControlRegistry::MissingControl(const QString& name, int index) {
    return index == kNoIndex ? QStringLiteral("No control %1").arg(name)
                             : QStringLiteral("No control %1(%2)").arg(name).arg(index);
}
