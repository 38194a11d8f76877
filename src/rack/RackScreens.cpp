/*
 * Answers each question from QGuiApplication's current list, keeping no copy that a screen added
 * or removed could make stale.
 */
#include "rack/RackScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

class SystemScreens : public RackScreens {
public:
    int Count() const override { return int(QGuiApplication::screens().size()); }
    // The number must be from 0 to Count() - 1: outside that Handle gives null, which is
    // dereferenced here.
    QRect Whole(int screen) const override { return Handle(screen)->geometry(); }
    QRect Available(int screen) const override { return Handle(screen)->availableGeometry(); }
    QScreen* Handle(int screen) const override { return QGuiApplication::screens().value(screen); }
    bool CanPlaceWindows() const override {
        return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    }
};

} // namespace

const RackScreens& RackScreens::System() {
    static const SystemScreens screens;
    return screens;
}
