#pragma once
// The one small window that tells the user what the program is busy with: a line of
// text for the current step and a bar. Start-up, the save at quit and the library
// imports take turns with it.
#include <QLabel>
#include <QWidget>

class CleverProgressBar;

class AppProgressWindow : public QWidget {
    Q_OBJECT
public:
    // The open window, or a new one (visible at once) when none is open. Closing the
    // window drops it; the next call builds a fresh one.
    static AppProgressWindow* Instance();

    QLabel* ActionText() const { return actionText_; }
    CleverProgressBar* ActionProgressBar() const { return actionProgressBar_; }

    // Redraws the window at once, also outside the event loop (start-up, the save at
    // quit): a window shown just before is first given the moment the window system
    // needs to put it on screen.
    void UpdateNow();
    // Redraws the whole window, background included, at once.
    void Refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    AppProgressWindow();

    QLabel* actionText_;
    CleverProgressBar* actionProgressBar_;
    bool exposeAwaited_ = false;
};
