#include "core/QuitSignals.h"

#include "script/RunBudget.h"

#include <QSocketNotifier>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written by the signal handler; -1 while no instance exists.
volatile sig_atomic_t signalSocket = -1;
volatile sig_atomic_t signalReceived = 0;

extern "C" void WriteSignalByte(int signalNumber) {
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    signalReceived = 1;
    platform::script::StopRuns(); // a lock-free store: safe in a handler
    if (signalSocket >= 0) [[maybe_unused]]
        const ssize_t ignored = ::write(signalSocket, &byte, 1);
    errno = savedErrno;
}

void Install(int signalNumber, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the next signal has its default effect and ends a hung quit.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(signalNumber, &action, previous);
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets_) != 0)
        return; // without the pair the signals keep their default effect: the process ends
    signalSocket = sockets_[1];
    signalReceived = 0;
    notifier_ = new QSocketNotifier(sockets_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::Receive);
    Install(SIGTERM, &previousTerm_);
    Install(SIGINT, &previousInt_);
}

QuitSignals::~QuitSignals() {
    if (notifier_ == nullptr)
        return;
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
    signalSocket = -1;
    delete notifier_;
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

bool QuitSignals::Received() {
    return signalReceived != 0;
}

void QuitSignals::Receive() {
    char bytes[16];
    while (::read(sockets_[0], bytes, sizeof bytes) > 0) {
    }
    onSignal_();
}
