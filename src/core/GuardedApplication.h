#pragma once
// The program's QApplication. Every event Qt delivers passes through notify(), so an
// exception that escapes a handler, a timer or a queued call is caught there and handed
// to the App instead of unwinding through Qt.
#include <QApplication>

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    // Files opened with the program reach App::Event_OpenDocument.
    bool event(QEvent* event) override;
};
