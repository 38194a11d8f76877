#pragma once
// The application object: owns the process's QApplication, runs the start-up and
// shutdown sequences around the event loop, is the last resort for exceptions nobody
// caught, counts the modal message dialogs on screen and knows the frontmost window.
// One instance at a time; main thread only.
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QApplication;
class QuitSignals;
class QWidget;
class TransientParents;
class WindowOrder;

class App {
public:
    // Creates the program's QApplication.
    App(int& argc, char** argv);
    // Uses the QApplication that already exists (the test executables make their own).
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The App that exists, or nullptr.
    static App* Instance();

    // The start-up sequence Event_Open runs; it returns false when the program must quit.
    void SetStartUpSequence(std::function<bool()> sequence);
    // The shutdown sequence Event_Close runs.
    void SetShutDownSequence(std::function<void()> sequence);

    // Event_Open, then the event loop unless a quit was requested by then, then
    // Event_Close. Returns the exit code. An exception escaping either event goes to
    // Event_UnhandledException.
    int Run();

    // Runs the start-up sequence; quits with exit code 0 when it returns false.
    void Event_Open();
    // Runs the shutdown sequence.
    void Event_Close();
    // Writes the stack dump of `error` to the console and shows the fatal message box
    // chosen by its kind, which asks the program to quit. Returns false: not handled.
    bool Event_UnhandledException(std::exception_ptr error);
    // A file opened with the program (path); only traced.
    void Event_OpenDocument(const QString& path);

    // Runs `work`; an exception escaping it goes to Event_UnhandledException. For the
    // places where control comes from the framework: Qt's event delivery, Open, Close.
    void CatchUnhandled(const std::function<void()>& work);

    // The frontmost visible window, or nullptr.
    QWidget* FrontmostVisibleWindow() const;

    // The number of the program's modal message dialogs on screen.
    int VisibleMessageDialogCount() const { return visibleMessageDialogCount_; }
    void IncrementVisibleMessageDialogCount();
    void DecrementVisibleMessageDialogCount();

    // Asks the program to quit: the event loop (and any modal loop in it) ends, the
    // Close event runs and the program exits with `exitCode`. Asking again does no harm;
    // the first exit code stands.
    void Quit(int exitCode);
    // True once a quit was asked for; the start-up sequence checks it so that nothing
    // further starts after a fatal message box.
    // Also once SIGTERM or SIGINT arrived, before the loop reads it.
    bool QuitRequested() const;
    // True while the start-up sequence runs (Event_Open): before the rack is up, when no
    // menu bar is on screen.
    bool StartingUp() const { return startingUp_; }

private:
    explicit App(std::unique_ptr<QApplication> ownedApplication);

    std::unique_ptr<QApplication> ownedApplication_;
    std::unique_ptr<WindowOrder> windowOrder_;
    std::unique_ptr<TransientParents> transientParents_;
    std::unique_ptr<QuitSignals> quitSignals_;
    std::function<bool()> startUpSequence_;
    std::function<void()> shutDownSequence_;
    int visibleMessageDialogCount_ = 0;
    bool quitRequested_ = false;
    bool startingUp_ = false;
    int exitCode_ = 0;
    // Set while the fatal box of an uncaught exception is up: an exception raised during
    // it is dumped but brings no second box.
    bool reportingException_ = false;
};
