#pragma once
// The way out of a window start-up shows without Cancel: the setup assistant, a preferences
// window start-up needs answered, a message box before the rack. No menu bar is on screen
// before the rack, and such a window has no button that leaves it, so while one lives on the
// window its window manager's close and the Quit command (its shortcut lent to the window)
// quit the program with exit code 0. Start-up then ends before the preferences are loaded or
// written, so nothing is saved. Escape stays the window's own: what its Cancel rule makes
// of it.
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

class StartUpWayOut : public QObject {
public:
    // Lives as a child of `window`; the host deletes it when the window's run ends.
    explicit StartUpWayOut(QWidget& window);
    ~StartUpWayOut() override;
    StartUpWayOut(const StartUpWayOut&) = delete;
    StartUpWayOut& operator=(const StartUpWayOut&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    // The menu bar's Quit item while the window holds it for this run.
    QPointer<QAction> lentQuit_;
};
