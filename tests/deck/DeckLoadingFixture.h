#pragma once
// A deck on the test rack that loads as the program runs loads: libAmbiro.so's song loader on
// generated WAV files, its messages on the main event queue, the environment of output mode 2
// (one movie a deck) or 1 (two, with the warm-up) on the virtual device. Entries 1-3 of its
// list are drum tracks, entry 4 a missing file.
#include "audio/ModOutputs.h"
#include "audio/SavedOutputSettings.h"
#include "audio/VirtualDeviceMovies.h"
#include "audio/environment/AMB_Mode1.h"
#include "audio/environment/AMB_Mode2or4.h"
#include "audio/songloading/LoadFixtures.h"
#include "audio/songloading/ModSongLoader.h"
#include "controls/TwisterGain.h"
#include "core/App.h"
#include "core/ModalRecorder.h"
#include "deck/DeckFixture.h"
#include "tasks/EventQueue.h"
#include "texts/ModLocalisation.h"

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
        list.Add(loadtest::DrumTrack(folder, "one.wav", 128, 4), 2000, 128);
        list.Add(loadtest::DrumTrack(folder, "two.wav", 128, 4), -1, 64);
        list.Add(loadtest::DrumTrack(folder, "three.wav", 128, 4), 1000, 0);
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
        return loadtest::RunLoopUntil([this] {
            return !Deck().props.LockedWhilstLoading && platform::tasks::MainEventQueue().pendingCount() == 0;
        });
    }
    int GainKnob() { return rack.Control<TwisterGain>(QStringLiteral("ChannelGain"), 1).knobVal0to512(); }
    QString Title() { return rack.TitleLine(1).Text(); }

    loadtest::SavedLoadPrefs prefs;
    SavedOutputSettings outputs;
    bool autoGain = ModPrefs::PrefsAutoGainUseAutoGain;
    bool startPoint = ModPrefs::PrefsStartPointUseStartPoint;
    App app;
    ModalRecorder boxes;
    VirtualDeviceMovies movies;
    testsupport::TempDir folder;
    loadtest::TrackList list;
};
