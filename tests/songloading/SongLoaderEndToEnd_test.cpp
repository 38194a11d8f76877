// Loads as the program runs them: libAmbiro.so through the plug-in host, its messages on the
// main event queue woken through the Qt loop, the environment of output mode 1 on the virtual
// device, and a deck that sets its new movies up as the deck does.
#include "LoadFixtures.h"
#include "audio/environment/InternalMixer.h"
#include "audio/environment/ModAmbiro.h"
#include "core/App.h"
#include "fourcc/FourCC.h"
#include "media/MoviePlayback.h"
#include "prefs/ModPrefs.h"
#include "songloading/ModSongLoader.h"
#include "tasks/EventQueue.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace loadtest;
using platform::FourCC;
namespace tasks = platform::tasks;

// Log entries read "CDPlayer", the deck number, then the call. Count compares whole entries, so
// both strings hold for deck 1 only.
const std::string kSucceeded = "CDPlayer 1 LoadNewTrack_Succeeded";
const std::string kFailed = "CDPlayer 1 LoadNewTrack_Failed";

// Reads a handle property of deck 1's current loader and gives -1 when the property cannot be
// read. Once a second load has replaced the first, the same call answers for the second loader, so
// a handle needed later has to be kept beforehand, as Hold does.
int64_t LoaderHandle(const char* property) {
    auto value = ModSongLoader::mySongLoader[1].get(property);
    return value.ok() ? std::get<int64_t>(value.value()) : -1;
}

// Takes the absolute value of each sample, so a negative swing counts as much as a positive one;
// an empty channel gives 0.
float Peak(const std::vector<float>& channel) {
    float peak = 0;
    for (const float sample : channel)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

// A load whose messages were held back: its task has ended (its end notice is still on its
// queue), nothing of it was handed to the program yet.
struct HeldLoad {
    // In order of arrival. They are kept as whole events, so the same load can be delivered more
    // than once.
    std::vector<tasks::Event> messages;
    // The handles are copied out while the loader still exists, so a test can ask about the movies
    // after the loader is gone. 0 stands until Hold fills them in.
    int64_t movie1 = 0;
    int64_t movie2 = 0;
};

// Runs real loads on deck 1. The members are built before the constructor body, so the rack exists
// when the deck's hook is set. The destructor body runs before any member goes, so the loaders are
// released while the app, mixer and track list are still there.
class LoadEndToEnd : public ::testing::Test {
protected:
    LoadEndToEnd() {
        ModSongLoader::InstallSongLoaderThreadMessageProc();
        // Stands in for the deck: on the success call it takes over the movies of the track that
        // deck 1 is loading. Without this hook a load would still report success, but no movies
        // would reach Ambiro.
        mixer.rack.Deck(1).onCall = [](const std::string& call) {
            if (call == "LoadNewTrack_Succeeded")
                SucceedAsTheDeckDoes(1, *ModSongLoader::myTracksBeingLoaded[1]);
        };
    }
    ~LoadEndToEnd() override { ModSongLoader::ReleaseSongLoaders(); }

    void NoAnalyses() {
        ModPrefs::PrefsStartPointCalcOnLoad = false;
        ModPrefs::PrefsAutoGainCalcOnLoad = false;
        ModPrefs::PrefsBPMCalcOnLoad = false;
    }
    int Count(const std::string& entry) const { return CountOf(mixer.rack.log, entry); }
    // Runs the loop until the deck heard of a load's outcome and every message was handled.
    bool RunToOutcome() {
        // Both conditions matter. Stopping at the first outcome would miss a second success or
        // failure still waiting on the queue, and the tests that expect exactly one would pass too
        // early.
        return RunLoopUntil([this] {
            return Count(kSucceeded) + Count(kFailed) > 0 && tasks::MainEventQueue().pendingCount() == 0;
        });
    }

    // Starts loading entry `index` into deck 1 and keeps its messages from the program until
    // its task has ended.
    HeldLoad Hold(int index) {
        // The order here is: catch the messages, start the load, wait for the finished message,
        // remove the handler, then wait for the task itself. Only after that are the movie handles
        // read.
        HeldLoad held;
        tasks::QueueId queue = 0;
        const auto handler = tasks::MainEventQueue().installHandler(
            FourCC("QTTH"), FourCC("DJtm"), [&](const tasks::Event& event) {
                held.messages.push_back(event);
                int32_t type = 0, status = 0;
                event.getInt32(FourCC("DJty"), &type);
                event.getInt32(FourCC("DJst"), &status);
                // Type 1 with status 14 is the message Hold waits for. Its "DJqu" parameter
                // carries the id of the queue on which the task's end is announced.
                if (type == 1 && status == 14) {
                    int64_t id = 0;
                    event.getInt64(FourCC("DJqu"), &id);
                    queue = tasks::QueueId(id);
                }
                // Returning 0 marks the event as handled, which keeps it from the program's own
                // handler.
                return 0;
            });
        ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(1, list.playlist, index);
        // The queue id is 0 until the finished message has come, so a nonzero id ends the loop.
        EXPECT_TRUE(RunLoopUntil([&] { return queue != 0; }));
        // The handler captures locals of this function by reference, so it has to be gone before
        // Hold returns. From here on, messages reach the program again.
        tasks::MainEventQueue().removeHandler(handler);
        tasks::Notification ended;
        // The finished message is sent from the task while it still runs; this wait of at most 60
        // seconds makes sure that it has really ended.
        EXPECT_EQ(tasks::WaitOnQueue(queue, &ended, std::chrono::seconds(60)), 0);
        // Waiting took the end notice off the queue. It is put back because whoever disposes of
        // the loader later expects to find it there.
        tasks::NotifyQueue(queue, ended);
        held.movie1 = LoaderHandle("OutputMovieHandle1");
        held.movie2 = LoaderHandle("OutputMovieHandle2");
        EXPECT_TRUE(envtest::MovieExists(int32_t(held.movie1)));
        EXPECT_TRUE(envtest::MovieExists(int32_t(held.movie2)));
        return held;
    }
    static void Deliver(const HeldLoad& held) {
        // Posts copies and leaves the held load unchanged, so it can be delivered again. Nothing
        // is handled until the loop runs.
        for (const tasks::Event& message : held.messages)
            tasks::MainEventQueue().post(message);
    }

    SavedLoadPrefs prefs;
    App app;
    envtest::InternalMixer mixer{1};
    testsupport::TempDir folder;
    TrackList list;
};

// Follows one load through all its stages: analysis, storing, the library's refresh, the hand-over
// to the deck and the sound itself. The drums run at 128 BPM for 20 seconds and begin after 1
// second, which gives the expected start point.
TEST_F(LoadEndToEnd, AGeneratedTrackIsAnalysedStoredAdoptedAndPlays) {
    ModPrefs::PrefsStartPointCalcOnLoad = true;
    ModPrefs::PrefsAutoGainCalcOnLoad = true;
    ModPrefs::PrefsBPMCalcOnLoad = true;
    ModPrefs::PrefsStartPointImportSampleCount = 3;
    ModPrefs::PrefsAutoGainImportSampleCount = 5;
    ModPrefs::PrefsBPMFractionOfSongToUse = 100;
    ModPrefs::PrefsBPMStopBPMCalculationOnInitialEstimate = true;
    // The found 128 lies above the range: it is stored halved.
    ModPrefs::PrefsBPMKeepWithinRange = true;
    ModPrefs::PrefsBPMRealisticMinimum = 50;
    ModPrefs::PrefsBPMRealisticMaximum = 100;
    ModPrefs::PrefsPitchLockUsePitchLock = true;
    ModPrefs::PrefsPitchLockPitchLockQuality = 3;
    const int index = list.Add(DrumTrack(folder, "drums.wav", 128, 20, 1));
    const std::shared_ptr<CDPlayerTrack> track = list.Track(index);

    ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(1, list.playlist, index);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(Count(kSucceeded), 1);
    EXPECT_EQ(Count(kFailed), 0);

    EXPECT_FLOAT_EQ(track->StartPoint(), 1.0f);
    EXPECT_EQ(track->AutoGain(), 65);
    // 128 is above the maximum of 100, and half of it, 64, lies between 50 and 100. The 2 percent
    // tolerance allows 62.72 to 65.28.
    EXPECT_NEAR(track->BPM(), 64.0, 64.0 * 0.02);
    EXPECT_TRUE(track->StartPointIsDirty && track->AutoGainIsDirty && track->BPMIsDirty);
    const TrackRow row = *list.rows->ReadTrack(track->UniqueID);
    // The rows store whole numbers: the start point in milliseconds, so 1.0 becomes 1000, and the
    // BPM in thousandths, so 64.0 becomes 64000.
    EXPECT_EQ(row.startPointMilliseconds, 1000);
    EXPECT_EQ(row.autoGain, 65);
    EXPECT_EQ(row.bpm, std::lround(track->BPM() * 1000));
    for (const auto column : {TrackLongColumn::StartPoint, TrackLongColumn::AutoGain, TrackLongColumn::BPM})
        EXPECT_EQ(list.rows->writes[column], 1);
    // The entry ends in three flags, one for each calculated value; all are 1 because all three
    // analyses ran.
    const std::string refreshed =
        "RackLibraryDataGrid -1 UpdateCalculatedValues " + std::to_string(track->UniqueID) + " 1 1 1";
    EXPECT_EQ(Count(refreshed), 1);
    const auto& log = mixer.rack.log;
    // The library's grid has to be refreshed before the deck hears of the success.
    EXPECT_LT(std::find(log.begin(), log.end(), refreshed), std::find(log.begin(), log.end(), kSucceeded));

    AMB_Base& ambiro = *ModAmbiro::Ambiro;
    // An assertion that stops the test, since the lines below dereference both movies.
    ASSERT_TRUE(ambiro.MasterMovies[1] && ambiro.SlaveMovies[1]);
    // Equal handles show that the deck plays the very movies the loader made, not copies opened
    // again.
    EXPECT_EQ(ambiro.MasterMovies[1]->Handle(), LoaderHandle("OutputMovieHandle1"));
    EXPECT_EQ(ambiro.SlaveMovies[1]->Handle(), LoaderHandle("OutputMovieHandle2"));
    EXPECT_FALSE(ambiro.MovieIsAProtectedAAC[1]);
    for (const auto& movie : {ambiro.MasterMovies[1], ambiro.SlaveMovies[1]}) {
        uint32_t quality = 0;
        platform::media::GetMovieRenderQuality(movie->Handle(), &quality);
        EXPECT_EQ(quality, 64u);
    }
    EXPECT_NEAR(ambiro.GetPosition(1), 1.0, 0.01) << "cued at the start point";

    // Sends the deck to the cue output as well and turns the cue level up, so that both output
    // channels should carry sound.
    mixer.rack.Deck(1).outputIsCue = true;
    mixer.Knob(RackControls::CueLevelTwister).value512 = 256;
    ambiro.SetChannelVolume(1);
    ambiro.StartMovie(1);
    // The cue movie starts once the master's clock runs: its callback comes with the servicing.
    mixer.movies.Render(512);
    ambiro.TaskAllChannels();
    mixer.movies.Render(512);
    // Earlier blocks only get the two movies going. This longer one is measured, with the live mix
    // in channel 0 and the cue in channel 1.
    const auto out = mixer.movies.Render(4410);
    EXPECT_GT(Peak(out[0]), 0.05f) << "the live mix";
    EXPECT_GT(Peak(out[1]), 0.05f) << "the cue";
}

// The second load starts before the loop has run, so no message of the first has been handled yet.
// The tracks last 5 and 8 seconds, so the duration tells which of them the deck got.
TEST_F(LoadEndToEnd, TwoLoadsOfADeckBackToBackEndInOneSuccessWithTheSecondTrack) {
    NoAnalyses();
    const int first = list.Add(DrumTrack(folder, "one.wav", 128, 5, 0.5));
    const int second = list.Add(DrumTrack(folder, "two.wav", 100, 8, 0.5));

    ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(1, list.playlist, first);
    ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(1, list.playlist, second);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(Count(kSucceeded), 1);
    EXPECT_EQ(Count(kFailed), 0);
    EXPECT_NEAR(ModAmbiro::Ambiro->GetDuration(1), 8.0, 0.01);
}

TEST_F(LoadEndToEnd, ALateMessageOfAReplacedLoadIsDroppedAndItsMoviesDisposed) {
    NoAnalyses();
    const int first = list.Add(DrumTrack(folder, "one.wav", 128, 5, 0.5));
    const int second = list.Add(DrumTrack(folder, "two.wav", 100, 8, 0.5));
    // The first load has finished, but the program has not yet seen it when the second
    // starts: its finished message then arrives among the second load's.
    const HeldLoad replaced = Hold(first);
    ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(1, list.playlist, second);
    // Starting the second load already disposes of the first one's movies, before any message is
    // delivered.
    EXPECT_FALSE(envtest::MovieExists(int32_t(replaced.movie1)));
    EXPECT_FALSE(envtest::MovieExists(int32_t(replaced.movie2)));
    Deliver(replaced);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(Count(kSucceeded), 1);
    EXPECT_EQ(Count(kFailed), 0);
    // The late finished message must not pass for the second load's: the deck holds the current
    // loader's movie, and its duration is 8 seconds, not 5.
    EXPECT_EQ(ModAmbiro::Ambiro->MasterMovies[1]->Handle(), LoaderHandle("OutputMovieHandle1"));
    EXPECT_NEAR(ModAmbiro::Ambiro->GetDuration(1), 8.0, 0.01);
}

TEST_F(LoadEndToEnd, ALoadIsTakenOverOnceAndOneNeverTakenOverTakesItsMoviesAtQuit) {
    NoAnalyses();
    const int index = list.Add(DrumTrack(folder, "one.wav", 128, 5, 0.5));
    const HeldLoad twice = Hold(index);
    // The first delivery hands the movies to the deck. The second brings the same finished message
    // again and must not lead to another success.
    Deliver(twice);
    Deliver(twice);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(Count(kSucceeded), 1);
    EXPECT_EQ(ModAmbiro::Ambiro->MasterMovies[1]->Handle(), twice.movie1);

    // Loads the same track again but never delivers its messages, so these movies still belong to
    // the loader when it is released.
    const HeldLoad left = Hold(index);
    // The fixture's destructor calls this again, so a release with no loaders left has to be
    // harmless.
    ModSongLoader::ReleaseSongLoaders();
    EXPECT_FALSE(envtest::MovieExists(int32_t(left.movie1)));
    EXPECT_FALSE(envtest::MovieExists(int32_t(left.movie2)));
    EXPECT_TRUE(envtest::MovieExists(int32_t(twice.movie1))) << "the adopted movies stay the deck's";
}

} // namespace
