#pragma once
// The screens the rack window stands on, as the window system reports them: screen 0 is
// the main screen, each with its whole area and the area left free of panels and docks,
// in global pixels. Tests give lists of any shape; the system's list serves the program.
// Main thread only.
#include <QRect>

class QScreen;

class RackScreens {
public:
    virtual ~RackScreens() = default;
    virtual int Count() const = 0;
    virtual QRect Whole(int screen) const = 0;
    virtual QRect Available(int screen) const = 0;
    // The window system's screen to go full screen on; null when the list is not the
    // system's.
    virtual QScreen* Handle(int screen) const = 0;
    // False where the window system places windows itself (a native Wayland session):
    // positions are then neither applied nor stored.
    virtual bool CanPlaceWindows() const = 0;

    // QGuiApplication's screens, the primary one first.
    static const RackScreens& System();
};
