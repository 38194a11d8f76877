/*
 * Runs the program's start-up and shutdown against recording fakes and checks the order of steps,
 * the dialogs and the preferences file. The StartUp fixture points the home folders at a temporary
 * directory. A test then sets its answers, controllers and files, and Start installs the fakes and
 * runs InitialiseApplication. Each fake step adds its name to trace.calls, which the tests compare
 * with kStartUpCalls or a list derived from it. CloseApplication is called separately, after
 * failed starts too, to see what gets closed and saved.
 */
#include "app/ModPrefsStartUp.h"

#include "ModalRecorder.h"
#include "StartUpFakes.h"
#include "controllerprefs/DJControllerPreference.h"
#include "controllers/DJControllerSubsystem.h"
#include "controls/ModGraphics.h"
#include "core/App.h"
#include "core/AppProgressWindow.h"
#include "core/Menu.h"
#include "core/ModMsgBox.h"
#include "prefs/EasyPrefs.h"
#include "prefs/ModPrefs.h"
#include "support/EmptyLibrary.h"
#include "support/PlistFixtures.h"
#include "support/TempDir.h"
#include "support/qt/ResourcesCopy.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// The calls of a full start when the setup assistant was completed earlier. SetupAssistant is
// therefore missing here, and tests that begin without a preferences file add it through With.
const QStringList kStartUpCalls = {
    "RegisterMyHelpBook",
    "LoadAllGraphics",
    "FindAllOutputDevices",
    "LoadAllDJControllers",
    "InitialiseAllDJControllers",
    "V4CC_Initialise",
    "CreateLibrary",
    "FindLibraryFile",
    "InitialiseAmbiro(0)",
    "InstallSongLoaderThreadMessageProc",
    "InstallBackgroundQueryThreadMessageProc",
    "CreateOutputPreferencesWindow",
    "CreateGeneralPreferencesWindowIfNone",
    "UpdateFromFile(2)",
    "FindAllConnectediPods",
    "InstalliPhoneConnectorThreadMessageProc",
    "FindAllConnectediPhones",
    "UpdateAllConnectediPods(2)",
    "CreateAndShowRack",
};

// Works on a copy, so the shared list stays as it is. If `after` is not in the list, indexOf gives
// -1 and the call lands at the front.
QStringList With(QStringList calls, const QString& after, const QString& call) {
    calls.insert(calls.indexOf(after) + 1, call);
    return calls;
}

// Keeps `last` itself. If it is not in the list, the result is empty, because the length becomes
// -1 + 1 = 0.
QStringList UpTo(const QStringList& calls, const QString& last) {
    return calls.mid(0, calls.indexOf(last) + 1);
}

// A user's home of its own: preferences, data and music folders below a temporary folder.
class StartUp : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the folder outlives the other members.
    testsupport::TempDir home;
    App app;
    StartUpTrace trace;
    StartUpAnswers answers;
    // Moved into the subsystems when the program starts, so a test has to fill this before calling
    // Start.
    std::vector<std::unique_ptr<FakeController>> controllers;

    QString Home() const { return QString::fromStdString(home.path().string()); }
    QString PrefsFile() const { return Home() + QStringLiteral("/config/Quendal/Quendal preferences"); }

    static constexpr const char* kFolders[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    // Holds one entry per name in kFolders, in the same order. An empty optional means the
    // variable was not set, which differs from being set to an empty text.
    QList<std::optional<QByteArray>> savedFolders;

    void SetUp() override {
        for (const char* name : kFolders)
            savedFolders << (qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv("HOME", Home().toUtf8());
        qputenv("XDG_CONFIG_HOME", (Home() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (Home() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CACHE_HOME", (Home() + QStringLiteral("/cache")).toUtf8());
        // This flag is static and keeps its value from the test before. Left true, it would make a
        // start that fails early look as if preferences had been loaded.
        ModPrefs::PrefsLoaded = false;
    }
    void TearDown() override {
        AppProgressWindow::Instance()->close();
        // The fakes write into this fixture's trace, so they have to be replaced before the
        // fixture goes away.
        Subsystems::Install(Subsystems::Standard());
        for (int i = 0; i < savedFolders.size(); ++i) {
            if (savedFolders[i])
                qputenv(kFolders[i], *savedFolders[i]);
            else
                qunsetenv(kFolders[i]);
        }
    }

    void WriteLibraryFile() const {
        home.write("Music/iTunes/iTunes Music Library.xml", testsupport::kEmptyiTunesLibrary);
    }
    void WritePrefsFile(const std::string& content) const {
        home.write("config/Quendal/Quendal preferences", content);
    }
    // A file that cannot be opened reads as empty, so a check that some text is absent also passes
    // when there is no file.
    QByteArray ReadPrefsFile() const {
        QFile file(PrefsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool Start() {
        Subsystems::Install(RecordingSubsystems(trace, answers, std::move(controllers)));
        return ModPrefs::InitialiseApplication();
    }
    // Starts with the real skin pictures of `resources` in place of the recording fake.
    bool StartWithSkin(const QString& resources) {
        Subsystems subsystems = RecordingSubsystems(trace, answers, std::move(controllers));
        // The swap has to come before Install, which takes the whole set over by move.
        subsystems.skinGraphics = std::make_unique<ModGraphicsLoader>(resources);
        Subsystems::Install(std::move(subsystems));
        return ModPrefs::InitialiseApplication();
    }
};

TEST_F(StartUp, FillsTheSkinPicturesAtInitializingGraphicsAndGoesOnWithoutAMissingFrame) {
    WriteLibraryFile();
    const QString resources = CopyOfResources(home);
    // The picture removed here is the one behind entry 17; entry 18 still has its file, so the
    // checks below tell a skipped frame from a load that stopped there.
    ASSERT_TRUE(QFile::remove(
        resources + QStringLiteral("/ExternalImages/twisterknobs/grey_on/twister_grey_on_b095.png")));
    // The pictures are static and may be left over from an earlier test. Clearing them proves that
    // this start filled them.
    ModGraphics::GreyTwisterArr_On.fill(QImage());
    ModGraphics::SmallNumArr.fill(QImage());
    ModGraphics::GeneralPrefsToolbarItemPictures.fill(QImage());
    // Stays false if the device step is never reached, so a missing call fails the test as well.
    bool filledBeforeTheDevices = false;
    // Looks at the pictures from inside the device step, which follows the graphics step, and so
    // tests when they are filled and not just that they are.
    trace.onCall = [&](const QString& call) {
        if (call == QLatin1String("FindAllOutputDevices"))
            filledBeforeTheDevices = !ModGraphics::GreyTwisterArr_On[16].isNull() &&
                                     !ModGraphics::SmallNumArr[13].isNull() &&
                                     !ModGraphics::GeneralPrefsToolbarItemPictures[8].isNull();
    };
    ModalRecorder recorder;
    EXPECT_TRUE(StartWithSkin(resources));
    EXPECT_TRUE(filledBeforeTheDevices);
    EXPECT_TRUE(ModGraphics::GreyTwisterArr_On[17].isNull());
    EXPECT_FALSE(ModGraphics::GreyTwisterArr_On[18].isNull());
    EXPECT_TRUE(recorder.Messages().isEmpty());
}

TEST_F(StartUp, WithoutTheSkinFilesFolderTheFatalMessageShowsAndTheProgramQuits) {
    WriteLibraryFile();
    const QString resources =
        QString::fromStdString(home.path().string()) + QStringLiteral("/empty-resources");
    QDir().mkpath(resources);
    ModalRecorder recorder;
    // The loader's exception leaves InitialiseApplication. CatchUnhandled turns it into one
    // message and a quit request, so it does not end the test.
    app.CatchUnhandled([&] { StartWithSkin(resources); });
    ASSERT_EQ(recorder.Messages().size(), 1);
    EXPECT_TRUE(recorder.Messages()[0].contains(QStringLiteral("NilObjectException")))
        << recorder.Messages()[0].toStdString();
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_FALSE(trace.calls.contains(QStringLiteral("FindAllOutputDevices")));
}

TEST_F(StartUp, RunsEveryStepInOrderWithoutADialogAndSavesAtQuit) {
    WriteLibraryFile();
    ModalRecorder recorder;
    ASSERT_TRUE(Start());
    // There is no preferences file yet, so the assistant runs, directly after the help book is
    // registered.
    EXPECT_EQ(trace.calls, With(kStartUpCalls, "RegisterMyHelpBook", "SetupAssistant"));
    EXPECT_TRUE(recorder.Messages().isEmpty());
    EXPECT_TRUE(recorder.Windows().isEmpty());
    EXPECT_TRUE(ModPrefs::PrefsLoaded);
    // Finding an item at 16 and none at 17 pins where the menu ends.
    EXPECT_NE(Menu::Instance()->Item(QStringLiteral("SongLibraryMenuItem"), 16), nullptr);
    EXPECT_EQ(Menu::Instance()->Item(QStringLiteral("SongLibraryMenuItem"), 17), nullptr);
    // Read before the program closes, to show that the assistant's result is written during
    // start-up. The file has each name on one line and its value on the next.
    const QByteArray afterAssistant = ReadPrefsFile();
    EXPECT_TRUE(afterAssistant.contains("PrefsCompletedSetupAssistant\ntrue"))
        << afterAssistant.toStdString();

    // Cleared so that the next comparison sees only the closing steps.
    trace.calls.clear();
    ModPrefs::CloseApplication();
    EXPECT_EQ(trace.calls,
              (QStringList{"CloseRack", "CloseDatabase", "CloseAllConnectediPods", "CloseAllConnectediPhones",
                           "ShutdownAllDJControllers", "V4CC_ShutDown", "MasterMovieStop_RemoveAllCallbacks",
                           "ReleaseDeckMovies(1)", "ReleaseDeckMovies(2)", "ReleaseDeckMovies(3)",
                           "ReleaseDeckMovies(4)", "ReleaseAmbiro"}));
    const QByteArray saved = ReadPrefsFile();
    // The full save at quit keeps the assistant's entry first and adds the other settings after
    // it, such as the library columns.
    EXPECT_TRUE(saved.startsWith("PrefsCompletedSetupAssistant\ntrue\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("PrefsLibraryColumnShow1\ntrue\n"));
}

// The text the progress window last drew and its title, whichever window is open.
class ProgressOnScreen : public QObject {
public:
    // A filter on the application object sees the events of all widgets, so it needs no access to
    // the progress window.
    ProgressOnScreen() { qApp->installEventFilter(this); }
    QString text;
    QString title;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Taking the text at paint time records what was really drawn. A label that was changed
        // but not yet repainted still counts as showing its old text.
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("ActionText")) {
            text = static_cast<QLabel*>(watched)->text();
            title = static_cast<QWidget*>(watched)->window()->windowTitle();
        }
        // Returning false lets the event go on, so the label is still painted.
        return false;
    }
};

TEST_F(StartUp, EachStepsTextIsOnScreenBeforeItsWorkBegins) {
    WriteLibraryFile();
    ModalRecorder recorder;
    ProgressOnScreen progress;
    // Per call: the progress window's title and text on screen when the call came.
    std::map<QString, std::string> shownAt;
    // If a step began its work before the window was redrawn, the previous step's text would be
    // stored for it. The hook stays in place, so calls made while closing are stored too.
    trace.onCall = [&](const QString& call) {
        shownAt[call] = (progress.title + " / " + progress.text).toStdString();
    };
    ASSERT_TRUE(Start());
    EXPECT_EQ(shownAt["LoadAllGraphics"], "Initializing application / Initializing graphics");
    EXPECT_EQ(shownAt["FindAllOutputDevices"], "Initializing application / Finding output components…");
    EXPECT_EQ(shownAt["LoadAllDJControllers"], "Initializing application / Loading controller plug-ins…");
    EXPECT_EQ(shownAt["V4CC_Initialise"], "Initializing application / Loading preferences");
    ModPrefs::CloseApplication();
    EXPECT_EQ(shownAt["CloseDatabase"], "Saving preferences / Saving preferences");
}

TEST_F(StartUp, ACompletedAssistantIsNotShownAgainAndAnImportedLibraryOnlyWhenAsked) {
    WriteLibraryFile();
    // The first entry keeps the assistant away, and the two false entries turn off the library and
    // iPod updates at launch.
    WritePrefsFile("PrefsCompletedSetupAssistant\ntrue\nPrefsSongLibraryiTunesUpdateLaunch\nfalse\n"
                   "PrefsSongLibraryiPodsUpdateLaunch\nfalse\n");
    // With a parse already on record, the false setting is enough to leave out UpdateFromFile(2).
    answers.lastSuccessfulParse = QStringLiteral("2026-12-14 08:00:00");
    ASSERT_TRUE(Start());
    QStringList expected = kStartUpCalls;
    expected.removeAll("UpdateFromFile(2)");
    expected.removeAll("UpdateAllConnectediPods(2)");
    EXPECT_EQ(trace.calls, expected);
}

TEST_F(StartUp, WithoutALibraryFileTellsTheUserAndOpensTheGeneralPreferences) {
    ModalRecorder recorder;
    // The general preferences come up as a modal window. Answering it with Accepted lets start-up
    // carry on to the rack.
    recorder.SetWindowAnswer([](QDialog&) { return int(QDialog::Accepted); });
    ASSERT_TRUE(Start());
    EXPECT_EQ(recorder.Messages(),
              QStringList{QStringLiteral("Your iTunes XML Library file could not be found.  Please locate an "
                                         "iTunes XML Library file to continue.")});
    EXPECT_EQ(recorder.Windows(), QStringList{QStringLiteral("QDialog")});
    EXPECT_TRUE(trace.calls.contains("ShowGeneralPreferencesOnITunesPaneWithoutCancel"));
    EXPECT_EQ(trace.calls.last(), "CreateAndShowRack");
}

TEST_F(StartUp, WithoutAnOutputDeviceTellsTheUserAndEnds) {
    answers.outputDeviceFound = false;
    ModalRecorder recorder;
    EXPECT_FALSE(Start());
    EXPECT_EQ(recorder.Messages(), QStringList{QStringLiteral("No sound devices were found")});
    // With adds the assistant and UpTo cuts the list, which leaves RegisterMyHelpBook,
    // SetupAssistant, LoadAllGraphics and FindAllOutputDevices.
    EXPECT_EQ(trace.calls,
              UpTo(With(kStartUpCalls, "RegisterMyHelpBook", "SetupAssistant"), "FindAllOutputDevices"));
    EXPECT_FALSE(ModPrefs::PrefsLoaded);
}

TEST_F(StartUp, WithoutTheAudioPlugInLibraryShowsTheFatalMessageNamingItAndStartsNothing) {
    answers.audioPlugInFailure =
        QStringLiteral("cannot load plug-in \"/opt/lib/quendal/libAmbiro.so\": No such file or directory");
    ModalRecorder recorder;
    EXPECT_FALSE(Start());
    EXPECT_EQ(recorder.Messages(),
              QStringList{QStringLiteral("Unable to continue:\r") + answers.audioPlugInFailure +
                          QStringLiteral("\rQuendal will now quit.")});
    EXPECT_TRUE(app.QuitRequested());
    // The plug-in library is checked ahead of all recorded steps, so not even the help book is
    // registered.
    EXPECT_TRUE(trace.calls.isEmpty()) << trace.calls.join(u',').toStdString();
    ModPrefs::CloseApplication();
    EXPECT_FALSE(QFile::exists(PrefsFile())) << "nothing was loaded, so nothing is written";
}

TEST_F(StartUp, WithoutAControllerShowsTheFatalMessageQuitsAndLeavesThePreferencesFileAlone) {
    // The mixed case, CRLF line ends, unknown entry and missing final line end would not survive a
    // rewrite, so equal bytes later prove that the file was not written.
    const std::string existing = "PrefsCompletedSetupAssistant\r\nTRUE\r\nSomethingOfAnOlderVersion\r\n42";
    WritePrefsFile(existing);
    answers.controllersLoad = false;
    ModalRecorder recorder;
    EXPECT_FALSE(Start());
    EXPECT_EQ(recorder.Messages(),
              QStringList{QStringLiteral("Unable to continue:\rUnable to load any Controller "
                                         "Plug-Ins\rQuendal will now quit.")});
    EXPECT_TRUE(app.QuitRequested());
    // Loading and initialising both run before the lack of controllers is reported.
    EXPECT_EQ(trace.calls.last(), "InitialiseAllDJControllers");
    ModPrefs::CloseApplication();
    EXPECT_EQ(ReadPrefsFile(), QByteArray::fromStdString(existing));
}

TEST_F(StartUp, WithoutTheSubclassCodeFolderTheLoaderLoadsNoBundleAndStartUpEndsWithTheFatalMessage) {
    const std::string existing = "PrefsCompletedSetupAssistant\r\nTRUE\r\nSomethingOfAnOlderVersion\r\n42";
    WritePrefsFile(existing);
    const QString resources = CopyOfResources(home);
    ASSERT_TRUE(QDir(resources + QStringLiteral("/Controllers/SubclassCode")).removeRecursively());
    Subsystems subsystems = RecordingSubsystems(trace, answers, std::move(controllers));
    // The real loader takes the place of the fake here, so the failure comes from the missing
    // folder and not from a prepared answer.
    subsystems.controllers = std::make_unique<DJControllerSubsystem>(ModDJControllers::ControllerFolders{
        resources.toStdString(), (home.path() / "data/Quendal"), std::nullopt});
    Subsystems::Install(std::move(subsystems));
    ModalRecorder recorder;
    EXPECT_FALSE(ModPrefs::InitialiseApplication());
    EXPECT_EQ(recorder.Messages(),
              QStringList{QStringLiteral("Unable to continue:\rUnable to load any Controller "
                                         "Plug-Ins\rQuendal will now quit.")});
    ModPrefs::CloseApplication();
    EXPECT_EQ(ReadPrefsFile(), QByteArray::fromStdString(existing));
}

TEST_F(StartUp, ABundlesOptionsTakeTheirStoredValuesAtStartUpAndAreAllWrittenAtQuit) {
    using namespace testsupport;
    WriteLibraryFile();
    // A stored name is made of PrefsControllers_, the bundle's ControllerUniqueID and the option's
    // PrefName. Lights and Mode differ from their defaults, so their values can only come from
    // this file, and Fresh is left out on purpose.
    WritePrefsFile("PrefsCompletedSetupAssistant\ntrue\nPrefsControllers_XY12_Lights\nfalse\n"
                   "PrefsControllers_XY12_Speed\n4\nPrefsControllers_XY12_Mode\nPhrase\n");
    // Speed runs from 1 to 9 in steps of 2, so its menu lists 1, 3, 5, 7 and 9. The stored 4 is
    // not among them and gives way to the default 5.
    const PlistValue options = PlistArray({
        PlistDictionary({{"PrefType", PlistInteger(0)},
                         {"PrefName", PlistString("Lights")},
                         {"Name", PlistString("Lights on")},
                         {"DefaultValue", PlistBoolean(true)}}),
        PlistDictionary({{"PrefType", PlistInteger(1)},
                         {"PrefName", PlistString("Speed")},
                         {"Name", PlistString("Speed")},
                         {"DefaultValue", PlistInteger(5)},
                         {"MinValue", PlistInteger(1)},
                         {"MaxValue", PlistInteger(9)},
                         {"Increment", PlistInteger(2)}}),
        PlistDictionary(
            {{"PrefType", PlistInteger(2)},
             {"PrefName", PlistString("Mode")},
             {"Name", PlistString("Mode")},
             {"StringsList", PlistArray({PlistString("Beat"), PlistString("Bar"), PlistString("Phrase")})},
             {"DefaultValue", PlistString("Bar")}}),
        PlistDictionary({{"PrefType", PlistInteger(1)},
                         {"PrefName", PlistString("Fresh")},
                         {"Name", PlistString("Never stored")},
                         {"DefaultValue", PlistInteger(2)},
                         {"MinValue", PlistInteger(0)},
                         {"MaxValue", PlistInteger(4)},
                         {"Increment", PlistInteger(1)}}),
    });
    WriteBundle(home.path() / "data/Quendal/Plug-Ins/Options.plugin",
                PlistDictionary({{"CFBundleName", PlistString("Options")},
                                 {"ControllerSuperClass", PlistString("DJController")},
                                 {"ControllerUniqueID", PlistString("XY12")},
                                 {"ControllerMinimumQuendalVersion", PlistString("1.0.0")},
                                 {"CFBundleVersion", PlistString("1.0")},
                                 {"CFBundleGetInfoString", PlistString("Options 1.0")},
                                 {"ControllerPrefsOptions", options}}),
                PlistFormat::Xml);
    Subsystems subsystems = RecordingSubsystems(trace, answers, std::move(controllers));
    auto loader = std::make_unique<DJControllerSubsystem>(ModDJControllers::ControllerFolders{
        CopyOfResources(home).toStdString(), home.path() / "data/Quendal", std::nullopt});
    // Taken before the pointer is moved away. The object itself does not move, so the reference
    // holds for as long as the subsystems stay installed.
    DJControllerSubsystem& real = *loader;
    subsystems.controllers = std::move(loader);
    Subsystems::Install(std::move(subsystems));
    ASSERT_TRUE(ModPrefs::InitialiseApplication());

    QVariantList values;
    // Casting to a reference throws if an option is of another type, so a wrong kind cannot pass
    // unnoticed. Numbers come back as strings, the switch as a boolean.
    for (ControllerOption* option : real.Options())
        values << dynamic_cast<DJControllerPreference&>(*option).GetCurrentValue();
    // The stored speed is not one the menu lists: the default is in use.
    EXPECT_EQ(values,
              (QVariantList{false, QStringLiteral("5"), QStringLiteral("Phrase"), QStringLiteral("2")}));
    ModPrefs::CloseApplication();
    const QByteArray saved = ReadPrefsFile();
    // The leading line end makes sure that a match starts at a whole line. Speed must now be
    // stored as 5, and Fresh appears although it was never in the file.
    for (const char* entry : {"\nPrefsControllers_XY12_Lights\nfalse\n", "\nPrefsControllers_XY12_Speed\n5\n",
                              "\nPrefsControllers_XY12_Mode\nPhrase\n", "\nPrefsControllers_XY12_Fresh\n2\n"})
        EXPECT_TRUE(saved.contains(entry)) << entry << saved.toStdString();
}

TEST_F(StartUp, TheAssistantsCompletionReachesTheFileEvenWhenStartUpEndsLater) {
    // Start-up fails only after the assistant has finished, so its entry must already have been
    // written by then.
    answers.controllersLoad = false;
    ModalRecorder recorder;
    EXPECT_FALSE(Start());
    ModPrefs::CloseApplication();
    EXPECT_TRUE(ReadPrefsFile().startsWith("PrefsCompletedSetupAssistant\ntrue\n"));
}

TEST_F(StartUp, QuittingTheAssistantEndsStartUpBeforeAnythingElseAndSavesNothing) {
    answers.assistantCompletes = false;
    ModalRecorder recorder;
    EXPECT_FALSE(Start());
    EXPECT_EQ(trace.calls, (QStringList{"RegisterMyHelpBook", "SetupAssistant"}));
    bool progressShown = false;
    // The window object may exist without being shown, so visibility is what counts. For other
    // widgets the cast gives null and the test is false.
    for (QWidget* widget : QApplication::topLevelWidgets())
        progressShown |= qobject_cast<AppProgressWindow*>(widget) && widget->isVisible();
    EXPECT_FALSE(progressShown);
    trace.calls.clear();
    ModPrefs::CloseApplication();
    // Nothing to save, no controller loaded, no audio environment: none of their steps.
    EXPECT_EQ(trace.calls, (QStringList{"CloseRack", "ShutdownAllDJControllers", "V4CC_ShutDown",
                                        "MasterMovieStop_RemoveAllCallbacks"}));
    // This entry is part of the full save at quit, so its absence shows that no such save took
    // place.
    EXPECT_FALSE(ReadPrefsFile().contains("PrefsLibraryColumnShow1"));
}

TEST_F(StartUp, AFatalBoxFromAHandlerInstallationStopsWhatWouldStartNext) {
    WriteLibraryFile();
    // The fatal box is raised inside a step that otherwise returns normally. Start-up has to
    // notice the quit request itself and end before the next step.
    answers.installSongLoaderHandler = [] {
        ModMsgBox::FatalErrorMessageBox(QStringLiteral("InstallApplicationEventHandler error -50"));
    };
    ModalRecorder recorder;
    EXPECT_FALSE(Start());
    EXPECT_EQ(trace.calls.last(), "InstallSongLoaderThreadMessageProc");
}

TEST_F(StartUp, ControllersSwitchTheirLightsAndDisplaysOffAtQuit) {
    WriteLibraryFile();
    // The list names the methods each fake offers. The pad offers none, so no call to it may
    // appear at quit.
    controllers.push_back(std::make_unique<FakeController>(trace, "Deck controller",
                                                           QStringList{"SetAllLights", "BlankLCDScreens"}));
    controllers.push_back(std::make_unique<FakeController>(trace, "Plain pad", QStringList{}));
    controllers.push_back(
        std::make_unique<FakeController>(trace, "Lights only", QStringList{"SetAllLights"}));
    ASSERT_TRUE(Start());
    trace.calls.clear();
    ModPrefs::CloseApplication();
    // Skips the four calls that close the rack, the database, the iPods and the iPhones. The next
    // four show that the lights and displays go off before the controllers are shut down, since
    // they could not be reached afterwards.
    EXPECT_EQ(trace.calls.mid(4, 4),
              (QStringList{"Deck controller.SetAllLights(inState,false)", "Deck controller.BlankLCDScreens()",
                           "Lights only.SetAllLights(inState,false)", "ShutdownAllDJControllers"}));
}

} // namespace
