/*
 * Lines become one UTF-8 buffer written to stderr, or go one by one to the sink when one is set. A
 * single mutex covers both writing and changing the sink, so a batch goes wholly to one
 * destination.
 */
#include "core/SystemConsole.h"

#include <QByteArray>
#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace SystemConsole {

namespace {

std::mutex& ConsoleMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(const QString&)>& Sink() {
    static std::function<void(const QString&)> sink;
    return sink;
}

void WriteToStderr(const QByteArray& bytes) {
    qsizetype done = 0;
    // A write may take only part of the buffer, so the loop goes on from what is done.
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDERR_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // a closed or broken stderr loses the line; nothing else to tell
        done += n;
    }
}

} // namespace

void WriteLines(const QStringList& lines) {
    const std::lock_guard lock(ConsoleMutex());
    if (Sink()) {
        // The mutex is not recursive: a sink that writes to the console itself would deadlock.
        for (const QString& line : lines)
            Sink()(line);
        return;
    }
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + '\n';
    WriteToStderr(bytes);
}

void WriteLine(const QString& line) {
    WriteLines({line});
}

void SetSink(std::function<void(const QString& line)> sink) {
    const std::lock_guard lock(ConsoleMutex());
    Sink() = std::move(sink);
}

} // namespace SystemConsole
