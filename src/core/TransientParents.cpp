#include "core/TransientParents.h"

#include "core/WindowOrder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// The kinds of window the window system shows as transient for a parent. Menus and tooltips
// are left out: the window manager does not manage them.
bool IsDialog(const QWidget& widget) {
    switch (widget.windowType()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
    case Qt::SplashScreen:
        return widget.isWindow();
    default:
        return false;
    }
}

// A window the window manager has mapped: shown and not minimised.
bool Shows(const QWidget& window) {
    return window.isVisible() && !window.isMinimized() && window.windowHandle() != nullptr;
}

// Whether `window` is `dialog`, or names it as its parent, directly or through others: naming
// it back would make a loop.
bool LeadsTo(const QWindow* window, const QWindow* dialog) {
    for (; window != nullptr; window = window->transientParent())
        if (window == dialog)
            return true;
    return false;
}

} // namespace

TransientParents::TransientParents(const WindowOrder& order) : order_(order) {
    QCoreApplication::instance()->installEventFilter(this);
}

TransientParents::~TransientParents() {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

QWindow* TransientParents::ParentFor(const QWidget& dialog) const {
    const QWindow* own = dialog.windowHandle();
    const auto acceptable = [own](const QWidget& window) {
        return Shows(window) && !LeadsTo(window.windowHandle(), own);
    };
    if (const QWidget* parent = dialog.parentWidget(); parent && acceptable(*parent->window()))
        return parent->window()->windowHandle();
    // Another dialog would do for the window manager, but Qt then activates and blocks the two
    // as one: a start-up window over the progress window took no Ctrl+Q.
    const QWidget* front = order_.Frontmost([&acceptable](const QWidget& window) {
        return window.windowType() == Qt::Window && acceptable(window);
    });
    return front != nullptr ? front->windowHandle() : nullptr;
}

bool TransientParents::eventFilter(QObject* watched, QEvent* event) {
    // Sent before the window system shows the window, which is when it reads the parent.
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
        auto& widget = static_cast<QWidget&>(*watched);
        if (IsDialog(widget) && widget.windowHandle() != nullptr)
            NameParent(widget);
    }
    return false;
}

void TransientParents::NameParent(QWidget& dialog) const {
    QWindow* parent = ParentFor(dialog);
    QWindow& window = *dialog.windowHandle();
    window.setTransientParent(parent);
    const Qt::WindowFlags flags = dialog.windowFlags();
    window.setFlags(parent != nullptr ? flags : (flags & ~Qt::WindowType_Mask) | Qt::Window);
}
