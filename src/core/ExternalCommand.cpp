#include "core/ExternalCommand.h"

#include "core/ModLogging.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Spawn settings that free the helper from us: a session of its own, so a terminal hang-up
// or a signal to our process group does not reach it; default signal actions and an empty
// mask, so a SIGPIPE we ignore is not ignored by it; /dev/null for the input and output we
// never read; and none of our descriptors (databases, sockets) beyond standard error.
class SpawnSettings {
public:
    SpawnSettings() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
        posix_spawnattr_init(&attributes_);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setflags(&attributes_,
                                 POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSettings() {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    const posix_spawn_file_actions_t* Actions() const { return &actions_; }
    const posix_spawnattr_t* Attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

bool HoldsNul(const QString& text) {
    return text.contains(QChar(u'\0'));
}

} // namespace

QString ExternalCommand::Find(const QString& name, const QStringList& folders) {
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfo candidate(folder + QLatin1Char('/') + name);
        if (!candidate.exists())
            continue;
        const QString path = candidate.absoluteFilePath();
        if (candidate.isFile() && ::access(QFile::encodeName(path).constData(), X_OK) == 0)
            return path;
        ModLogging::LogInfoEvent(QStringLiteral("%1 is not an executable file, so it is not run").arg(path));
    }
    return {};
}

std::unique_ptr<ExternalCommand> ExternalCommand::Start(const QString& program, const QStringList& arguments,
                                                        FinishedAction finished, QString* error) {
    const auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    if (!QFileInfo(program).isAbsolute())
        return refuse(QStringLiteral("%1 is not an absolute path").arg(program));
    if (HoldsNul(program))
        return refuse(QStringLiteral("the program's path holds a NUL character"));
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (HoldsNul(arguments[i]))
            return refuse(
                QStringLiteral("argument %1 holds a NUL character, which cannot be passed").arg(i + 1));
        words.push_back(arguments[i].toUtf8());
    }
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const SpawnSettings settings;
    pid_t pid = 0;
    const int status = posix_spawn(&pid, words.front().constData(), settings.Actions(), settings.Attributes(),
                                   argv.data(), environ);
    if (status != 0)
        return refuse(QStringLiteral("%1 could not be started: %2")
                          .arg(program, QString::fromLocal8Bit(std::strerror(status))));
    // The child is ours and not yet collected, so its number cannot have been reused here.
    // Called directly: Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage.
    const auto processFD = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    return std::unique_ptr<ExternalCommand>(new ExternalCommand(pid, processFD, std::move(finished)));
}

ExternalCommand::ExternalCommand(pid_t pid, int processFD, FinishedAction finished)
    : pid_(pid), processFD_(processFD), finished_(std::move(finished)) {
    if (processFD_ < 0)
        return;
    endWatch_ = std::make_unique<QSocketNotifier>(processFD_, QSocketNotifier::Read);
    QObject::connect(endWatch_.get(), &QSocketNotifier::activated, endWatch_.get(), [this] { IsRunning(); });
}

ExternalCommand::~ExternalCommand() {
    endWatch_.reset();
    if (processFD_ >= 0)
        ::close(processFD_);
}

bool ExternalCommand::IsRunning() {
    if (!running_)
        return false;
    siginfo_t ended{};
    const int result = processFD_ >= 0
                           ? ::waitid(P_PIDFD, static_cast<id_t>(processFD_), &ended, WEXITED | WNOHANG)
                           : ::waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG);
    if (result == 0 && ended.si_pid == 0)
        return true;
    // An error here (ECHILD: someone else collected it) leaves nothing to wait for; its
    // outcome is unknown, so it counts as a failure.
    running_ = false;
    if (endWatch_)
        endWatch_->setEnabled(false);
    const bool succeeded = result == 0 && ended.si_code == CLD_EXITED && ended.si_status == 0;
    if (finished_) {
        const FinishedAction finished = std::move(finished_);
        finished(succeeded);
    }
    return false;
}
