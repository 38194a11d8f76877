// Starting a load: what the new loader is given, taken from the preferences, the track and
// the environment, and the loads that fail before any task runs.
#include "LoadFixtures.h"
#include "audio/environment/ModAmbiro.h"
#include "library/iPhoneFileReadLibrary.h"
#include "phone/PhoneFileService.h"
#include "prefs/ModPrefs.h"
#include "songloading/ModSongLoader.h"
#include "support/qt/FakeRack.h"

#include <gtest/gtest.h>

namespace {

using namespace loadtest;
using platform::plugin::Value;

// Starts loads through a factory whose tasks never run, then reads back what each loader was
// given. No message handler is needed, because the failures checked here reach the deck during the
// call itself.
class LoadStart : public ::testing::Test {
protected:
    // The number of movies for each deck is fixed when the environment is installed, so a fixture
    // that wants another number passes it here.
    explicit LoadStart(int moviesNeeded = 2) { DevicesEnvironment::Install(moviesNeeded); }
    ~LoadStart() override {
        // Loaders go first, while the environment they were made for is still in place.
        ModSongLoader::ReleaseSongLoaders();
        ModAmbiro::Ambiro.reset();
    }

    // A property that cannot be read fails the test by name and gives a default Value, so the
    // remaining checks still run.
    Value Setting(int deck, const char* property) const {
        auto value = ModSongLoader::mySongLoader[size_t(deck)].get(property);
        EXPECT_TRUE(value.ok()) << property;
        return value.ok() ? value.value() : Value{};
    }
    int Failures(int deck) const {
        return CountOf(rack.log, "CDPlayer " + std::to_string(deck) + " LoadNewTrack_Failed");
    }

    SavedLoadPrefs prefs;
    testsupport::FakeRack rack;
    StartlessFactory factory;
    testsupport::TempDir folder;
};

// Makes a Value that surely holds a string; a bare literal is a pointer, which could also convert
// to bool.
Value Text(const char* text) {
    return std::string(text);
}

TEST_F(LoadStart, TheLoaderGetsItsSettingsFromThePreferencesTheTrackAndTheEnvironment) {
    // The two sample counts differ from each other, so the expected 4 and 7 would show if they
    // were swapped.
    ModPrefs::PrefsStartPointImportSampleCount = 4;
    ModPrefs::PrefsAutoGainImportSampleCount = 7;
    // The preference is a percentage while the loader takes a fraction, so 50.0 arrives as 0.5.
    ModPrefs::PrefsBPMFractionOfSongToUse = 50.0;
    ModPrefs::PrefsBPMStopBPMCalculationOnInitialEstimate = false;
    ModPrefs::PrefsPitchLockUsePitchLock = true;
    TrackList list;
    const QString url = DrumTrack(folder, "a.wav", 120, 3);
    const int index = list.Add(url, 1500, 100, 128500);

    ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(3, list.playlist, index);
    EXPECT_EQ(factory.runs, 1);
    EXPECT_EQ(Failures(3), 0);
    // The types count as well as the numbers, hence the explicit int32_t. For a track from disk
    // the phone's ids are 0 and the file name is empty; the device names contain the deck number,
    // then the number of the movie.
    const struct {
        const char* property;
        Value value;
    } settings[] = {
        {"ChannelIndex", int32_t{3}},
        {"TaskWeight", int32_t{1}},
        {"NumberOfMoviesNeeded", int32_t{2}},
        {"NumberOfSecondsForStartPoint", int32_t{4}},
        {"NumberOfSecondsForAutoGain", int32_t{7}},
        {"FractionOfSongForBPM", 0.5},
        {"StopBPMCalculationOnInitialEstimate", false},
        {"UsePitchLock", true},
        {"iTunesUniqueID", int32_t(list.Track(index)->UniqueID)},
        {"ForceDisposalOfMoviesOnDestroy", false},
        {"FileLocation", url.toStdString()},
        {"iPhoneDevicePtr", int32_t{0}},
        {"FileName", Text("")},
        {"iPhoneAFCConnectionPtr", int32_t{0}},
        {"AudioDeviceUID1", Text("device 3.1")},
        {"AudioDeviceUID2", Text("device 3.2")},
    };
    for (const auto& setting : settings)
        EXPECT_EQ(Setting(3, setting.property), setting.value) << setting.property;
    // The track is kept by deck, so that a later success can be matched with the track it belongs
    // to.
    EXPECT_EQ(ModSongLoader::myTracksBeingLoaded[3], list.Track(index));
}

TEST_F(LoadStart, AnAnalysisIsAskedForOnlyWhenWantedAndTheTrackLacksItsValue) {
    TrackList list;
    const QString url = DrumTrack(folder, "a.wav", 120, 3);
    // An analysis runs only if its preference is on and the stored value is unknown. Start point
    // and auto gain are unknown at -1, and 0 is a real value. A BPM is unknown at 0 or below, so
    // stored values of 0, 0, 0 ask for the BPM alone.
    const struct {
        const char* name;
        int32_t startPoint, autoGain, bpm; // as stored
        bool startPointOnLoad, autoGainOnLoad, bpmOnLoad;
        bool expectStartPoint, expectAutoGain, expectBPM;
    } cases[] = {
        {"all known", 1500, 100, 128500, true, true, true, false, false, false},
        {"none known", -1, -1, 0, true, true, true, true, true, true},
        {"0 is a known start point and auto gain, not a known BPM", 0, 0, 0, true, true, true, false, false,
         true},
        {"a negative BPM is not known", 0, 0, -5, true, true, true, false, false, true},
        {"none wanted on load", -1, -1, 0, false, false, false, false, false, false},
        {"only the start point unwanted", -1, -1, 0, false, true, true, false, true, true},
        {"only the BPM wanted", -1, -1, 0, false, false, true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModPrefs::PrefsStartPointCalcOnLoad = c.startPointOnLoad;
        ModPrefs::PrefsAutoGainCalcOnLoad = c.autoGainOnLoad;
        ModPrefs::PrefsBPMCalcOnLoad = c.bpmOnLoad;
        // Each case adds a track of its own for the same file, so no stored value carries over.
        // All cases load into deck 1, so each loader replaces the one before it.
        const int index = list.Add(url, c.startPoint, c.autoGain, c.bpm);
        ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(1, list.playlist, index);
        EXPECT_EQ(Setting(1, "CalculateStartPoint"), Value(c.expectStartPoint));
        EXPECT_EQ(Setting(1, "CalculateAutoGain"), Value(c.expectAutoGain));
        EXPECT_EQ(Setting(1, "CalculateBPM"), Value(c.expectBPM));
    }
}

// The same setup with one movie for each deck instead of two.
class OneMovieLoadStart : public LoadStart {
protected:
    OneMovieLoadStart() : LoadStart(1) {}
};

TEST_F(OneMovieLoadStart, WithOneMovieADeckNamesOnlyTheFirstDevice) {
    TrackList list;
    const int index = list.Add(DrumTrack(folder, "a.wav", 120, 3));
    ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(2, list.playlist, index);
    EXPECT_EQ(Setting(2, "NumberOfMoviesNeeded"), Value(int32_t{1}));
    EXPECT_EQ(Setting(2, "AudioDeviceUID1"), Text("device 2.1"));
    // The second name is still set, to an empty string, rather than left out; Setting would fail
    // on a property that cannot be read.
    EXPECT_EQ(Setting(2, "AudioDeviceUID2"), Text(""));
}

TEST_F(LoadStart, APhoneTrackIsReadFromThePhoneByItsPathAndIds) {
    // Not identified (no such device): the ids are the test's.
    auto phone = std::make_shared<iPhoneFileReadLibrary>(0, platform::PhoneFileService::Shared());
    // Two different ids, so that a mix-up of the device and the connection would show.
    phone->DevicePtr = 77;
    phone->AFCConnectionPtr = 78;
    TrackList list(phone);
    // The file name is whatever follows the last slash. A location with no slash is the file name
    // as a whole.
    const struct {
        const char* location;
        const char* fileName;
    } cases[] = {
        {"/iTunes_Control/Music/F07/ABCD.m4a", "ABCD.m4a"},
        {"ABCD.mp3", "ABCD.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        // No such file exists here: a phone track is not looked for.
        ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(4, list.playlist,
                                                                list.Add(QString::fromUtf8(c.location)));
        EXPECT_EQ(Failures(4), 0);
        EXPECT_EQ(Setting(4, "FileLocation"), Text(c.location));
        EXPECT_EQ(Setting(4, "FileName"), Text(c.fileName));
        EXPECT_EQ(Setting(4, "iPhoneDevicePtr"), Value(int32_t{77}));
        EXPECT_EQ(Setting(4, "iPhoneAFCConnectionPtr"), Value(int32_t{78}));
    }
}

TEST_F(LoadStart, ALoadThatCannotStartFailsOnceAndAMissingFileKeepsTheDecksEntries) {
    TrackList list;
    // The three entries are a file that exists, a file that does not, and a URL that names no file
    // at all.
    const int present = list.Add(DrumTrack(folder, "a.wav", 120, 3));
    const int removed = list.Add(QStringLiteral("file:///no/such/folder/track.wav"));
    const int notAFile = list.Add(QStringLiteral("http://example.com/track.mp3"));

    ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(1, list.playlist, present);
    // Remembered so that each failed load below can be shown to leave the deck's loader in place.
    const int64_t loaded = ModSongLoader::myLoaderParametersRef[1];
    ASSERT_NE(loaded, 0);
    // 99 and -1 lie outside the playlist and have to fail like the unusable entries before them.
    for (const int index : {removed, notAFile, 99, -1}) {
        SCOPED_TRACE(index);
        // Taken anew each time round, so the check below means exactly one more failure for each
        // attempt.
        const int failures = Failures(1);
        ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(1, list.playlist, index);
        EXPECT_EQ(Failures(1), failures + 1);
        // The one loader made is that of the successful load above; these failures come before the
        // factory is asked.
        EXPECT_EQ(factory.made, 1) << "no loader is made";
        EXPECT_EQ(ModSongLoader::myLoaderParametersRef[1], loaded);
        EXPECT_EQ(ModSongLoader::myTracksBeingLoaded[1], list.Track(present));
    }

    // A task that does not start, and a program without Ambiro: each fails the deck once.
    factory.runStatus = -29298;
    // Deck 2 had no load before, so its count starts at 0. This failure comes later than those
    // above: a loader is made, but its task does not start.
    ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(2, list.playlist, present);
    EXPECT_EQ(Failures(2), 1);
    factory.ambiroMissing = true;
    ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(1, list.playlist, present);
    // Four failures came from the loop above, and this one makes five.
    EXPECT_EQ(Failures(1), 5);
    EXPECT_EQ(ModSongLoader::myLoaderParametersRef[1], loaded) << "the deck's loader stays";
}

TEST_F(LoadStart, WithoutARackWindowNothingHappens) {
    TrackList list;
    // The file does not exist, so with a rack this load would log a failure. An empty log
    // therefore shows that the load stopped at the absent window.
    const int index = list.Add(QStringLiteral("file:///no/such/track.wav"));
    ModPrefs::SetMyRack(nullptr);
    ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(1, list.playlist, index);
    EXPECT_TRUE(rack.log.empty());
    EXPECT_EQ(factory.made, 0);
}

} // namespace
