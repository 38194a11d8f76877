#pragma once
// Loads into the real deck as the program runs them: libAmbiro.so's song loader on generated
// WAV files, its messages on the main event queue, the environment of output mode 2 (one
// movie a deck) or 1 (two, with the warm-up) on the virtual device, the test rack's controls.
#include "audio/ModOutputs.h"
#include "audio/SavedOutputSettings.h"
#include "audio/VirtualDeviceMovies.h"
#include "audio/environment/AMB_Mode1.h"
#include "audio/environment/AMB_Mode2or4.h"
#include "controls/TwisterGain.h"
#include "core/App.h"
#include "core/ModalRecorder.h"
#include "deck/DeckFixture.h"
#include "songloading/LoadFixtures.h"
#include "songloading/ModSongLoader.h"
#include "tasks/EventQueue.h"
#include "texts/ModLocalisation.h"

namespace deckloading {

using namespace loadtest;

inline constexpr const char* kVirtualDevice = "quendal.virtual";

struct DeckLoading : DeckOnTestRack {
    explicit DeckLoading(int mode = 2) : movies(2) {
        ModOutputs::OutputMode = mode;
        ModOutputs::Mode1StereoOutputDeviceUniqueID = QString::fromLatin1(kVirtualDevice);
        ModOutputs::Mode1MasterOutputChannel = 0;
        ModOutputs::Mode1CueOutputChannel = 1;
        ModOutputs::Mode2StereoOutputDeviceUniqueID = QString::fromLatin1(kVirtualDevice);
        ModOutputs::Mode2CDPlayerChannel = {0, 0, 1, 0, 1};
        ModPrefs::PrefsStartPointCalcOnLoad = false;
        ModPrefs::PrefsAutoGainCalcOnLoad = false;
        ModPrefs::PrefsBPMCalcOnLoad = false;
        ModPrefs::PrefsPitchLockUsePitchLock = false;
        ModPrefs::PrefsAutoGainUseAutoGain = true;
        ModPrefs::PrefsStartPointUseStartPoint = true;
        if (mode == 1)
            ModAmbiro::Ambiro = std::make_unique<AMB_Mode1>(true);
        else
            ModAmbiro::Ambiro = std::make_unique<AMB_Mode2or4>(true);
        ModSongLoader::InstallSongLoaderThreadMessageProc();
        // Entries 1-3: start points 2 s, none, 1 s; peak levels 128, 64, 0.
        list.Add(DrumTrack(folder, "one.wav", 128, 4), 2000, 128);
        list.Add(DrumTrack(folder, "two.wav", 128, 4), -1, 64);
        list.Add(DrumTrack(folder, "three.wav", 128, 4), 1000, 0);
        list.Add(QStringLiteral("file:///no/such/file.wav"));
        Deck().props.myPlaylist = std::make_shared<CDPlayerPlaylist>(list.playlist);
    }
    ~DeckLoading() override {
        ModSongLoader::ReleaseSongLoaders();
        ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
        ModAmbiro::Ambiro.reset();
        ModPrefs::PrefsAutoGainUseAutoGain = autoGain;
        ModPrefs::PrefsStartPointUseStartPoint = startPoint;
    }

    // Loads entry `index` as a new track list does and runs the loop until the deck unlocks.
    bool LoadAsADrop(int index) {
        Deck().props.LoadNewTrack_FollowupMethod = 3;
        Deck().LoadNewTrack(index, false);
        return RunUntilUnlocked();
    }
    bool RunUntilUnlocked() {
        return RunLoopUntil([this] {
            return !Deck().props.LockedWhilstLoading && platform::tasks::MainEventQueue().pendingCount() == 0;
        });
    }
    int GainKnob() { return rack.Control<TwisterGain>(QStringLiteral("ChannelGain"), 1).knobVal0to512(); }
    QString Title() { return rack.TitleLine(1).Text(); }

    SavedLoadPrefs prefs;
    SavedOutputSettings outputs;
    bool autoGain = ModPrefs::PrefsAutoGainUseAutoGain;
    bool startPoint = ModPrefs::PrefsStartPointUseStartPoint;
    App app;
    ModalRecorder boxes;
    VirtualDeviceMovies movies;
    testsupport::TempDir folder;
    TrackList list;
};

// Plays the deck's movie on by rendering the device and tasking the movies, as the program's
// loop does, until `done`.
inline bool PlayOnUntil(VirtualDeviceMovies& device, const std::function<bool()>& done, double seconds = 60) {
    return RunLoopUntil(
        [&] {
            device.Render(4410);
            ModAmbiro::Ambiro->TaskAllChannels();
            return done();
        },
        seconds);
}

} // namespace deckloading
