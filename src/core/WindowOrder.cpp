/*
 * An event filter on the application sees the show and activation events of its widgets and moves
 * the window concerned to the head of a list. Queries walk that list from the front and return the
 * first window that passes a test. The list holds guarded pointers, so a destroyed window turns
 * null instead of dangling.
 */
#include "core/WindowOrder.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Menus, tooltips and the like are not windows of the program.
bool IsProgramWindow(const QObject* object) {
    // The filter sees events of plain objects too; this check makes the cast below valid.
    if (!object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    if (!widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

} // namespace

WindowOrder::WindowOrder() {
    QCoreApplication::instance()->installEventFilter(this);
}

WindowOrder::~WindowOrder() {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

QWidget* WindowOrder::FrontmostVisibleWindow() const {
    return Frontmost([](const QWidget& window) { return window.isVisible(); });
}

QWidget* WindowOrder::Frontmost(const std::function<bool(const QWidget&)>& which) const {
    for (const QPointer<QWidget>& window : frontToBack_)
        if (window != nullptr && which(*window))
            return window;
    return nullptr;
}

bool WindowOrder::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::WindowActivate) && IsProgramWindow(watched))
        BringToFront(static_cast<QWidget*>(watched));
    return false;
}

void WindowOrder::BringToFront(QWidget* window) {
    // Dropping the window's old entry keeps it listed once; entries of destroyed windows go in the
    // same pass.
    frontToBack_.removeIf(
        [window](const QPointer<QWidget>& known) { return known == nullptr || known == window; });
    frontToBack_.prepend(window);
}
