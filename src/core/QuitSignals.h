#pragma once
// Turns SIGTERM and SIGINT (a desktop logout, Ctrl+C in a terminal) into a call on the
// main thread, so that they end the program through its ordinary quit. The signal
// handler writes a byte to a socket pair, which the main loop reads, and stops every controller
// script run: a script running on the main thread holds the loop that would read the byte. A
// second signal after the first ends the process at once, for a quit that hangs.
#include <QObject>
#include <functional>
#include <signal.h>

class QSocketNotifier;

class QuitSignals : public QObject {
public:
    // Installs the handlers; `onSignal` runs on the calling thread's event loop. One
    // instance at a time.
    explicit QuitSignals(std::function<void()> onSignal);
    // Restores the handlers that were installed before.
    ~QuitSignals() override;
    // Whether a signal arrived since the instance was made, though the loop has not read it
    // yet (start-up runs before the loop).
    static bool Received();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void Receive();

    std::function<void()> onSignal_;
    int sockets_[2] = {-1, -1}; // [0] read by the main loop, [1] written by the handler
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};
