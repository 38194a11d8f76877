/*
 * Runs the program's start-up and shutdown. InitialiseApplication() checks the plug-in and the
 * preferences folders, runs the setup assistant if it was never completed, then works through a
 * table of steps with RunStep(), stopping at the first failure or quit request. CloseApplication()
 * takes things down in an order where each part still finds what it needs. The two halves share
 * PrefsLoaded, which decides whether SaveAndClosePrefs() writes anything.
 */
#include "app/ModPrefsStartUp.h"

#include "core/App.h"
#include "core/AppProgressWindow.h"
#include "core/CleverProgressBar.h"
#include "core/ModLogging.h"
#include "core/ModMsgBox.h"
#include "core/ModSystemChecks.h"
#include "library/LibraryColumnTableDefaults.h"
#include "library/ModLibraryColumns.h"
#include "prefs/EasyPrefs.h"
#include "prefs/ModPrefs.h"
#include "subsystems/Subsystems.h"
#include "texts/ModLocalisation.h"

#include <functional>

namespace ModPrefs {

namespace {

using namespace ModLocalisation;
using Text = QString (*)();

// Whether a quit was asked for (by a fatal message box, a signal): then nothing further
// starts.
bool QuitRequested() {
    // With no application object there is nobody to ask for a quit, so the answer is false.
    const App* app = App::Instance();
    return app && app->QuitRequested();
}

// Puts the step's text in the progress window before the step's work begins.
void ShowStep(const QString& text) {
    AppProgressWindow* progress = AppProgressWindow::Instance();
    progress->ActionText()->setText(text);
    // The steps run one after another inside start-up, so the window is refreshed here rather than
    // left until the step's work is over.
    progress->Refresh();
}

// Where a step fails, start-up ends: false.
struct Step {
    // A function rather than a finished text: the wording is fetched when the step runs, not when
    // the static table is built.
    Text progressText;     // null: the window keeps the text it has
    const char* traceName; // null: the step is not traced
    std::function<bool(Subsystems&)> action;
};

// For work that reports no failure: the wrapper always returns true, so after such a step only a
// quit request can end start-up.
Step Plain(const char* traceName, std::function<void(Subsystems&)> action) {
    return {nullptr, traceName, [action = std::move(action)](Subsystems& s) {
                action(s);
                return true;
            }};
}

const std::vector<Step>& StepsAfterTheSystemChecks() {
    // The order matters. The library columns are set up before LoadPrefs, and the steps that test
    // a preference come after it; the audio environment is initialised before its song-loader
    // handler is installed; the progress window closes just before the rack appears. The actions
    // receive the subsystems as an argument, so the table, built once, holds no reference to them.
    static const std::vector<Step> steps = {
        Step{Text_InitializingGraphics, nullptr,
             [](Subsystems& s) {
                 s.skinGraphics->LoadAllGraphics();
                 return true;
             }},
        Step{Text_FindingOutputComponents, nullptr,
             [](Subsystems& s) { return s.outputDevices->FindAllOutputDevices(); }},
        Step{Text_LoadingControllerPlugIns, nullptr,
             [](Subsystems& s) {
                 s.controllers->LoadAllDJControllers();
                 // False here means that no controller plug-in could be used; start-up then ends
                 // with a message instead of showing a rack.
                 if (s.controllers->InitialiseAllDJControllers())
                     return true;
                 ModMsgBox::FatalErrorMessageBox(Text_UnableToLoadAnyControllerPlugIns());
                 return false;
             }},
        // Its text stays in the window until the window closes.
        Step{Text_LoadingPreferences, nullptr,
             [](Subsystems& s) { return s.songDatabase->V4CC_Initialise(); }},
        Plain("SetUpLibraryColumns", [](Subsystems&) { ModLibraryColumns::SetUpLibraryColumns(); }),
        Step{nullptr, "LoadPrefs", [](Subsystems&) { return LoadPrefs(); }},
        Plain("InitialiseAmbiro", [](Subsystems& s) { s.audioEnvironment->InitialiseAmbiro(false); }),
        Plain("InstallSongLoaderThreadMessageProc",
              [](Subsystems& s) { s.audioEnvironment->InstallSongLoaderThreadMessageProc(); }),
        Plain("InstallBackgroundQueryThreadMessageProc",
              [](Subsystems& s) { s.songDatabase->InstallBackgroundQueryThreadMessageProc(); }),
        Plain("OutputPreferencesWindow",
              [](Subsystems& s) { s.preferenceWindows->CreateOutputPreferencesWindow(); }),
        Plain("MacGeneralPreferencesWindow",
              [](Subsystems& s) { s.preferenceWindows->CreateGeneralPreferencesWindowIfNone(); }),
        Plain("iTunes UpdateFromFile",
              [](Subsystems& s) {
                  // Also when not asked to: a library that was never imported completely.
                  if (PrefsSongLibraryiTunesUpdateLaunch ||
                      s.iTunes->GetLibraryFileLastSuccessfulParse().isEmpty())
                      s.iTunes->UpdateFromFile(2);
              }),
        Plain("FindAllConnectediPods and iPhones",
              [](Subsystems& s) {
                  s.deviceLibraries->FindAllConnectediPods();
                  s.deviceLibraries->InstalliPhoneConnectorThreadMessageProc();
                  s.deviceLibraries->FindAllConnectediPhones();
              }),
        Plain("UpdateAllConnectediPods",
              [](Subsystems& s) {
                  // Reads a preference, so it relies on the LoadPrefs step having run.
                  if (PrefsSongLibraryiPodsUpdateLaunch)
                      s.deviceLibraries->UpdateAllConnectediPods(2);
              }),
        Plain("SetUpLibraryMenu", [](Subsystems&) { ModLibraryColumns::SetUpLibraryMenu(); }),
        Plain("Close AppProgressWindow", [](Subsystems&) { AppProgressWindow::Instance()->close(); }),
        Plain("Rack", [](Subsystems& s) { s.rackWindow->CreateAndShowRack(); }),
    };
    return steps;
}

// The text is shown before the action and the trace lines surround it, so a log that ends at
// "About to" names the step that never came back. "Done" is logged after a failed step too, as it
// only means that the action returned.
bool RunStep(const Step& step, Subsystems& subsystems) {
    if (step.progressText)
        ShowStep(step.progressText());
    const QString name = QString::fromLatin1(step.traceName ? step.traceName : "");
    if (step.traceName)
        ModLogging::LogInfoEvent(QStringLiteral("-iiiiiiii- About to ") + name);
    const bool succeeded = step.action(subsystems);
    if (step.traceName)
        ModLogging::LogInfoEvent(QStringLiteral("-iiiiiiii- Done ") + name);
    // A step may succeed and still have led to a quit request, for instance through a message box;
    // the next step must not start then.
    return succeeded && !QuitRequested();
}

// The preferences' reach into the other subsystems.
void SetPrefsNeighbours(Subsystems& s) {
    // Static, because its address is handed over below and must stay valid after this function
    // returns. The other pointers are borrowed as well: the subsystems object keeps ownership.
    static LibraryColumnTableDefaults columnDefaults;
    PrefsNeighbours neighbours;
    neighbours.libraryColumns = &columnDefaults;
    neighbours.outputDevices = s.outputDevices.get();
    neighbours.iTunesLibrary = s.iTunes.get();
    neighbours.controllers = s.controllers.get();
    neighbours.windows = s.preferenceWindows.get();
    SetNeighbours(neighbours);
}

} // namespace

bool InitialiseApplication() {
    Subsystems& s = Subsystems::Current();
    // Done before any preferences are loaded, so that the preferences code has its neighbours when
    // it first runs.
    SetPrefsNeighbours(s);
    const ModSystemChecks::SystemFacts system = ModSystemChecks::ThisSystem();
    // Asking for the failure is also what loads the plug-in if nothing has needed it yet. An empty
    // text means it loaded.
    if (const QString failure = s.audioPlugIn->LoadFailure(); !failure.isEmpty()) {
        ModMsgBox::FatalErrorMessageBox(failure);
        return false;
    }
    s.helpBook->RegisterMyHelpBook();

    const FolderItem olderFolder = GetQuendalv2PrefsFolder();
    QString folderError;
    const FolderItem currentFolder = GetQuendalv3PrefsFolder(&folderError);
    // Without a current folder there is nowhere to keep preferences, so start-up ends before the
    // store is opened.
    if (currentFolder.IsNil()) {
        ModMsgBox::ErrorMessageBox(folderError);
        return false;
    }
    EasyPrefs::InitPrefFile(currentFolder, olderFolder);

    // Until this turns true SaveAndClosePrefs() does nothing, so a start-up that ends before the
    // preferences are loaded cannot overwrite the file with unloaded values.
    PrefsLoaded = false;
    // Only the assistant's own group is read here; the rest waits for the LoadPrefs step, after
    // the assistant has had its turn.
    LoadPrefsSetupAssistant();
    if (!PrefsCompletedSetupAssistant) {
        // When the assistant does not finish, the flag stays false and is not saved, so the next
        // start runs it again.
        if (!s.setupAssistant->Run())
            return false;
        PrefsCompletedSetupAssistant = true;
        SavePrefsSetupAssistant();
        // At once, not at quit: a start-up that fails later must not run the assistant again.
        WritePrefsFile();
    }
    // Catches a quit asked for during the assistant, before the progress window appears.
    if (QuitRequested())
        return false;

    AppProgressWindow* progress = AppProgressWindow::Instance();
    progress->setWindowTitle(Text_InitializingApplication());
    progress->ActionText()->setText(QString());
    progress->ActionProgressBar()->SetMaximum(0);
    progress->ActionText()->setText(Text_CheckingForQuickTime());
    progress->show();
    progress->UpdateNow();
    // Uses the facts gathered at the top of the function and runs before the table, so no
    // graphics, devices or controllers are touched on a system that fails the checks.
    if (!ModSystemChecks::SystemChecks(system))
        return false;

    for (const Step& step : StepsAfterTheSystemChecks()) {
        if (!RunStep(step, s))
            return false;
    }
    return true;
}

void SaveAndClosePrefs() {
    if (!PrefsLoaded)
        return;
    Subsystems& s = Subsystems::Current();
    AppProgressWindow* progress = AppProgressWindow::Instance();
    progress->setWindowTitle(Text_SavingPreferences());
    progress->ActionText()->setText(Text_SavingPreferences());
    progress->ActionProgressBar()->SetMaximum(0);
    progress->show();
    progress->Refresh();
    // The databases are closed before the groups are saved, so anything closing them changes in
    // the preferences still reaches the file.
    s.iTunes->CloseDatabase();
    s.deviceLibraries->CloseAllConnectediPods();
    s.deviceLibraries->CloseAllConnectediPhones();
    // Two stages: the groups go into the store first, then the store goes to disk. Swapped, the
    // file would miss this session's changes.
    SavePrefsGroups();
    WritePrefsFile();
    progress->close();
}

void CloseApplication() {
    Subsystems& s = Subsystems::Current();
    // No controller timer may act on the rack once it starts closing.
    s.controllers->StopAllTimers();
    // The decks empty and write back while the song database is still open.
    s.rackWindow->CloseRack();
    // Comes after the rack has closed, so preferences changed by the closing decks are saved, and
    // before the song database shuts down further below.
    SaveAndClosePrefs();
    // Lights off and displays blank, so that the hardware does not go on showing a deck.
    const QString lights = QStringLiteral("SetAllLights");
    const QString displays = QStringLiteral("BlankLCDScreens");
    for (DJControllerScripts* controller : s.controllers->Controllers()) {
        // A controller's script need not offer either function, so each is looked up before it is
        // called. This has to happen before the controllers are shut down.
        if (controller->HasInterfaceScript(lights))
            controller->CallInterfaceScript(lights, {QStringLiteral("inState"), false});
        if (controller->HasInterfaceScript(displays))
            controller->CallInterfaceScript(displays, {});
    }
    s.controllers->ShutdownAllDJControllers();
    ModLogging::LogInfoEvent(QStringLiteral("Before Valentina.ShutDown"));
    s.songDatabase->V4CC_ShutDown();
    ModLogging::LogInfoEvent(QStringLiteral("After Valentina.ShutDown"));
    s.audioEnvironment->MasterMovieStop_RemoveAllCallbacks();
    // Guards the release calls: a start-up that ended before the audio step has no environment to
    // take down.
    if (s.audioEnvironment->Exists()) {
        for (int deck = 1; deck <= 4; ++deck)
            s.audioEnvironment->ReleaseDeckMovies(deck);
        s.audioEnvironment->ReleaseAmbiro();
    }
}

} // namespace ModPrefs
