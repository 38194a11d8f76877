#pragma once
// The program's windows from front to back. Qt keeps no stacking order of its own, so
// the order follows what brings a window to the front: being shown and being activated.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class WindowOrder : public QObject {
public:
    // Watches the events of the running QApplication.
    WindowOrder();
    ~WindowOrder() override;
    WindowOrder(const WindowOrder&) = delete;
    WindowOrder& operator=(const WindowOrder&) = delete;

    // The frontmost window that is visible, or nullptr.
    QWidget* FrontmostVisibleWindow() const;
    // The frontmost window `which` takes, or nullptr.
    QWidget* Frontmost(const std::function<bool(const QWidget&)>& which) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BringToFront(QWidget* window);

    QList<QPointer<QWidget>> frontToBack_;
};
