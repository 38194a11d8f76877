#include "controls/ControlRegistry.h"

namespace {
ControlRegistry* rackRegistry = nullptr;
} // namespace

void ControlRegistry::Add(QObject& control, const QString& name, int index) {
    controls_[{name, index}] = &control;
}

QObject* ControlRegistry::Find(const QString& name, int index) const {
    const auto found = controls_.find({name, index});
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
