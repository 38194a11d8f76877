#pragma once
// A helper program run as a direct child of ours in a session of its own, never through a
// shell: it is named by absolute path (no PATH search) and gets each argument exactly as it
// stands, standard input and output on /dev/null and no descriptor of ours but standard
// error. Its end is seen through a process file descriptor on the main loop. Nothing here
// ever stops it: a helper still running when the program quits finishes its work.
// Main thread only.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <sys/types.h>

class QSocketNotifier;

class ExternalCommand {
public:
    // Called once, on the main thread, when the command has ended: true when it exited
    // with status 0, false for another status, a signal, or an end we could not read. It must
    // not release the command it belongs to.
    using FinishedAction = std::function<void(bool succeeded)>;

    // The absolute path of the executable regular file `name` in the first of `folders`
    // that holds one; empty when none does. A file we may not execute is passed over.
    static QString Find(const QString& name, const QStringList& folders);

    // Starts `program`, an absolute path, with `arguments`. Null, with `error` saying why,
    // when nothing started: a relative path, an argument holding a NUL character (it cannot
    // be passed), or a program the system refused to run.
    static std::unique_ptr<ExternalCommand> Start(const QString& program, const QStringList& arguments,
                                                  FinishedAction finished, QString* error);

    ExternalCommand(const ExternalCommand&) = delete;
    ExternalCommand& operator=(const ExternalCommand&) = delete;
    // Lets go of the process without stopping it.
    ~ExternalCommand();

    // False once the process has ended; the first call that finds it ended collects its
    // status and calls the finished action.
    bool IsRunning();
    pid_t ProcessID() const { return pid_; }

private:
    ExternalCommand(pid_t pid, int processFD, FinishedAction finished);

    pid_t pid_;
    // -1 on a kernel without process descriptors: the end is then seen only when asked.
    int processFD_;
    bool running_ = true;
    FinishedAction finished_;
    std::unique_ptr<QSocketNotifier> endWatch_;
};
