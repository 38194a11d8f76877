/*
 * Keeps at most one log window reachable: Instance creates and shows it on demand, the constructor
 * sets up and places it, and AddLine then fills its list.
 */
#include "core/DebugWindow.h"

#include <QListWidget>
#include <QPointer>

namespace {

// The QPointer turns null when the window is destroyed, so the next Instance call builds a new one
// instead of returning a dangling pointer.
QPointer<DebugWindow>& TheWindow() {
    static QPointer<DebugWindow> window;
    return window;
}

} // namespace

DebugWindow* DebugWindow::Instance() {
    QPointer<DebugWindow>& window = TheWindow();
    if (!window) {
        window = new DebugWindow();
        window->show();
    }
    return window;
}

// No close button: the console log shows and hides the window, the user cannot close it.
DebugWindow::DebugWindow()
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
      list_(new QListWidget(this)) {
    setObjectName(QStringLiteral("DebugWindow"));
    setWindowTitle(QStringLiteral("Debug"));
    resize(256, 800);
    setMinimumSize(64, 64);
    list_->setObjectName(QStringLiteral("DebugListbox"));
    list_->setGeometry(0, 0, 256, 800);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font = list_->font();
    font.setPixelSize(10); // pixels, like the layout
    list_->setFont(font);
    Event_Open();
}

void DebugWindow::Event_Open() {
    // Runs from the constructor, so the position is set before Instance shows the window.
    move(1025, 40);
}

void DebugWindow::AddLine(const QString& line) {
    list_->insertItem(0, line);
}
