#include "controllers/CustomCarbonEvents.h"

#include "controllers/DJController.h"
#include "controllers/DJControllerKeyboardKeyCodes.h"
#include "controllers/DJControllerRegistry.h"
#include "core/App.h"
#include "core/MacModifiers.h"
#include "core/ModLogging.h"
#include "rack/RackMainWindow.h"
#include "roles/controllers/HeldBackKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <array>

using platform::script::IntegerValue;
using platform::script::TypeKind;

namespace {

namespace KeyCodes = DJControllerKeyboardKeyCodes;

constexpr int kCapsLockBit = 0x0400;
// Caps Lock in the X11 and Wayland (xkb) modifier state the desktop reports.
constexpr quint32 kNativeLockMask = 0x2;

// The keys that move through the sources tree and the library grid: up, down, Home, End,
// Page Up, Page Down.
constexpr std::array<int, 6> kNavigationKeys = {126, 125, 115, 119, 116, 121};

// Scroll-bar units per notch of the wheel, and the wheel's eighths of a degree per notch.
constexpr int kScrollUnitsPerNotch = 4;
constexpr int kEighthsPerNotch = 120;
constexpr int kEighthsPerScrollUnit = kEighthsPerNotch / kScrollUnitsPerNotch;

// The rack window while it is the front visible window, else null.
RackMainWindow* RackInFront() {
    const App* app = App::Instance();
    return app != nullptr ? dynamic_cast<RackMainWindow*>(app->FrontmostVisibleWindow()) : nullptr;
}

// The rack's control of that name has the keyboard focus, itself or a widget inside it.
bool HasFocus(const RackMainWindow& rack, const char* name) {
    const QWidget* control = rack.Lookup<QWidget>(QString::fromLatin1(name));
    const QWidget* focus = rack.focusWidget();
    return control != nullptr && focus != nullptr && (focus == control || control->isAncestorOf(focus));
}

// The pointer lies on the visible control, its right and bottom edges included.
bool PointerIsOver(const RackMainWindow& rack, const char* name, QPoint windowPoint) {
    const QWidget* control = rack.Lookup<QWidget>(QString::fromLatin1(name));
    if (control == nullptr || !control->isVisible())
        return false;
    const QPoint topLeft = control->mapTo(control->window(), QPoint(0, 0));
    return windowPoint.x() >= topLeft.x() && windowPoint.x() <= topLeft.x() + control->width() &&
           windowPoint.y() >= topLeft.y() && windowPoint.y() <= topLeft.y() + control->height();
}

} // namespace

CustomCarbonEvents::CustomCarbonEvents(DJControllerRegistry& registry) : registry_(registry) {
    QCoreApplication::instance()->installEventFilter(this);
}

CustomCarbonEvents::~CustomCarbonEvents() {
    HeldBackKeys::Forget();
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

int CustomCarbonEvents::ModifierBits(const QKeyEvent& event) {
    int bits = MacModifiers::MacModifierBits(event.modifiers());
    if (event.nativeModifiers() & kNativeLockMask)
        bits |= kCapsLockBit;
    return bits;
}

bool CustomCarbonEvents::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key event travels from the window through the focused widget and its parents,
        // and this filter sees each step: the window is the first, and taken alone.
        if (watched->isWindowType())
            KeyEvent(*static_cast<QKeyEvent*>(event));
        break;
    case QEvent::Wheel:
        if (const RackMainWindow* rack = RackMainWindow::Current();
            rack != nullptr && watched == rack->windowHandle()) {
            const auto& wheel = *static_cast<QWheelEvent*>(event);
            return Event_MouseWheelMoved(wheel.angleDelta().y(), wheel.position().toPoint());
        }
        break;
    case QEvent::ApplicationStateChange:
        if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
            ReleaseHeldKeys();
        break;
    default:
        break;
    }
    return false;
}

void CustomCarbonEvents::KeyEvent(const QKeyEvent& event) {
    // The desktop's own repeats of a held key: the program's key-repeat timers repeat.
    if (event.isAutoRepeat())
        return;
    const std::optional<int> keyCode = KeyCodes::ForEvent(event);
    if (!keyCode)
        return;
    if (event.type() == QEvent::KeyPress) {
        registry_.HeldKeys.insert(*keyCode);
        Event_KeyboardRawKeyDown(*keyCode, ModifierBits(event));
    } else if (registry_.HeldKeys.erase(*keyCode) == 1) {
        // A key let go of before (the program was left while it was held) is not let go of
        // twice.
        Event_KeyboardRawKeyUp(*keyCode, ModifierBits(event));
    }
}

bool CustomCarbonEvents::Event_KeyboardRawKeyDown(int keyCode, int modifiers) {
    if (KeyGoesToControllers(keyCode))
        SendToKeyboardControllers(keyCode, 1, modifiers);
    return false;
}

bool CustomCarbonEvents::Event_KeyboardRawKeyUp(int keyCode, int modifiers) {
    if (KeyGoesToControllers(keyCode))
        SendToKeyboardControllers(keyCode, 0, modifiers);
    return false;
}

bool CustomCarbonEvents::KeyGoesToControllers(int keyCode) const {
    // A modifier alone changes no control.
    if (KeyCodes::IsModifierKey(keyCode))
        return false;
    const App* app = App::Instance();
    if (app == nullptr || app->VisibleMessageDialogCount() >= 1)
        return false;
    if (RackInFront() == nullptr)
        return false;
    // Closing, the rack has no controls to ask: the key goes on.
    const RackMainWindow* rack = RackMainWindow::Current();
    if (rack == nullptr)
        return true;
    if (HasFocus(*rack, "LibrarySearchField"))
        return false;
    const bool listHasFocus =
        HasFocus(*rack, "RackSourcesTreeView") || HasFocus(*rack, "RackLibraryDataGrid");
    return !(listHasFocus && std::ranges::find(kNavigationKeys, keyCode) != kNavigationKeys.end());
}

void CustomCarbonEvents::SendToKeyboardControllers(int keyCode, int pressed, int modifiers) {
    if (HeldBackKeys::Holding()) { // a deck warms up a load: the key acts once it is ready
        HeldBackKeys::Keep(
            [this, keyCode, pressed, modifiers] { SendToKeyboardControllers(keyCode, pressed, modifiers); });
        return;
    }
    // By index, counted again each time: a script may change the controllers.
    for (size_t i = 0; registry_.KeyboardControllers && i < registry_.KeyboardControllers->Count(); ++i)
        registry_.KeyboardControllers->ValueAt(i).ReceiveEvent({IntegerValue(TypeKind::Int32, keyCode),
                                                                IntegerValue(TypeKind::Int32, pressed),
                                                                IntegerValue(TypeKind::Int32, modifiers)});
}

void CustomCarbonEvents::ReleaseHeldKeys() {
    const std::set<int> held = std::exchange(registry_.HeldKeys, {});
    const int modifiers = MacModifiers::MacModifierBits(QGuiApplication::queryKeyboardModifiers());
    // Whatever has the focus now: a press that reached a controller must end there.
    for (int keyCode : held)
        if (!KeyCodes::IsModifierKey(keyCode))
            SendToKeyboardControllers(keyCode, 0, modifiers);
}

bool CustomCarbonEvents::Event_MouseWheelMoved(int delta, QPoint windowPoint) {
    if (RackInFront() == nullptr)
        return false;
    RackMainWindow* rack = RackMainWindow::Current();
    if (rack == nullptr)
        return false;
    if (PointerIsOver(*rack, "RackSourcesTreeView", windowPoint) ||
        PointerIsOver(*rack, "RackLibraryDataGrid", windowPoint))
        return false;
    auto* scrollBar = rack->Lookup<QScrollBar>(QStringLiteral("RackScrollBar"));
    if (scrollBar == nullptr || delta == 0)
        return false;
    const int value = scrollBar->value();
    if ((value < scrollBar->maximum() && delta < 0) || (scrollBar->minimum() < value && delta > 0)) {
        ModLogging::LogInfoEvent(QStringLiteral("Modifying scroll by ") +
                                 QString::number(double(delta) / kEighthsPerNotch));
        // A notch of a fine-grained wheel may be spread over many small events: keep the part
        // not yet worth a unit for the next.
        pendingWheel_ += delta;
        const int units = pendingWheel_ / kEighthsPerScrollUnit;
        pendingWheel_ -= units * kEighthsPerScrollUnit;
        scrollBar->setValue(std::clamp(value - units, scrollBar->minimum(), scrollBar->maximum()));
        ModLogging::LogInfoEvent(QStringLiteral("Done rackscrollbarvalue"));
    } else {
        pendingWheel_ = 0;
    }
    return true;
}
