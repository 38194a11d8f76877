// Taking a finished load over: which found values are stored and flagged, when the grid row
// is refreshed, and the render quality pitch lock asks for.
#include "LoadFixtures.h"
#include "audio/environment/ModAmbiro.h"
#include "prefs/ModPrefs.h"
#include "songloading/ModSongLoader.h"
#include "support/qt/FakeRack.h"

#include <gtest/gtest.h>

namespace {

using namespace loadtest;

// The log entries below spell this number out as "CDPlayer 3", so the two must change together.
constexpr int kDeck = 3;

// Each test gets a deck whose load ends with results of the test's choosing. The order of the
// members matters: `prefs` is made first, before the constructor's body changes anything, and
// destroyed last, so the preferences found at the start come back after everything else has gone.
class LoadCompletion : public ::testing::Test {
protected:
    // Everything a completion depends on is set here, so the outcome does not rest on the
    // preferences' earlier values: all three calculations on, BPMs kept within 80 to 180, pitch
    // lock on at quality 2, and two movies a deck.
    LoadCompletion() : environment(DevicesEnvironment::Install(2)) {
        ModPrefs::PrefsStartPointCalcOnLoad = true;
        ModPrefs::PrefsAutoGainCalcOnLoad = true;
        ModPrefs::PrefsBPMCalcOnLoad = true;
        ModPrefs::PrefsBPMKeepWithinRange = true;
        ModPrefs::PrefsBPMRealisticMinimum = 80;
        ModPrefs::PrefsBPMRealisticMaximum = 180;
        ModPrefs::PrefsPitchLockUsePitchLock = true;
        ModPrefs::PrefsPitchLockPitchLockQuality = 2;
        url = DrumTrack(folder, "a.wav", 120, 3);
    }
    ~LoadCompletion() override {
        // The body runs before any member is destroyed, so the loaders go while the factory is
        // still installed, and before the environment is taken away.
        ModSongLoader::ReleaseSongLoaders();
        ModAmbiro::Ambiro.reset();
    }

    // Starts a load of a new track with these stored values; the loader then "finds" these
    // values (start point and BPM in their units, auto gain as a peak level).
    std::shared_ptr<CDPlayerTrack> Complete(int32_t storedStartPoint, int32_t storedAutoGain,
                                            int32_t storedBPM, double foundStartPoint, double foundAutoGain,
                                            double foundBPM) {
        const int index = list.Add(url, storedStartPoint, storedAutoGain, storedBPM);
        ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(kDeck, list.playlist, index);
        platform::plugin::PluginObject& loader = ModSongLoader::mySongLoader[kDeck];
        // No task runs, so writing the loader's properties stands in for the results it would have
        // left there.
        EXPECT_TRUE(loader.set("FoundStartPoint", foundStartPoint).ok());
        EXPECT_TRUE(loader.set("FoundAutoGain", foundAutoGain).ok());
        EXPECT_TRUE(loader.set("FoundBPM", foundBPM).ok());
        // Drops what creating the load logged, so that the tests see only the calls made by the
        // completion.
        rack.log.clear();
        ModSongLoader::CleanUpAfterSuccessfulThreadCompletion(kDeck);
        return list.Track(index);
    }

    SavedLoadPrefs prefs;
    DevicesEnvironment& environment;
    testsupport::FakeRack rack;
    StartlessFactory factory;
    testsupport::TempDir folder;
    TrackList list;
    QString url;
};

// A stored start point or auto gain of -1, or a stored BPM of 0, means the value is missing and is
// asked for. The same numbers as results mean nothing was found, whereas 0 is a real start point
// and a real auto gain. A found BPM of 65 lies below 80 and is doubled to 130.
TEST_F(LoadCompletion, OnlyValuesAskedForAndFoundAreStoredAndFlagged) {
    const struct {
        const char* name;
        int32_t storedStartPoint, storedAutoGain,
            storedBPM; // the row's: milliseconds, peak level, 1000 x BPM
        double foundStartPoint, foundAutoGain, foundBPM;
        float startPoint;
        int32_t autoGain;
        float bpm; // the track's afterwards
        bool startPointDirty, autoGainDirty, bpmDirty;
    } cases[] = {
        {"all found, the BPM brought into range", -1, -1, 0, 2.5, 100, 65, 2.5f, 100, 130.0f, true, true,
         true},
        {"a start point and auto gain of 0 are found values", -1, -1, 0, 0.0, 0, 0, 0.0f, 0, 0.0f, true, true,
         false},
        {"nothing found", -1, -1, 0, -1, -1, 0, -0.001f, -1, 0.0f, false, false, false},
        {"values not asked for are not stored", 1500, 100, 128500, 2.5, 90, 120, 1.5f, 100, 128.5f, false,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto track = Complete(c.storedStartPoint, c.storedAutoGain, c.storedBPM, c.foundStartPoint,
                                    c.foundAutoGain, c.foundBPM);
        // The row holds milliseconds and the track gives seconds: 1500 reads as 1.5, and the
        // untouched -1 as -0.001.
        EXPECT_FLOAT_EQ(track->StartPoint(), c.startPoint);
        EXPECT_EQ(track->AutoGain(), c.autoGain);
        EXPECT_FLOAT_EQ(track->BPM(), c.bpm);
        EXPECT_EQ(track->StartPointIsDirty, c.startPointDirty);
        EXPECT_EQ(track->AutoGainIsDirty, c.autoGainDirty);
        EXPECT_EQ(track->BPMIsDirty, c.bpmDirty);
        const bool refreshed = c.startPointDirty || c.autoGainDirty || c.bpmDirty;
        // The entry lists the flags as auto gain, BPM, start point, which is not the order of the
        // table above. One changed value is enough for a refresh, and there must be exactly one.
        EXPECT_EQ(CountOf(rack.log, "RackLibraryDataGrid -1 UpdateCalculatedValues " +
                                        std::to_string(track->UniqueID) + " " +
                                        std::to_string(c.autoGainDirty) + " " + std::to_string(c.bpmDirty) +
                                        " " + std::to_string(c.startPointDirty)),
                  refreshed ? 1 : 0);
        // The deck is told last, after any refresh of the row.
        EXPECT_EQ(rack.log.back(), "CDPlayer 3 LoadNewTrack_Succeeded");
    }
}

TEST_F(LoadCompletion, AnEarlierChangeStillRefreshesTheRowAndAFailedWriteLeavesNoFlag) {
    // All three values are stored already, so this load asks for nothing. The flag set by hand on
    // the next line is the only reason left for a refresh, hence "1 0 0" in the log.
    const int index = list.Add(url, 1500, 100, 128500);
    list.Track(index)->AutoGainIsDirty = true;
    ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(kDeck, list.playlist, index);
    rack.log.clear();
    ModSongLoader::CleanUpAfterSuccessfulThreadCompletion(kDeck);
    EXPECT_EQ(rack.log, (std::vector<std::string>{"RackLibraryDataGrid -1 UpdateCalculatedValues " +
                                                      std::to_string(list.Track(index)->UniqueID) + " 1 0 0",
                                                  "CDPlayer 3 LoadNewTrack_Succeeded"}));

    const auto track = list.Track(list.Add(url));
    ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(kDeck, list.playlist,
                                                            int(list.playlist.Tracks.size()) - 1);
    ModSongLoader::mySongLoader[kDeck].set("FoundStartPoint", 2.5);
    ModSongLoader::mySongLoader[kDeck].set("FoundBPM", 120.0);
    // From here on the rows refuse writes. The two found values then cannot be stored, so no flag
    // may claim a change and the grid is not refreshed, yet the deck still hears of its success.
    list.rows->SetOpen(false);
    rack.log.clear();
    ModSongLoader::CleanUpAfterSuccessfulThreadCompletion(kDeck);
    EXPECT_FALSE(track->StartPointIsDirty || track->AutoGainIsDirty || track->BPMIsDirty);
    EXPECT_EQ(rack.log, std::vector<std::string>{"CDPlayer 3 LoadNewTrack_Succeeded"});
}

// Preferences 1 to 5 give 0, 32, 64, 96 and 127: steps of 32, with the last one short of 128. With
// a preference outside that range, or with pitch lock off, the quality is not set at all.
TEST_F(LoadCompletion, PitchLockSetsTheRenderQualityOfItsPreference) {
    const struct {
        bool pitchLock;
        int preference;
        std::vector<std::pair<int, uint32_t>> calls;
    } cases[] = {
        {true, 1, {{kDeck, 0}}},
        {true, 2, {{kDeck, 32}}},
        {true, 3, {{kDeck, 64}}},
        {true, 4, {{kDeck, 96}}},
        {true, 5, {{kDeck, 127}}},
        {true, 0, {}},
        {true, 6, {}},
        {false, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preference);
        ModPrefs::PrefsPitchLockUsePitchLock = c.pitchLock;
        ModPrefs::PrefsPitchLockPitchLockQuality = c.preference;
        // The environment collects calls for the whole test, so each case has to start from an
        // empty list.
        environment.renderQualities.clear();
        // Nothing is found in these loads; only the preferences set above can make a difference.
        Complete(-1, -1, 0, -1, -1, 0);
        EXPECT_EQ(environment.renderQualities, c.calls);
    }
}

TEST_F(LoadCompletion, ALoadIsTakenOverOnceAndNotWithoutARack) {
    Complete(-1, -1, 0, 1.0, 50, 120);
    // A second call for the same load must do nothing. The log was last cleared before the first
    // completion, so the count of 1 covers both calls.
    ModSongLoader::CleanUpAfterSuccessfulThreadCompletion(kDeck);
    EXPECT_EQ(CountOf(rack.log, "CDPlayer 3 LoadNewTrack_Succeeded"), 1);

    ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(kDeck, list.playlist, list.Add(url));
    rack.log.clear();
    // Taken away only after the load is made, so that the completion alone meets the missing rack.
    ModPrefs::SetMyRack(nullptr);
    ModSongLoader::CleanUpAfterSuccessfulThreadCompletion(kDeck);
    EXPECT_TRUE(rack.log.empty());
    // The load is still marked as not taken over: without a rack the completion stops before
    // claiming the results.
    EXPECT_FALSE(ModSongLoader::myLoaderResultsTakenOver[kDeck]);
}

} // namespace
