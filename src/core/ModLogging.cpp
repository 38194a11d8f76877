#include "core/ModLogging.h"

#include "core/SystemConsole.h"

#include <chrono>
#include <mutex>

namespace ModLogging {

namespace {

// Guards LastLogTime: controller threads (MIDI input, HID callbacks) log concurrently
// with the main thread, and an unguarded read-then-write made their intervals wrong.
std::mutex& ClockMutex() {
    static std::mutex mutex;
    return mutex;
}

int64_t lastLogTime = 0;

// steady_clock is CLOCK_MONOTONIC: microseconds since boot on Linux.
int64_t MicrosecondClock() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

QString FormatLine(int64_t intervalMicroseconds, const QString& text) {
    return QStringLiteral("%1").arg(intervalMicroseconds, 6, 10, QLatin1Char('0')) + QStringLiteral(": ") +
           text;
}

void LogEvent(const QString& text) {
    const std::lock_guard lock(ClockMutex());
    const int64_t now = MicrosecondClock();
    SystemConsole::WriteLine(FormatLine(now - lastLogTime, text));
    lastLogTime = now;
}

void LogControllerEvent(const QString& text) {
    LogEvent(text);
}

void StartLog() {
    const std::lock_guard lock(ClockMutex());
    lastLogTime = MicrosecondClock();
}

void OpenLog() {
    StartLog();
}

int64_t LastLogTime() {
    const std::lock_guard lock(ClockMutex());
    return lastLogTime;
}

void LogInfoEvent(const QString&) {}

void LogiParseEvent(const QString& text) {
    LogInfoEvent(text);
}

void LogXML(const QString&) {}

void StampLog() {}

} // namespace ModLogging
