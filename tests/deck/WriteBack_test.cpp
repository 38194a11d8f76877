// Handing a leaving track's changed values to the iTunes helper: which values go, for which
// kind of library and which preferences, and what becomes of the dirty flags.
#include "deck/DeckTrackFixtures.h"
#include "library/CDPlayerTrack.h"
#include "prefs/ModPrefs.h"
#include "songloading/ModSongLoader.h"
#include "support/qt/iTunesHelperStub.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using namespace decktracks;

// The write-back preferences of one kind of library.
struct Preferences {
    // All four switches default to off, so `{}` means that nothing may be written back. Brace
    // lists below follow this order: start point, auto gain, whole BPM, precise BPM, field.
    bool startPoint = false;
    bool autoGain = false;
    bool bpm = false;
    // Independent of `bpm`: either can be on alone, and both are covered by the track's single BPM
    // flag.
    bool preciseBPM = false;
    QString field = QStringLiteral("comment");
};

// Sets both kinds' preferences while it lives.
class PreferencesSet {
public:
    PreferencesSet(const Preferences& iTunes, const Preferences& devices) { Apply(iTunes, devices); }
    // Goes back to the defaults of Preferences (switches off, field "comment"), not to the values
    // found at construction. Two of these alive together would therefore undo each other; the case
    // loop below makes and drops one per turn.
    ~PreferencesSet() { Apply({}, {}); }

private:
    static void Apply(const Preferences& iTunes, const Preferences& devices) {
        using namespace ModPrefs;
        PrefsSongLibraryiTunesSaveStartPoint = iTunes.startPoint;
        PrefsSongLibraryiTunesSaveAutoGain = iTunes.autoGain;
        PrefsSongLibraryiTunesSaveBPM = iTunes.bpm;
        PrefsSongLibraryiTunesSavePreciseBPM = iTunes.preciseBPM;
        PrefsSongLibraryiTunesSavePreciseBPMField = iTunes.field;
        // One set serves both iPods and iPhones; the cases below use it for either kind.
        PrefsSongLibraryiPodsSaveStartPoint = devices.startPoint;
        PrefsSongLibraryiPodsSaveAutoGain = devices.autoGain;
        PrefsSongLibraryiPodsSaveBPM = devices.bpm;
        PrefsSongLibraryiPodsSavePreciseBPM = devices.preciseBPM;
        PrefsSongLibraryiPodsSavePreciseBPMField = devices.field;
    }
};

// Stands in for the helper runner: records each call and answers whether it "started".
struct RecordingRunner {
    // What the runner returns to the track; false plays a helper that could not be started.
    bool starts = true;
    std::vector<iTunesHelperValues> calls;
    // The actions are kept, not run, so a test chooses when the helper "ends" and whether it
    // succeeded. An entry has the same index as its call.
    std::vector<ExternalCommand::FinishedAction> finished;

    // The returned function holds `this`, so the recorder must outlive it and stay where it is. A
    // call is recorded even when `starts` is false, which lets a test tell a refused start from no
    // attempt.
    iTunesHelperRunner Runner() {
        return [this](const iTunesHelperValues& values, ExternalCommand::FinishedAction action) {
            calls.push_back(values);
            finished.push_back(std::move(action));
            return starts;
        };
    }
};

// The defaulted comparison lets one EXPECT_EQ check all three flags; the brace lists in the tests
// depend on this member order.
struct Flags {
    bool startPoint, autoGain, bpm;
    bool operator==(const Flags&) const = default;
};

Flags FlagsOf(const CDPlayerTrack& track) {
    return {track.StartPointIsDirty, track.AutoGainIsDirty, track.BPMIsDirty};
}

void SetFlags(CDPlayerTrack& track, const Flags& flags) {
    track.StartPointIsDirty = flags.startPoint;
    track.AutoGainIsDirty = flags.autoGain;
    track.BPMIsDirty = flags.bpm;
}

// Also compares values whose save switch is off, so the placeholders count: a value that does not
// go is expected as -1, but the whole BPM is expected as 128.5 when only the precise one goes.
// Exact comparison works because 1.5 and 128.5 have exact binary forms.
bool SameValues(const iTunesHelperValues& a, const iTunesHelperValues& b) {
    return a.iTunesLibrary == b.iTunesLibrary && a.sourceName == b.sourceName &&
           a.persistentID == b.persistentID && a.saveStartPoint == b.saveStartPoint &&
           a.startPointSeconds == b.startPointSeconds && a.saveAutoGain == b.saveAutoGain &&
           a.autoGain == b.autoGain && a.saveBPM == b.saveBPM && a.bpm == b.bpm &&
           a.savePreciseBPM == b.savePreciseBPM && a.preciseBPMField == b.preciseBPMField;
}

// The field differs from the default "comment", so a call shows which kind's preferences supplied
// it.
const Preferences kAllOn{true, true, true, true, QStringLiteral("grouping")};
// The fixture row: start point 1.5 s, auto gain 100, 128.5 BPM.
const QString kDevice = QStringLiteral("Anna's iPhone");

// The cases pin a rule about flags: once a call goes out, all three are cleared, even one whose
// preference is off. The iPhone case has start point and BPM dirty but only the start point
// enabled, and ends with none set. If nothing goes out, the flags stay as they were.
TEST(UpdateiTunesWithDirtyValues, WhatGoesToTheHelperAndWhatBecomesOfTheFlags) {
    struct Case {
        const char* what;
        LibrarySourceKind kind;
        Flags dirty;
        Preferences iTunes;
        Preferences devices;
        // No value means that the runner must not be called at all.
        std::optional<iTunesHelperValues> call;
        Flags after;
    };
    const Flags none{false, false, false};
    // Several cases turn on the preferences of the kind that should not count. With the BPM alone
    // enabled for iTunes and everything enabled for devices, a mix-up would send a precise BPM and
    // the field "grouping".
    const Case cases[] = {
        {"no flag set", LibrarySourceKind::iTunesLibraryFile, none, kAllOn, kAllOn, std::nullopt, none},
        {"iTunes, the BPM only",
         LibrarySourceKind::iTunesLibraryFile,
         {false, false, true},
         {false, false, true, false},
         kAllOn,
         iTunesHelperValues{true, "Library", kPersistentID, false, -1, false, -1, true, 128.5, false, ""},
         none},
        {"iTunes, everything",
         LibrarySourceKind::iTunesLibraryFile,
         {true, true, true},
         kAllOn,
         {},
         iTunesHelperValues{true, "Library", kPersistentID, true, 1.5, true, 100, true, 128.5, true,
                            "grouping"},
         none},
        {"an iPhone: its start point goes, the BPM flag is cleared unwritten",
         LibrarySourceKind::iPhone,
         {true, false, true},
         kAllOn,
         {true, false, false, false},
         iTunesHelperValues{false, kDevice, kPersistentID, true, 1.5, false, -1, false, -1, false, ""},
         none},
        {"an iPod, the precise BPM without the whole one",
         LibrarySourceKind::iPod,
         {false, false, true},
         {},
         {false, false, false, true, "comment"},
         iTunesHelperValues{false, kDevice, kPersistentID, false, -1, false, -1, false, 128.5, true,
                            "comment"},
         none},
        {"an iPod, the auto gain",
         LibrarySourceKind::iPod,
         {false, true, false},
         {},
         {false, true, false, false},
         iTunesHelperValues{false, kDevice, kPersistentID, false, -1, true, 100, false, -1, false, ""},
         none},
        {"every matching preference off",
         LibrarySourceKind::iTunesLibraryFile,
         {true, true, true},
         {},
         kAllOn,
         std::nullopt,
         {true, true, true}},
        {"the device preferences do not count for iTunes",
         LibrarySourceKind::iTunesLibraryFile,
         {false, true, false},
         {},
         kAllOn,
         std::nullopt,
         {false, true, false}},
        {"tracks dragged from iTunes stay here",
         LibrarySourceKind::DroppediTunesXML,
         {true, true, true},
         kAllOn,
         kAllOn,
         std::nullopt,
         {true, true, true}},
        {"another library",
         LibrarySourceKind::Other,
         {true, false, false},
         kAllOn,
         kAllOn,
         std::nullopt,
         {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LibraryWithOneRow source(c.kind, kDevice);
        const PreferencesSet preferences(c.iTunes, c.devices);
        const auto track = CDPlayerTrack::Create(kUniqueID, source.library);
        SetFlags(*track, c.dirty);
        RecordingRunner runner;
        track->UpdateiTunesWithDirtyValues(runner.Runner());
        // Stops the test on a mismatch, since `front()` on an empty list below would be undefined.
        ASSERT_EQ(runner.calls.size(), c.call ? 1u : 0u);
        if (c.call) {
            EXPECT_TRUE(SameValues(runner.calls.front(), *c.call));
        }
        // The finished action has not been run, so these are the flags right after the handover.
        EXPECT_EQ(FlagsOf(*track), c.after);
    }
}

TEST(UpdateiTunesWithDirtyValues, NoOpenDatabaseNoCall) {
    const PreferencesSet preferences(kAllOn, kAllOn);
    const LibraryWithOneRow source;
    const auto track = CDPlayerTrack::Create(kUniqueID, source.library);
    // The changes add up, as none is undone. They go from the inside out: rows closed, database
    // gone, library gone from the track. Taking the library from the track first would hide the
    // two other checks.
    const std::function<void()> takeAway[] = {
        [&] { source.rows->SetOpen(false); },
        [&] { source.library->myiDatabase.reset(); },
        [&] { track->myiLibrary.reset(); },
    };
    for (const auto& change : takeAway) {
        change();
        // Set anew each turn, so each change is tested with all three values waiting.
        SetFlags(*track, {true, true, true});
        RecordingRunner runner;
        track->UpdateiTunesWithDirtyValues(runner.Runner());
        EXPECT_TRUE(runner.calls.empty());
        EXPECT_EQ(FlagsOf(*track), (Flags{true, true, true}));
    }
}

TEST(UpdateiTunesWithDirtyValues, FlagsStayUnlessTheHelperStartedAndComeBackWhenItFails) {
    // Start point and precise BPM are on, auto gain and whole BPM off. The BPM flag must still
    // come back after a failure, because the precise BPM was sent.
    const PreferencesSet preferences({true, false, false, true}, {});
    const LibraryWithOneRow source;
    const auto track = CDPlayerTrack::Create(kUniqueID, source.library);

    RecordingRunner notStarted;
    notStarted.starts = false;
    SetFlags(*track, {true, true, true});
    track->UpdateiTunesWithDirtyValues(notStarted.Runner());
    ASSERT_EQ(notStarted.calls.size(), 1u);
    EXPECT_EQ(FlagsOf(*track), (Flags{true, true, true})) << "nothing handed over: kept for a later call";

    struct Case {
        bool succeeded;
        Flags after;
    };
    // The auto gain's preference is off: it was cleared, and a failure does not bring it back.
    for (const Case& c : {Case{true, {false, false, false}}, Case{false, {true, false, true}}}) {
        SCOPED_TRACE(c.succeeded);
        RecordingRunner runner;
        SetFlags(*track, {true, true, true});
        track->UpdateiTunesWithDirtyValues(runner.Runner());
        ASSERT_EQ(runner.calls.size(), 1u);
        EXPECT_EQ(FlagsOf(*track), (Flags{false, false, false}));
        // Plays the end of the helper process: success leaves the flags cleared, failure sets
        // those of the values that were sent.
        runner.finished.front()(c.succeeded);
        EXPECT_EQ(FlagsOf(*track), c.after);
    }
}

TEST(UpdateiTunesWithDirtyValues, AFailingHelperMarksTheValuesOfARecordNobodyElseHolds) {
    const PreferencesSet preferences(kAllOn, {});
    const LibraryWithOneRow source;
    RecordingRunner runner;
    std::weak_ptr<CDPlayerTrack> weak;
    {
        // The test's only strong reference, gone at the end of this block; what remains is held by
        // the finished action in `runner`.
        const auto track = CDPlayerTrack::Create(kUniqueID, source.library);
        weak = track;
        SetFlags(*track, {false, true, false});
        track->UpdateiTunesWithDirtyValues(runner.Runner());
    }
    ASSERT_FALSE(weak.expired()) << "the record lives while its helper runs";
    runner.finished.front()(false);
    EXPECT_TRUE(weak.lock()->AutoGainIsDirty);
    // Dropping the action must free the track, which shows that nothing else kept it alive.
    runner.finished.clear();
    EXPECT_TRUE(weak.expired());
}

// The real runner and a helper of the test's own.
class WriteBackThroughTheHelper : public testing::Test {
protected:
    // The source name and the field carry quotes and shell syntax. Were the command line read by a
    // shell, `touch` would create the files x and y.
    WriteBackThroughTheHelper()
        : source(LibrarySourceKind::iPod, QStringLiteral("My \"iPod\" $(touch x)")),
          preferences({}, {true, true, true, true, QStringLiteral("comment; touch y")}) {}

    std::shared_ptr<CDPlayerTrack> DirtyTrack() {
        // Values a Single holds only nearly: 12.345 s and 127.3 BPM.
        TrackRow row = FullRow();
        // 12345 ms must reach the helper as "12.345" seconds.
        row.startPointMilliseconds = 12345;
        // In thousandths: 127300 goes out as "127" for the whole BPM and "127.3" for the precise
        // one.
        row.bpm = 127300;
        source.rows->Put(kUniqueID, row);
        const auto track = CDPlayerTrack::Create(kUniqueID, source.library);
        SetFlags(*track, {true, true, true});
        return track;
    }

    LibraryWithOneRow source;
    PreferencesSet preferences;
};

TEST_F(WriteBackThroughTheHelper, TheHelperGetsTheTwelveArgumentsAndNothingElseRuns) {
    const iTunesHelperStub stub;
    const QString previousFolder = QDir::currentPath();
    // A stray `touch x` would write to the current folder, so it is made the folder in which the
    // checks below look.
    QDir::setCurrent(stub.Folder());
    const auto track = DirtyTrack();
    track->UpdateiTunesWithDirtyValues(ModSongLoader::RuniTunesHelper);
    // Cleared as soon as the helper has started, before its result is known.
    EXPECT_EQ(FlagsOf(*track), (Flags{false, false, false}));
    ASSERT_TRUE(WaitForiTunesHelpers());
    QDir::setCurrent(previousFolder);
    ASSERT_TRUE(stub.Arguments().has_value());
    // The order is the contract with the helper: iTunes library or not, source name, persistent
    // ID, a switch and value each for start point, auto gain, BPM and precise BPM, then the field.
    // That makes 3 + 4 × 2 + 1 = 12.
    EXPECT_EQ(*stub.Arguments(),
              (QStringList{"false", "My \"iPod\" $(touch x)", kPersistentID, "true", "12.345", "true", "21",
                           "true", "127", "true", "127.3", "comment; touch y"}));
    EXPECT_FALSE(QFile::exists(stub.Folder() + QStringLiteral("/x")));
    EXPECT_FALSE(QFile::exists(stub.Folder() + QStringLiteral("/y")));
    EXPECT_EQ(FlagsOf(*track), (Flags{false, false, false})) << "it succeeded";
}

TEST_F(WriteBackThroughTheHelper, WithNoHelperOrAFailingOneTheFlagsAreSetAfterwards) {
    {
        const iTunesHelperStub stub;
        // With the program gone the start itself fails, so the flags are checked at once, without
        // waiting.
        QFile::remove(stub.HelperPath());
        const auto track = DirtyTrack();
        track->UpdateiTunesWithDirtyValues(ModSongLoader::RuniTunesHelper);
        EXPECT_EQ(FlagsOf(*track), (Flags{true, true, true})) << "none installed";
    }
    // The argument is the stub's exit code.
    const iTunesHelperStub failing(1);
    const auto track = DirtyTrack();
    track->UpdateiTunesWithDirtyValues(ModSongLoader::RuniTunesHelper);
    ASSERT_TRUE(WaitForiTunesHelpers());
    // Proves that the flags came back through the exit code and not through a failed start as
    // above.
    EXPECT_TRUE(failing.Arguments().has_value()) << "it ran";
    EXPECT_EQ(FlagsOf(*track), (Flags{true, true, true})) << "and exited 1";
}

} // namespace
