#pragma once
// A diagnostic mirror of the console log: one list of every console line, newest first.
// The console log fills it only when built with its mirror switch on.
#include <QWidget>

class QListWidget;

class DebugWindow : public QWidget {
    Q_OBJECT
public:
    // The debug window that exists, or a new one (shown at once).
    static DebugWindow* Instance();

    QListWidget* DebugListbox() const { return list_; }
    // Lists a finished console line above the ones before it.
    void AddLine(const QString& line);

private:
    DebugWindow();
    void Event_Open();

    QListWidget* list_;
};
