#pragma once
// The program's one key and wheel listener: an event filter on the application, made by the
// first keyboard controller's Initialise and kept for the whole run. Every key pressed or
// released while the rack is in front goes, once, to every keyboard controller's ReceiveEvent
// script as (Mac virtual key code, 1 press or 0 release, Mac modifier bits), except while the
// user types in the search field or moves through the lists with the navigation keys. It
// keeps the set of keys held (there is no asking the desktop which keys are down) and lets
// them all go when the program stops being the active application, so that no held-key timer
// outlives a release it never saw. While a deck warms up a load, what it sends waits
// (HeldBackKeys) and goes on, in order, when the warm-up ends. The wheel over the rack, away
// from the lists, scrolls the rack. Main thread only.
#include <QObject>
#include <QPoint>

struct DJControllerRegistry;
class QKeyEvent;
class QWheelEvent;

class CustomCarbonEvents : public QObject {
public:
    explicit CustomCarbonEvents(DJControllerRegistry& registry);
    ~CustomCarbonEvents() override;
    CustomCarbonEvents(const CustomCarbonEvents&) = delete;
    CustomCarbonEvents& operator=(const CustomCarbonEvents&) = delete;

    // A key went down or up: hands it to the keyboard controllers unless a dialog or another
    // window is in front or the key belongs to the focused list or search field. Never
    // consumes the key (False): it goes on to the focused control too.
    bool Event_KeyboardRawKeyDown(int keyCode, int modifiers);
    bool Event_KeyboardRawKeyUp(int keyCode, int modifiers);
    // The wheel turned by `delta` (eighths of a degree, 120 a notch; above 0 away from the
    // user) with the pointer at `windowPoint` of the front window: True when the rack
    // scrolled by it, 4 scroll-bar units a notch, or stands at its end that way.
    bool Event_MouseWheelMoved(int delta, QPoint windowPoint);
    // Every held key is released: a release to every keyboard controller, and no longer down.
    void ReleaseHeldKeys();

    // The Mac modifier bits of a key event: Shift, Command, Option and Control as the
    // program's modifier table maps them, and Caps Lock.
    static int ModifierBits(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeyEvent(const QKeyEvent& event);
    bool KeyGoesToControllers(int keyCode) const;
    void SendToKeyboardControllers(int keyCode, int pressed, int modifiers);

    DJControllerRegistry& registry_;
    // Wheel turns not yet worth a scroll-bar unit (eighths of a degree).
    int pendingWheel_ = 0;
};
