/*
 * Checks the ways App brings the program to an end: an uncaught exception, a start-up that fails
 * or meets a fatal error, a signal, and a repeated quit request. It also covers the count of
 * message dialogs and the search for the frontmost window. Tests that call Run() first set a
 * start-up sequence and then keep a Watchdog alive, so a quit that does not work shows up as exit
 * code 99 instead of a hang. ModalRecorder gathers the boxes and ConsoleCapture the stack dump, so
 * both are created before the code that triggers them.
 */
#include "core/App.h"

#include "core/ConsoleCapture.h"
#include "core/Exceptions.h"
#include "core/ModMsgBox.h"
#include "core/ModalHost.h"
#include "core/ModalRecorder.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>

// Outside the anonymous namespace, so that the dynamic symbol table names it.
[[gnu::noinline]] void RaiseOutOfBoundsInDeck() {
    // Kept out of line so that the function has a stack frame of its own, which the dump test
    // looks up by name. The text "index 5" returns inside fatalOutOfBounds.
    throw OutOfBoundsException(QStringLiteral("index 5"));
}

namespace {

// Compared verbatim with the recorded box: the exception's class name and message stand between
// two fixed lines, separated by carriage returns.
const QString fatalOutOfBounds = QStringLiteral(
    "Unable to continue:\rAn OutOfBoundsException has occured. index 5\rQuendal will now quit.");

// Ends an event loop that a broken quit would leave running; lives only as long as
// the test, so it never fires into another one.
class Watchdog {
public:
    Watchdog() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            fired_ = true;
            // Run() then returns 99 and fails the expectation of 0, while fired_ tells a timeout
            // from another wrong exit code.
            QCoreApplication::exit(99);
        });
        timer_.start(5000);
    }
    bool Fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};

TEST(App, UncaughtExceptionDumpsTheStackShowsTheFatalBoxAndQuits) {
    App app;
    ModalRecorder recorder;
    ConsoleCapture console;
    app.CatchUnhandled([] { RaiseOutOfBoundsInDeck(); });

    const QStringList& lines = console.Lines();
    // Header, at least one frame and footer. It is an assertion because first() and last() need a
    // list that is not empty.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("---- Quendal stack dump: ")))
        << lines.first().toStdString();
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" ----")));
    EXPECT_EQ(lines.last(), QStringLiteral("---- End of Quendal stack dump ----"));
    EXPECT_EQ(lines.filter(QStringLiteral("RaiseOutOfBoundsInDeck()")).size(), 1);

    EXPECT_EQ(recorder.Messages(), QStringList({fatalOutOfBounds}));
    EXPECT_TRUE(app.QuitRequested());
}

TEST(App, ExceptionDuringTheFatalBoxIsDumpedWithoutASecondBox) {
    App app;
    ModalRecorder recorder;
    // The callback runs while the first box is up, so the second exception arrives before the
    // first has been dealt with.
    recorder.SetWhileShown([&](const MessageDialog&) {
        app.CatchUnhandled([] { throw NilObjectException(QStringLiteral("while the box is up")); });
    });
    ConsoleCapture console;
    app.CatchUnhandled([] { RaiseOutOfBoundsInDeck(); });

    EXPECT_EQ(recorder.Messages(), QStringList({fatalOutOfBounds}));
    // Two end lines mean that both exceptions were dumped in full, although one box was recorded.
    EXPECT_EQ(console.Lines().filter(QStringLiteral("---- End of Quendal stack dump ----")).size(), 2);
    EXPECT_TRUE(app.QuitRequested());
}

TEST(App, FailedStartUpQuitsWithoutTheEventLoopAndStillCloses) {
    App app;
    bool closed = false;
    app.SetStartUpSequence([] { return false; });
    app.SetShutDownSequence([&] { closed = true; });
    const Watchdog watchdog;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_TRUE(closed);
    EXPECT_TRUE(app.QuitRequested());
}

// A fatal box inside start-up asks to quit while the sequence goes on to its next step:
// that step shows nothing, and the event loop never starts.
TEST(App, StartUpGoingOnAfterAFatalBoxStartsNothingFurther) {
    App app;
    ModalRecorder recorder;
    bool closed = false;
    app.SetStartUpSequence([] {
        ModMsgBox::FatalErrorMessageBox(QStringLiteral("InstallApplicationEventHandler error -50"));
        ModMsgBox::ErrorMessageBox(QStringLiteral("No sound devices were found"));
        // Start-up reports success here, yet the quit requested by the fatal box has to win.
        return true;
    });
    app.SetShutDownSequence([&] { closed = true; });
    const Watchdog watchdog;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(recorder.Dialogs().size(), 1);
    EXPECT_TRUE(closed);
}

TEST(App, UncaughtExceptionInStartUpEndsTheProgram) {
    App app;
    ModalRecorder recorder;
    ConsoleCapture console;
    bool closed = false;
    app.SetStartUpSequence([]() -> bool {
        RaiseOutOfBoundsInDeck();
        // Not reached, since the call above throws; it gives the lambda the bool result a start-up
        // sequence returns.
        return true;
    });
    app.SetShutDownSequence([&] { closed = true; });
    const Watchdog watchdog;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(recorder.Messages(), QStringList({fatalOutOfBounds}));
    EXPECT_TRUE(closed);
}

TEST(App, TermAndIntSignalsEndTheEventLoopThroughTheOrdinaryQuit) {
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        App app;
        bool closed = false;
        app.SetStartUpSequence([signalNumber] {
            // The zero timer delays the signal until the event loop turns, so it tests the loop's
            // quit and not a start-up failure.
            QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
            return true;
        });
        app.SetShutDownSequence([&] { closed = true; });
        const Watchdog watchdog;
        EXPECT_EQ(app.Run(), 0) << signalNumber;
        EXPECT_FALSE(watchdog.Fired()) << signalNumber;
        EXPECT_TRUE(closed) << signalNumber;
    }
}

TEST(App, SignalWhileAModalWindowIsUpClosesItAndQuits) {
    App app;
    QDialog window;
    // Neither Rejected (0) nor Accepted (1), so a modal call that never returned would be noticed.
    int windowResult = -1;
    bool closed = false;
    app.SetStartUpSequence([&] {
        QTimer::singleShot(0, [&] {
            // Has to be queued before ShowModalWindow, which blocks; the signal then comes 20 ms
            // later, inside the modal window's own loop.
            QTimer::singleShot(20, [] { std::raise(SIGTERM); });
            windowResult = ModalHost::ShowModalWindow(window);
        });
        return true;
    });
    app.SetShutDownSequence([&] { closed = true; });
    const Watchdog watchdog;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(windowResult, QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(closed);
}

TEST(App, QuitAskedTwiceKeepsTheFirstExitCode) {
    App app;
    app.SetStartUpSequence([&] {
        QTimer::singleShot(0, [&] {
            app.Quit(0);
            // The second request must not replace the first: Run() gives 0, not 3.
            app.Quit(3);
        });
        return true;
    });
    const Watchdog watchdog;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(watchdog.Fired());
}

TEST(App, DialogCountFollowsIncrementsAndDecrements) {
    App app;
    EXPECT_EQ(app.VisibleMessageDialogCount(), 0);
    app.IncrementVisibleMessageDialogCount();
    app.IncrementVisibleMessageDialogCount();
    EXPECT_EQ(app.VisibleMessageDialogCount(), 2);
    app.DecrementVisibleMessageDialogCount();
    EXPECT_EQ(app.VisibleMessageDialogCount(), 1);
}

TEST(App, FrontmostVisibleWindowSkipsHiddenWindows) {
    App app;
    EXPECT_EQ(app.FrontmostVisibleWindow(), nullptr);
    QWidget rack;
    QWidget preferences;
    rack.show();
    EXPECT_EQ(app.FrontmostVisibleWindow(), &rack);
    preferences.show();
    EXPECT_EQ(app.FrontmostVisibleWindow(), &preferences);
    // A hidden window in front of a visible one is skipped.
    preferences.hide();
    EXPECT_EQ(app.FrontmostVisibleWindow(), &rack);
    preferences.show();
    rack.activateWindow();
    // Lets the activation take effect before the window order is asked for again.
    QApplication::processEvents();
    EXPECT_EQ(app.FrontmostVisibleWindow(), &rack);
    rack.hide();
    preferences.hide();
    EXPECT_EQ(app.FrontmostVisibleWindow(), nullptr);
    {
        // Destroyed while still shown, without a hide() first; the search must not return a
        // pointer to it afterwards.
        QWidget closedSoon;
        closedSoon.show();
    }
    EXPECT_EQ(app.FrontmostVisibleWindow(), nullptr);
}

} // namespace
