#include "core/AppProgressWindow.h"

#include "core/AppLogo.h"
#include "core/CleverProgressBar.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>

namespace {

QPointer<AppProgressWindow>& OpenWindow() {
    static QPointer<AppProgressWindow> window;
    return window;
}

constexpr int kNoteIconSize = 32; // pixels

} // namespace

AppProgressWindow* AppProgressWindow::Instance() {
    QPointer<AppProgressWindow>& window = OpenWindow();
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
    repaint();
}

void AppProgressWindow::Refresh() {
    update();
}

void AppProgressWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(25, 15, AppLogo::Picture64x64());
    const QIcon note = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    painter.drawPixmap(65, 50, note.pixmap(kNoteIconSize, kNoteIconSize));
}

void AppProgressWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Refresh();
    QWidget::changeEvent(event);
}

void AppProgressWindow::closeEvent(QCloseEvent* event) {
    // Dropped now, not when the deferred delete runs, so that the next access builds anew.
    if (OpenWindow() == this)
        OpenWindow() = nullptr;
    QWidget::closeEvent(event);
}
