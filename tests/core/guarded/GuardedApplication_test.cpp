#include "core/GuardedApplication.h"

#include "core/App.h"
#include "core/ConsoleCapture.h"
#include "core/Exceptions.h"
#include "core/ModalRecorder.h"

#include <QTimer>
#include <gtest/gtest.h>

[[gnu::noinline]] void RaiseNilObjectInTimer() {
    throw NilObjectException(QStringLiteral("the deck has no track"));
}

namespace {

// An exception thrown by a timer's handler unwinds to the event delivery, where the App
// reports it: stack dump, fatal box, quit, and the Close event as at any quit.
TEST(GuardedApplication, ExceptionEscapingAnEventHandlerReachesTheApp) {
    App& app = *App::Instance();
    ModalRecorder recorder;
    ConsoleCapture console;
    bool closed = false;
    bool loopEndedByTheWatchdog = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        loopEndedByTheWatchdog = true;
        QCoreApplication::exit(99);
    });
    app.SetStartUpSequence([&] {
        QTimer::singleShot(0, [] { RaiseNilObjectInTimer(); });
        watchdog.start(5000);
        return true;
    });
    app.SetShutDownSequence([&] { closed = true; });

    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(loopEndedByTheWatchdog);
    EXPECT_EQ(
        recorder.Messages(),
        QStringList({QStringLiteral("Unable to continue:\rA NilObjectException has occured. the deck has no "
                                    "track\rQuendal will now quit.")}));
    EXPECT_EQ(console.Lines().filter(QStringLiteral("RaiseNilObjectInTimer()")).size(), 1);
    EXPECT_EQ(console.Lines().last(), QStringLiteral("---- End of Quendal stack dump ----"));
    EXPECT_TRUE(closed);
}

} // namespace
