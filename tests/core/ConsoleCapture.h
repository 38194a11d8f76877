#pragma once
// Collects the console lines written while it lives, instead of letting them reach stderr.
#include "core/SystemConsole.h"

#include <QStringList>

class ConsoleCapture {
public:
    ConsoleCapture() {
        SystemConsole::SetSink([this](const QString& line) { lines_.append(line); });
    }
    ~ConsoleCapture() { SystemConsole::SetSink({}); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Only read once the writers have finished.
    const QStringList& Lines() const { return lines_; }

private:
    QStringList lines_;
};
