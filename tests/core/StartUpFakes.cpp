#include "StartUpFakes.h"

#include "core/ModMsgBox.h"
#include "core/ModalHost.h"
#include "library/itunes/iTunesFileReadLibrary.h"
#include "texts/ModLocalisation.h"

#include "support/qt/NoRackFollowUps.h"
#include <QDialog>

namespace {

// Mixed in beside each subsystem interface. The fakes inherit its constructor, so they are built
// from a trace and answers alone, with the interface base and their own fields
// default-initialised.
class Recorder {
public:
    // The trace is held by reference and must outlive the subsystems. The answers are copied, so a
    // test has to set them before building the set; later changes to its own StartUpAnswers have
    // no effect here.
    Recorder(StartUpTrace& trace, const StartUpAnswers& answers) : trace_(trace), answers_(answers) {}

protected:
    // Const, yet able to record, because the trace is reached through a reference. It also runs
    // the trace's onCall hook, so a hook runs before the fake changes its state.
    void Add(const QString& call) const { trace_.Add(call); }
    const StartUpAnswers& Answers() const { return answers_; }

private:
    StartUpTrace& trace_;
    StartUpAnswers answers_;
};

struct FakeAudioPlugIn : AudioPlugInLibrary, Recorder {
    using Recorder::Recorder;
    QString LoadFailure() const override { return Answers().audioPlugInFailure; }
};

struct FakeHelpBook : HelpBook, Recorder {
    using Recorder::Recorder;
    // The comma operator records first and then yields the result; the other one-line fakes that
    // return a value use the same form.
    int RegisterMyHelpBook() override { return Add("RegisterMyHelpBook"), 0; }
};

struct FakeSetupAssistant : SetupAssistant, Recorder {
    using Recorder::Recorder;
    bool Run() override { return Add("SetupAssistant"), Answers().assistantCompletes; }
};

struct FakeSkinGraphics : SkinGraphics, Recorder {
    using Recorder::Recorder;
    void LoadAllGraphics() override { Add("LoadAllGraphics"); }
};

struct FakeOutputDevices : OutputDevices, Recorder {
    using Recorder::Recorder;
    // The step is recorded before the error box opens, so entries made while the box is up follow
    // it in the trace.
    bool FindAllOutputDevices() override {
        Add("FindAllOutputDevices");
        if (!Answers().outputDeviceFound)
            ModMsgBox::ErrorMessageBox(ModLocalisation::Text_NoMacOSXDevicesWereFound());
        return Answers().outputDeviceFound;
    }
    // Hands the stored ID back unchanged, whether or not a device is said to exist.
    QString CurrentUniqueID(const QString& storedID) const override { return storedID; }
    bool OutputDeviceExists(const QString&) const override { return Answers().outputDeviceFound; }
    int OutputChannelCount(const QString&) const override { return 2; }
};

struct FakeControllers : DJControllers, Recorder {
    FakeControllers(StartUpTrace& trace, const StartUpAnswers& answers,
                    std::vector<std::unique_ptr<FakeController>> controllers)
        : Recorder(trace, answers), controllers_(std::move(controllers)) {}
    // The assignment binds tighter than the comma, so the call is recorded first: an onCall hook
    // at this step still sees Controllers() empty.
    void LoadAllDJControllers() override { Add("LoadAllDJControllers"), loaded_ = Answers().controllersLoad; }
    // Depends on the load step: called before LoadAllDJControllers it returns false, whatever the
    // answers say.
    bool InitialiseAllDJControllers() override { return Add("InitialiseAllDJControllers"), loaded_; }
    void ShutdownAllDJControllers() override { Add("ShutdownAllDJControllers"); }
    // Gives raw pointers that stay owned by this fake, and an empty list until loading has
    // succeeded. Shutdown does not reset loaded_, so the same controllers are still listed
    // afterwards.
    std::vector<DJControllerScripts*> Controllers() const override {
        std::vector<DJControllerScripts*> loaded;
        for (const auto& controller : controllers_) {
            if (loaded_)
                loaded.push_back(controller.get());
        }
        return loaded;
    }
    std::vector<DJMouseController*> MouseControllers() const override { return {}; }
    std::vector<ControllerOption*> Options() const override { return {}; }

private:
    std::vector<std::unique_ptr<FakeController>> controllers_;
    bool loaded_ = false;
};

struct FakeSongDatabase : SongDatabase, Recorder {
    using Recorder::Recorder;
    bool V4CC_Initialise() override { return Add("V4CC_Initialise"), Answers().databaseStarts; }
    void V4CC_ShutDown() override { Add("V4CC_ShutDown"); }
    void InstallBackgroundQueryThreadMessageProc() override {
        Add("InstallBackgroundQueryThreadMessageProc");
    }
};

struct FakeAudioEnvironment : AudioEnvironment, Recorder {
    using Recorder::Recorder;
    // The flag becomes part of the entry as a number: true is recorded as "InitialiseAmbiro(1)",
    // false as "InitialiseAmbiro(0)".
    void InitialiseAmbiro(bool initialiseMoviePlayers) override {
        Add(QStringLiteral("InitialiseAmbiro(%1)").arg(initialiseMoviePlayers));
        exists_ = true;
    }
    bool Exists() const override { return exists_; }
    void InstallSongLoaderThreadMessageProc() override {
        Add("InstallSongLoaderThreadMessageProc");
        // The handler is optional, and calling an empty std::function would throw.
        if (Answers().installSongLoaderHandler)
            Answers().installSongLoaderHandler();
    }
    void MasterMovieStop_RemoveAllCallbacks() override { Add("MasterMovieStop_RemoveAllCallbacks"); }
    void ReleaseDeckMovies(int deck) override { Add(QStringLiteral("ReleaseDeckMovies(%1)").arg(deck)); }
    void ReleaseAmbiro() override { Add("ReleaseAmbiro"); }
    void TaskAllChannels() override {}
    bool MovieIsLoaded(int) override { return false; }
    bool UsesInternalMixerAndCrossfader() override { return false; }

private:
    // Set by InitialiseAmbiro and not cleared by ReleaseAmbiro, so Exists() tells whether the
    // environment was ever made.
    bool exists_ = false;
};

struct FakePreferenceWindows : PreferenceWindows, Recorder {
    using Recorder::Recorder;
    void CreateOutputPreferencesWindow() override { Add("CreateOutputPreferencesWindow"); }
    void CreateGeneralPreferencesWindowIfNone() override { Add("CreateGeneralPreferencesWindowIfNone"); }
    void ShowOutputPreferencesWithoutCancel() override { Add("ShowOutputPreferencesWithoutCancel"); }
    void ShowOutputPreferences() override { Add("ShowOutputPreferences"); }
    void ShowGeneralPreferences() override { Add("ShowGeneralPreferences"); }
    // A window of its own, shown as the real one would be.
    void ShowGeneralPreferencesOnITunesPaneWithoutCancel() override {
        Add("ShowGeneralPreferencesOnITunesPaneWithoutCancel");
        // The dialog lives on the stack, so it is gone once the modal call returns and the method
        // ends.
        QDialog window;
        ModalHost::ShowModalWindow(window);
    }
};

// The real file search, recorded; no song database (the engine is a fake here).
struct FakeiTunesLibrary : iTunesLibrary, Recorder {
    using Recorder::Recorder;
    bool CreateLibrary() override {
        Add("CreateLibrary");
        // Forgets a file set or found earlier.
        libraryFile = FolderItem();
        return true;
    }
    bool FindLibraryFile() override {
        Add("FindLibraryFile");
        // Looks in the real standard place, so the result depends on the home folder the test runs
        // with. When nothing is found, libraryFile keeps its earlier value.
        const FolderItem found = iTunesFileReadLibrary::StandardLibraryFile();
        if (found.IsNil())
            return false;
        libraryFile = found;
        return true;
    }
    FolderItem LibraryFile() const override { return libraryFile; }
    void SetLibraryFile(const FolderItem& file) override { libraryFile = file; }
    QString GetLibraryFileLastSuccessfulParse() const override { return Answers().lastSuccessfulParse; }
    // Reads no file; only whereFrom is kept, in decimal, so a test can tell which caller asked.
    void UpdateFromFile(uint32_t whereFrom) override {
        Add(QStringLiteral("UpdateFromFile(%1)").arg(whereFrom));
    }
    void CloseDatabase() override { Add("CloseDatabase"); }
    std::shared_ptr<iBaseLibrary> Source() const override { return nullptr; }

    FolderItem libraryFile;
};

struct FakeDeviceLibraries : DeviceLibraries, Recorder {
    using Recorder::Recorder;
    void FindAllConnectediPods() override { Add("FindAllConnectediPods"); }
    void UpdateAllConnectediPods(uint32_t whereFrom) override {
        Add(QStringLiteral("UpdateAllConnectediPods(%1)").arg(whereFrom));
    }
    void CloseAllConnectediPods() override { Add("CloseAllConnectediPods"); }
    void InstalliPhoneConnectorThreadMessageProc() override {
        Add("InstalliPhoneConnectorThreadMessageProc");
    }
    void FindAllConnectediPhones() override { Add("FindAllConnectediPhones"); }
    void CloseAllConnectediPhones() override { Add("CloseAllConnectediPhones"); }
    // Both device lists are empty, so code looping over connected devices has nothing to visit.
    std::vector<std::shared_ptr<iBaseLibrary>> ConnectediPods() const override { return {}; }
    std::vector<std::shared_ptr<iBaseLibrary>> ConnectediPhones() const override { return {}; }
};

struct FakeRackWindow : RackWindow, Recorder {
    using Recorder::Recorder;
    void CreateAndShowRack() override { Add("CreateAndShowRack"); }
    void CloseRack() override { Add("CloseRack"); }
    // Stays null even after CreateAndShowRack, so callers must cope with having no rack widget.
    QWidget* Rack() const override { return nullptr; }
    RackFollowUps& FollowUps() override { return followUps_; }

private:
    // FollowUps() returns a reference to this member, valid only as long as the fake lives.
    NoRackFollowUps followUps_;
};

} // namespace

// Takes ownership of the controllers: a test that wants to reach one later must keep a raw
// pointer, usable while the returned Subsystems holds the fake.
Subsystems RecordingSubsystems(StartUpTrace& trace, const StartUpAnswers& answers,
                               std::vector<std::unique_ptr<FakeController>> controllers) {
    Subsystems s;
    s.audioPlugIn = std::make_unique<FakeAudioPlugIn>(trace, answers);
    s.helpBook = std::make_unique<FakeHelpBook>(trace, answers);
    s.setupAssistant = std::make_unique<FakeSetupAssistant>(trace, answers);
    s.skinGraphics = std::make_unique<FakeSkinGraphics>(trace, answers);
    s.outputDevices = std::make_unique<FakeOutputDevices>(trace, answers);
    s.controllers = std::make_unique<FakeControllers>(trace, answers, std::move(controllers));
    s.songDatabase = std::make_unique<FakeSongDatabase>(trace, answers);
    s.audioEnvironment = std::make_unique<FakeAudioEnvironment>(trace, answers);
    s.preferenceWindows = std::make_unique<FakePreferenceWindows>(trace, answers);
    s.iTunes = std::make_unique<FakeiTunesLibrary>(trace, answers);
    s.deviceLibraries = std::make_unique<FakeDeviceLibraries>(trace, answers);
    s.rackWindow = std::make_unique<FakeRackWindow>(trace, answers);
    return s;
}
