#include "core/ModLogging.h"

#include "core/DebugWindow.h"
#include "core/SystemConsole.h"
#include "core/time/Clock.h"

#include <QCoreApplication>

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

int64_t MicrosecondClock() {
    return Clock::Current().Microseconds();
}

// Build-time switch: also list every console line in the debug window. Off: nothing
// creates that window.
constexpr bool kMirrorConsoleToDebugWindow = false;

// The debug window belongs to the main thread; lines of any thread reach it queued.
void MirrorToDebugWindow(const QString& line) {
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [line] { DebugWindow::Instance()->AddLine(line); }, Qt::QueuedConnection);
}

// The trace hooks write nothing unless QUENDAL_TRACE is set in the environment: then
// their texts go to the console too, so that a run can be followed step by step.
bool TraceHooksToConsole() {
    static const bool enabled = !qEnvironmentVariableIsEmpty("QUENDAL_TRACE");
    return enabled;
}

} // namespace

QString FormatLine(int64_t intervalMicroseconds, const QString& text) {
    return QStringLiteral("%1").arg(intervalMicroseconds, 6, 10, QLatin1Char('0')) + QStringLiteral(": ") +
           text;
}

void LogEvent(const QString& text) {
    const std::lock_guard lock(ClockMutex());
    const int64_t now = MicrosecondClock();
    const QString line = FormatLine(now - lastLogTime, text);
    SystemConsole::WriteLine(line);
    if (kMirrorConsoleToDebugWindow) // not `if constexpr`: the call keeps the function compiled and checked
        MirrorToDebugWindow(line);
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

void LogInfoEvent(const QString& text) {
    if (TraceHooksToConsole())
        SystemConsole::WriteLine(text);
}

void LogiParseEvent(const QString& text) {
    LogInfoEvent(text);
}

void LogXML(const QString&) {}

void StampLog() {}

} // namespace ModLogging
