#pragma once
// The program's trace. Only controller trace lines reach the console, each prefixed
// with the microseconds since the previous line; the other operations are hooks that
// keep their texts at the call sites and write nothing.
#include <QString>
#include <cstdint>

namespace ModLogging {

// Writes "<microseconds since the previous line, at least six digits>: <text>" to the
// console. Safe from any thread: the interval and the line are taken under one lock,
// so the intervals of consecutive lines always add up.
void LogControllerEvent(const QString& text);
void LogEvent(const QString& text);

// Restarts the line-interval clock: the next line measures from now.
void StartLog();
// Prepares console lines for a controller that asks for them (restarts the clock).
void OpenLog();

// The microsecond clock (microseconds since the machine started) when the last line
// was written or the clock last restarted; 0 at launch.
int64_t LastLogTime();

// The console line for an interval in microseconds: "000042: text", "1234567: text".
QString FormatLine(int64_t intervalMicroseconds, const QString& text);

// Hooks: trace texts of start-up, preferences, file references, library readers and
// application events. They write nothing, except that LogInfoEvent writes its text to
// the console when the environment variable QUENDAL_TRACE is set (not empty).
void LogInfoEvent(const QString& text);
void LogiParseEvent(const QString& text);
void LogXML(const QString& text);
void StampLog();

} // namespace ModLogging
