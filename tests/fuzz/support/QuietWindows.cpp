// The program's progress window and error box, as a fuzz target has them: the import driver
// fills the window's text and bar, which is never shown or drawn, and its boxes are dropped.
// The windows themselves are no parser of outside input and need the whole program.
#include "core/AppProgressWindow.h"
#include "core/CleverProgressBar.h"
#include "core/ModMsgBox.h"

#include <QCloseEvent>

AppProgressWindow* AppProgressWindow::Instance() {
    static AppProgressWindow* const window = new AppProgressWindow();
    return window;
}

AppProgressWindow::AppProgressWindow()
    : QWidget(nullptr, Qt::Dialog), actionText_(new QLabel(this)),
      actionProgressBar_(new CleverProgressBar(this)) {
    actionProgressBar_->setGeometry(112, 106, 337, 12);
}

void AppProgressWindow::UpdateNow() {}

void AppProgressWindow::Refresh() {}

void AppProgressWindow::paintEvent(QPaintEvent*) {}

void AppProgressWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
}

void AppProgressWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
}

void ModMsgBox::ErrorMessageBox(const QString&) {}
