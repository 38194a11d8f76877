#include "core/AppProgressWindow.h"

#include "core/AppLogo.h"
#include "core/CleverProgressBar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QWindow>

namespace {

QPointer<AppProgressWindow>& OpenProgressWindow() {
    static QPointer<AppProgressWindow> window;
    return window;
}

constexpr int kNoteIconSize = 32; // pixels
// How long a redraw waits for the window system to put a new window on screen.
constexpr qint64 kMaximumExposeWait = 500; // milliseconds

} // namespace

AppProgressWindow* AppProgressWindow::Instance() {
    QPointer<AppProgressWindow>& window = OpenProgressWindow();
    if (!window) {
        window = new AppProgressWindow();
        window->show();
    }
    return window;
}

AppProgressWindow::AppProgressWindow()
    : QWidget(nullptr, Qt::Dialog), actionText_(new QLabel(QStringLiteral("Statement"), this)),
      actionProgressBar_(new CleverProgressBar(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("AppProgressWindow"));
    setWindowTitle(QStringLiteral("AppProgressWindow"));
    setFixedSize(474, 141);
    actionText_->setObjectName(QStringLiteral("ActionText"));
    actionText_->setGeometry(112, 24, 337, 48);
    actionText_->setWordWrap(true);
    actionText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = actionText_->font();
    font.setPixelSize(12); // pixels, like the layout
    actionText_->setFont(font);
    actionProgressBar_->setObjectName(QStringLiteral("ActionProgressBar"));
    actionProgressBar_->setGeometry(112, 106, 337, 12);
}

void AppProgressWindow::UpdateNow() {
    // Start-up and the save at quit run outside the event loop, where a new window is not
    // on screen until the window system has exposed it: let it, briefly, then draw. Once
    // per window, so that a window that stays unexposed (on another desktop) costs the
    // wait only once.
    if (!exposeAwaited_ && isVisible() && windowHandle()) {
        exposeAwaited_ = true;
        QElapsedTimer waited;
        waited.start();
        while (!windowHandle()->isExposed() && waited.elapsed() < kMaximumExposeWait)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    repaint();
}

void AppProgressWindow::Refresh() {
    UpdateNow();
}

void AppProgressWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(25, 15, AppLogo::Picture64x64());
    const QIcon note = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    painter.drawPixmap(65, 50, note.pixmap(kNoteIconSize, kNoteIconSize));
}

void AppProgressWindow::changeEvent(QEvent* event) {
    // Inside the event loop a redraw at its next turn is soon enough.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        update();
    QWidget::changeEvent(event);
}

void AppProgressWindow::closeEvent(QCloseEvent* event) {
    // Dropped now, not when the deferred delete runs, so that the next access builds anew.
    if (OpenProgressWindow() == this)
        OpenProgressWindow() = nullptr;
    QWidget::closeEvent(event);
}
