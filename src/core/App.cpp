#include "core/App.h"

#include "core/BuildInfo.h"
#include "core/ExceptionReport.h"
#include "core/GuardedApplication.h"
#include "core/ModLogging.h"
#include "core/ModMsgBox.h"
#include "core/QuitSignals.h"
#include "core/SystemConsole.h"
#include "core/TransientParents.h"
#include "core/WindowOrder.h"
#include "core/time/Clock.h"
#include "script/RunBudget.h"
#include "tasks/EventQueue.h"
#include "texts/ModLocalisation.h"

#include <QApplication>
#include <QLocale>
#include <QThread>

namespace {

App* instance = nullptr;

// Background tasks post to the main event queue from their own threads; its events are
// handed out on the Qt loop, each wake-up a queued call.
void WakeUpMainEvents();

void DispatchMainEvents() {
    platform::tasks::EventQueue& queue = platform::tasks::MainEventQueue();
    const auto dispatch = [&queue] { queue.dispatchPending(); };
    if (App* app = App::Instance())
        app->CatchUnhandled(dispatch);
    else
        dispatch();
    // A handler that raised left the events behind it queued, with no wake-up to come.
    if (queue.pendingCount() > 0)
        WakeUpMainEvents();
}

void WakeUpMainEvents() {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &DispatchMainEvents, Qt::QueuedConnection);
}

} // namespace

App::App(int& argc, char** argv) : App(std::make_unique<GuardedApplication>(argc, argv)) {
    QApplication::setApplicationName(QStringLiteral("Quendal"));
    ModLocalisation::InstallTranslation(QLocale::system(),
                                        BuildInfo::ResourcesFolder() + QStringLiteral("/translations"));
}

App::App() : App(std::unique_ptr<QApplication>()) {}

App::App(std::unique_ptr<QApplication> ownedApplication)
    : ownedApplication_(std::move(ownedApplication)), windowOrder_(std::make_unique<WindowOrder>()),
      transientParents_(std::make_unique<TransientParents>(*windowOrder_)),
      quitSignals_(std::make_unique<QuitSignals>([this] { Quit(0); })) {
    instance = this;
    platform::tasks::MainEventQueue().setWakeUpHook(WakeUpMainEvents);
}

App::~App() {
    platform::tasks::MainEventQueue().setWakeUpHook({});
    platform::script::AllowRuns();
    quitSignals_.reset();
    transientParents_.reset();
    windowOrder_.reset();
    instance = nullptr;
}

App* App::Instance() {
    return instance;
}

void App::SetStartUpSequence(std::function<bool()> sequence) {
    startUpSequence_ = std::move(sequence);
}

void App::SetShutDownSequence(std::function<void()> sequence) {
    shutDownSequence_ = std::move(sequence);
}

int App::Run() {
    CatchUnhandled([this] { Event_Open(); });
    if (!quitRequested_) {
        const int loopExitCode = QApplication::exec();
        // The loop also ends without Quit, when the last window closes.
        if (!quitRequested_) {
            quitRequested_ = true;
            exitCode_ = loopExitCode;
        }
    }
    // The quit stopped every script run; the controllers' own quit scripts run as usual.
    platform::script::AllowRuns();
    CatchUnhandled([this] { Event_Close(); });
    return exitCode_;
}

void App::Event_Open() {
    // Reset however the sequence ends, an exception included.
    struct StartingUp {
        bool& flag;
        explicit StartingUp(bool& startingUp) : flag(startingUp) { flag = true; }
        ~StartingUp() { flag = false; }
        StartingUp(const StartingUp&) = delete;
        StartingUp& operator=(const StartingUp&) = delete;
    } startingUp(startingUp_);
    if (startUpSequence_ && !startUpSequence_())
        Quit(0);
}

void App::Event_Close() {
    if (shutDownSequence_)
        shutDownSequence_();
}

bool App::Event_UnhandledException(std::exception_ptr error) {
    SystemConsole::WriteLines(
        ExceptionReport::StackDump(ExceptionReport::StackOf(error), Clock::Current().WallClock()));
    if (reportingException_) {
        Quit(0);
        return false;
    }
    reportingException_ = true;
    ModMsgBox::FatalErrorMessageBox(ExceptionReport::FatalMessage(error));
    reportingException_ = false;
    return false;
}

void App::Event_OpenDocument(const QString& path) {
    ModLogging::LogInfoEvent(QStringLiteral("--aaaa-- In App.OpenDocument"));
    if (path.endsWith(QStringLiteral(".plugin")))
        ModLogging::LogInfoEvent(QStringLiteral("--aaaa-- We may have a controller plugin"));
}

void App::CatchUnhandled(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        Event_UnhandledException(std::current_exception());
    }
}

QWidget* App::FrontmostVisibleWindow() const {
    return windowOrder_->FrontmostVisibleWindow();
}

void App::IncrementVisibleMessageDialogCount() {
    ++visibleMessageDialogCount_;
}

void App::DecrementVisibleMessageDialogCount() {
    --visibleMessageDialogCount_;
}

bool App::QuitRequested() const {
    return quitRequested_ || QuitSignals::Received();
}

void App::Quit(int exitCode) {
    if (quitRequested_)
        return;
    quitRequested_ = true;
    exitCode_ = exitCode;
    // A script under way (this call came from inside its run, or from a loop it opened) ends
    // at its next step, and none runs until the quit scripts.
    platform::script::StopRuns();
    // Outside any event loop (during Open) there is nothing to end, and exit() would
    // leave Qt refusing every later loop; Run skips the main loop instead.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(exitCode);
}
