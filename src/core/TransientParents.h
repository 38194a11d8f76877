#pragma once
// Every dialog the program shows names a parent the window manager accepts: a window of the
// program that shows (its own parent window when that shows, else the frontmost ordinary
// window), or none.
// Qt names a hidden window of its own (the client leader) for a dialog without a parent, and a
// hidden or minimised parent window when the dialog's parent is one: a window manager may
// refuse either, and then stacks the dialog as it likes, behind a full-screen window or not
// with the window it belongs to. A dialog with no window to name shows as an ordinary window,
// which names none.
#include <QObject>

class QWidget;
class QWindow;
class WindowOrder;

class TransientParents : public QObject {
public:
    // Watches the windows the running QApplication shows; `order` gives the frontmost.
    explicit TransientParents(const WindowOrder& order);
    ~TransientParents() override;
    TransientParents(const TransientParents&) = delete;
    TransientParents& operator=(const TransientParents&) = delete;

    // The window `dialog` names when shown now; null for none.
    QWindow* ParentFor(const QWidget& dialog) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NameParent(QWidget& dialog) const;

    const WindowOrder& order_;
};
