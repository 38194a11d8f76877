#pragma once
// The system console: stderr, which the desktop session sends to the journal. Every
// console line of the program (controller trace, stack dumps) goes through here so
// that lines written by several threads at once never interleave.
#include <QString>
#include <QStringList>
#include <functional>

namespace SystemConsole {

// Writes `line` and a line feed as one entry.
void WriteLine(const QString& line);
// Writes the lines together: no other thread's line comes between them.
void WriteLines(const QStringList& lines);

// Sends the lines to `sink` instead of stderr, or to stderr again when `sink` is empty.
// Tests read the console through it; the sink is called under the console's lock.
void SetSink(std::function<void(const QString& line)> sink);

} // namespace SystemConsole
