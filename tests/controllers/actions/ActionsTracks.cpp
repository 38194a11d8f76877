/*
 * Supplies the fixture's tracks and audio environment and drives loading. Output settings and
 * three generated tracks are prepared before the rack opens, and the environment is started after
 * it. StartLoad only begins a load; Settle then runs the event loop until the deck is unlocked and
 * the queue is empty, so tests should look at a deck after that. Tear-down undoes the environment
 * and puts the pitch lock preference back.
 */
#include "ActionsOnRack.h"

#include "audio/ModOutputs.h"
#include "audio/SavedOutputSettings.h"
#include "audio/VirtualDeviceMovies.h"
#include "audio/environment/AMB_Mode1.h"
#include "audio/environment/AMB_Mode2or4.h"
#include "audio/environment/ModAmbiro.h"
#include "core/App.h"
#include "songloading/LoadFixtures.h"
#include "songloading/ModSongLoader.h"
#include "tasks/EventQueue.h"

namespace actions {

struct TrackFiles {
    loadtest::SavedLoadPrefs prefs;
    SavedOutputSettings outputs;
    App app;
    VirtualDeviceMovies movies{2};
    testsupport::TempDir folder;
    loadtest::TrackList list;
};

ActionsOnRack::ActionsOnRack()
    : usePitchLock(ModPrefs::PrefsPitchLockUsePitchLock), tracks(std::make_unique<TrackFiles>()),
      console(std::make_unique<ConsoleCapture>()) {}

// Defined here because destroying the `tracks` pointer needs the complete TrackFiles, which the
// header only declares.
ActionsOnRack::~ActionsOnRack() = default;

void ActionsOnRack::SetUpTracks() {
    ModOutputs::OutputMode = outputMode;
    ModOutputs::Mode1StereoOutputDeviceUniqueID = QStringLiteral("quendal.virtual");
    ModOutputs::Mode1MasterOutputChannel = 0;
    ModOutputs::Mode1CueOutputChannel = 1;
    ModOutputs::Mode2StereoOutputDeviceUniqueID = QStringLiteral("quendal.virtual");
    ModOutputs::Mode2CDPlayerChannel = {0, 0, 1, 0, 1};
    ModPrefs::PrefsStartPointCalcOnLoad = false;
    ModPrefs::PrefsAutoGainCalcOnLoad = false;
    ModPrefs::PrefsBPMCalcOnLoad = false;
    ModPrefs::PrefsPitchLockUsePitchLock = true;
    TrackFiles& t = *tracks;
    // Start points are in milliseconds, with -1 for none. The last value is the BPM in
    // thousandths, so 128'000 is 128.
    t.list.Add(loadtest::DrumTrack(t.folder, "one.wav", 128, 12), 2000, 128, 128'000);
    t.list.Add(loadtest::DrumTrack(t.folder, "two.wav", 120, 12), -1, 64);
    t.list.Add(loadtest::DrumTrack(t.folder, "three.wav", 100, 12), 1000, 0);
}

// After the rack is open: the environment binds the rack's players.
void ActionsOnRack::StartEnvironment() {
    if (outputMode == 1)
        ModAmbiro::Ambiro = std::make_unique<AMB_Mode1>(true);
    else
        ModAmbiro::Ambiro = std::make_unique<AMB_Mode2or4>(true);
    ModSongLoader::InstallSongLoaderThreadMessageProc();
}

void ActionsOnRack::TearDownTracks() {
    ModSongLoader::ReleaseSongLoaders();
    // Callbacks are removed while the environment still exists.
    ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
    ModAmbiro::Ambiro.reset();
    ModPrefs::PrefsPitchLockUsePitchLock = usePitchLock;
}

std::shared_ptr<CDPlayerPlaylist> ActionsOnRack::NewList() const {
    // Each call makes a separate list object, so decks do not share one.
    return std::make_shared<CDPlayerPlaylist>(tracks->list.playlist);
}

void ActionsOnRack::StartLoad(int deck, int entry) {
    QuendalF& player = rack->Deck(deck);
    // The list must be in place before LoadNewTrack, which is given only an entry number.
    player.props.myPlaylist = NewList();
    player.props.LoadNewTrack_FollowupMethod = 3;
    player.LoadNewTrack(entry, false);
}

bool ActionsOnRack::Settled(int deck) {
    // Both conditions count: an unlocked deck may still have events waiting.
    return !rack->Deck(deck).props.LockedWhilstLoading &&
           platform::tasks::MainEventQueue().pendingCount() == 0;
}

bool ActionsOnRack::Settle(int deck) {
    return loadtest::RunLoopUntil([&] { return Settled(deck); });
}

} // namespace actions
