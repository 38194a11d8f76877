/*
 * Checks how the display, pitch lock and EQ preference panes turn stored settings into control
 * states, and how they turn edited controls back into settings and change flags. A typical test
 * puts values into the ModPrefs globals, loads a pane, edits its controls by name, then runs
 * Commit and compares the returned flags and the globals. Those globals and the fixture's
 * neighbours object outlive a single pane, so table-driven tests must reset or overwrite what
 * their next case reads. Loading has to come after the globals are set and before the edits,
 * because it fills the controls that the edits and the save work on.
 */
#include "prefswindows/general/GeneralPrefsDisplayPane.h"
#include "prefswindows/general/GeneralPrefsEQPane.h"
#include "prefswindows/general/GeneralPrefsFixture.h"
#include "prefswindows/general/GeneralPrefsPitchLockPane.h"

#include <QLabel>

#include <functional>

namespace {

using Flags = GeneralPrefsChangeFlags;

// Adds static helpers to the shared fixture, which supplies the neighbours object handed to each
// pane here.
class GeneralPrefsPanesTest : public GeneralPrefsFixture {
protected:
    // Returns a reference to the pane's own live control, so setting a row through it acts on the
    // pane itself. Pane is a template parameter, hence the "template" keyword before Get.
    template <class Pane>
    static QComboBox& PopupOf(Pane& pane, const char* name) {
        return pane.Controls().template Get<QComboBox>(QString::fromLatin1(name));
    }
    template <class Pane>
    static QCheckBox& CheckBoxOf(Pane& pane, const char* name) {
        return pane.Controls().template Get<QCheckBox>(QString::fromLatin1(name));
    }
    // Tests the pane, then saves it when it passed; the flags it set.
    static Flags Commit(GeneralPrefsPaneInterface& pane) {
        // Starts from a fresh flag set, so the result holds just what this pane raised and nothing
        // carried over from an earlier commit.
        Flags flags;
        EXPECT_TRUE(pane.TestSavePreferencesFromPane(flags));
        pane.SavePreferencesFromPane();
        return flags;
    }
    // Flags with only that one set.
    static Flags Only(bool Flags::*flag) {
        // Takes a pointer to member so one helper serves every flag. The result is compared as a
        // whole set, so a test fails on an extra flag as well as on a missing one.
        Flags flags;
        flags.*flag = true;
        return flags;
    }
};

// --- Display pane -------------------------------------------------------------------------

TEST_F(GeneralPrefsPanesTest, TheDisplayPaneShowsAFreshFilesDefaults) {
    GeneralPrefsDisplayPane pane(neighbours);
    pane.LoadPreferencesIntoPane();
    EXPECT_EQ(PopupOf(pane, "DisplayFontSizeSongLoadMenusPopupMenu").currentText(), QStringLiteral("11 px"));
    EXPECT_EQ(PopupOf(pane, "DisplayFontSizeSongLibraryPopupMenu").currentText(), QStringLiteral("11 px"));
    EXPECT_EQ(PopupOf(pane, "DisplayInterfaceDefaultsPlayModePopupMenu").currentText(),
              QStringLiteral("Single"));
    EXPECT_EQ(PopupOf(pane, "DisplayInterfaceDefaultsTimeModePopupMenu").currentText(),
              QStringLiteral("Remain"));
    EXPECT_TRUE(CheckBoxOf(pane, "DisplayInterfaceDefaultsPitchLockOnCheckBox").isChecked());
    // Building and loading the pane must add up to exactly one task on the neighbours' counter.
    EXPECT_EQ(neighbours.tasks, 1);
}

// Each case makes one kind of edit and checks all five stored settings, so an edit that spills
// into another setting is caught. Only the library size may raise a flag; the other four are
// stored silently.
TEST_F(GeneralPrefsPanesTest, TheDisplayPaneStoresItsChoicesAndFlagsOnlyALibrarySizeChange) {
    struct Case {
        const char* what;
        std::function<void(GeneralPrefsDisplayPane&)> edit;
        Flags flags;
        int menuSize, librarySize, playMode, timeMode;
        bool pitchLockOn;
    };
    // Size rows store 9 plus the row index: row 0 gives 9, row 2 gives 11, row 4 gives 13. The
    // play and time mode popups store the row index itself, so rows 2 and 3 are expected back as 2
    // and 3.
    const Case cases[] = {
        {"library 11 to 13",
         [](auto& pane) { PopupOf(pane, "DisplayFontSizeSongLibraryPopupMenu").setCurrentIndex(4); },
         Only(&Flags::PrefsChangeLibraryFontSizeChanged), 11, 13, 0, 1, true},
        {"library changed and back",
         [](auto& pane) {
             // Leaves the default row and returns to it, so the flag has to depend on the final
             // size against the loaded one, not on whether the popup was touched.
             PopupOf(pane, "DisplayFontSizeSongLibraryPopupMenu").setCurrentIndex(0);
             PopupOf(pane, "DisplayFontSizeSongLibraryPopupMenu").setCurrentIndex(2);
         },
         Flags{}, 11, 11, 0, 1, true},
        {"menus only",
         [](auto& pane) { PopupOf(pane, "DisplayFontSizeSongLoadMenusPopupMenu").setCurrentIndex(0); },
         Flags{}, 9, 11, 0, 1, true},
        {"loop and total remaining",
         [](auto& pane) {
             PopupOf(pane, "DisplayInterfaceDefaultsPlayModePopupMenu").setCurrentIndex(2);
             PopupOf(pane, "DisplayInterfaceDefaultsTimeModePopupMenu").setCurrentIndex(3);
         },
         Flags{}, 11, 11, 2, 3, true},
        {"pitch lock default off",
         [](auto& pane) {
             CheckBoxOf(pane, "DisplayInterfaceDefaultsPitchLockOnCheckBox").setChecked(false);
         },
         Flags{}, 11, 11, 0, 1, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // The previous case's save left its values in the globals, for example a library size of
        // 13, while the next case expects 11 for whatever it doesn't edit. The fixture's setup is
        // therefore run again for each case.
        SetUp();
        GeneralPrefsDisplayPane pane(neighbours);
        pane.LoadPreferencesIntoPane();
        each.edit(pane);
        EXPECT_EQ(Commit(pane), each.flags);
        EXPECT_EQ(ModPrefs::PrefsDisplayFontSizeSongLoadMenus, each.menuSize);
        EXPECT_EQ(ModPrefs::PrefsDisplayFontSizeSongLibrary, each.librarySize);
        EXPECT_EQ(ModPrefs::PrefsDisplayInterfaceDefaultsPlayMode, each.playMode);
        EXPECT_EQ(ModPrefs::PrefsDisplayInterfaceDefaultsTimeMode, each.timeMode);
        EXPECT_EQ(ModPrefs::PrefsDisplayInterfaceDefaultsPitchLockOn, each.pitchLockOn);
    }
    // Saving the display pane must make no recorded calls, even in the last case, where the pitch
    // lock default itself changed.
    EXPECT_TRUE(neighbours.calls.isEmpty());
}

// Values no row carries (set in memory; the preferences file falls back at load) show the
// default rows; OK stores those and reports the library size once, not at every OK.
TEST_F(GeneralPrefsPanesTest, TheDisplayPaneShowsTheDefaultRowForAValueNoRowCarries) {
    ModPrefs::PrefsDisplayFontSizeSongLoadMenus = 8;
    ModPrefs::PrefsDisplayFontSizeSongLibrary = 20;
    ModPrefs::PrefsDisplayInterfaceDefaultsPlayMode = 4;
    ModPrefs::PrefsDisplayInterfaceDefaultsTimeMode = -1;
    GeneralPrefsDisplayPane pane(neighbours);
    pane.LoadPreferencesIntoPane();
    EXPECT_EQ(PopupOf(pane, "DisplayFontSizeSongLoadMenusPopupMenu").currentText(), QStringLiteral("11 px"));
    EXPECT_EQ(PopupOf(pane, "DisplayFontSizeSongLibraryPopupMenu").currentText(), QStringLiteral("11 px"));
    EXPECT_EQ(PopupOf(pane, "DisplayInterfaceDefaultsPlayModePopupMenu").currentText(),
              QStringLiteral("Single"));
    EXPECT_EQ(PopupOf(pane, "DisplayInterfaceDefaultsTimeModePopupMenu").currentText(),
              QStringLiteral("Remain"));
    // Nothing was edited, yet the library size goes from 20 to the shown 11, which counts as a
    // change. The menu size also moves, from 8 to 11, but has no flag.
    EXPECT_EQ(Commit(pane), Only(&Flags::PrefsChangeLibraryFontSizeChanged));
    EXPECT_EQ(ModPrefs::PrefsDisplayFontSizeSongLoadMenus, 11);
    EXPECT_EQ(ModPrefs::PrefsDisplayFontSizeSongLibrary, 11);
    EXPECT_EQ(ModPrefs::PrefsDisplayInterfaceDefaultsPlayMode, 0);
    EXPECT_EQ(ModPrefs::PrefsDisplayInterfaceDefaultsTimeMode, 1);
    // The second load reads the 11 just stored, so shown and stored sizes now agree and the flag
    // stays clear.
    pane.LoadPreferencesIntoPane();
    EXPECT_EQ(Commit(pane), Flags{});
}

// --- Pitch lock pane ------------------------------------------------------------------------

TEST_F(GeneralPrefsPanesTest, ThePitchLockPaneShowsAFreshFilesDefaultsAndEnablesTheQualityWithTheUse) {
    GeneralPrefsPitchLockPane pane(neighbours);
    pane.LoadPreferencesIntoPane();
    // This reference and the label's are used again after the second load, so the test relies on
    // loading to refill the same widgets, not replace them.
    QComboBox& quality = PopupOf(pane, "PitchLockPitchLockQualityPopupMenu");
    auto& label = pane.Controls().Get<QLabel>(QStringLiteral("PitchLockPitchLockQualityStaticText"));
    EXPECT_EQ(quality.count(), 5);
    EXPECT_EQ(quality.currentText(), QStringLiteral("Low"));
    EXPECT_TRUE(CheckBoxOf(pane, "PitchLockUsePitchLockCheckBox").isChecked());
    EXPECT_TRUE(quality.isEnabled());
    // The quality controls must follow the check box at once, before anything is saved.
    CheckBoxOf(pane, "PitchLockUsePitchLockCheckBox").setChecked(false);
    EXPECT_FALSE(quality.isEnabled());
    EXPECT_FALSE(label.isEnabled());
    // The box is already off from the click above, so this load doesn't change its state. The
    // quality controls must still come out disabled.
    ModPrefs::PrefsPitchLockUsePitchLock = false;
    pane.LoadPreferencesIntoPane();
    EXPECT_FALSE(quality.isEnabled());
    EXPECT_FALSE(label.isEnabled());
}

// Two flags share the work here. A use that differs from the loaded one raises only the CD player
// flag, even if the quality changed too; the quality flag needs pitch lock on both before and
// after.
TEST_F(GeneralPrefsPanesTest, ThePitchLockPaneFlagsAChangedUseOrAQualityChangedWhilePitchLockStaysOn) {
    struct Case {
        const char* what;
        bool usedBefore;
        int storedQuality;
        std::function<void(GeneralPrefsPitchLockPane&)> edit;
        Flags flags;
        bool used;
        int quality;
    };
    const auto use = [](GeneralPrefsPitchLockPane& pane, bool on) {
        CheckBoxOf(pane, "PitchLockUsePitchLockCheckBox").setChecked(on);
    };
    // Stored quality is the row index plus one, so row 4 is stored as 5 and row 0 as 1. The
    // default Low is row 1, stored as 2.
    const auto quality = [](GeneralPrefsPitchLockPane& pane, int row) {
        PopupOf(pane, "PitchLockPitchLockQualityPopupMenu").setCurrentIndex(row);
    };
    const Case cases[] = {
        {"nothing changed", true, 2, [](auto&) {}, Flags{}, true, 2},
        {"stored quality 0 shows Low", true, 0, [](auto&) {},
         Only(&Flags::PrefsChangePitchLockQualityChanged), true, 2},
        {"stored quality 6 shows Low", true, 6, [](auto&) {},
         Only(&Flags::PrefsChangePitchLockQualityChanged), true, 2},
        {"stored quality 6 with pitch lock off", false, 6, [](auto&) {}, Flags{}, false, 2},
        {"quality changed", true, 2, [&](auto& pane) { quality(pane, 4); },
         Only(&Flags::PrefsChangePitchLockQualityChanged), true, 5},
        {"switched on with another quality", false, 2,
         [&](auto& pane) {
             use(pane, true);
             quality(pane, 3);
         },
         Only(&Flags::PrefsChangeRequiresEmptyingCDPlayers), true, 4},
        {"switched on, quality changed, switched off again", false, 2,
         [&](auto& pane) {
             // Ends with pitch lock off, as it was loaded, so no flag is due. The quality picked
             // in between is still stored, as 1.
             use(pane, true);
             quality(pane, 0);
             use(pane, false);
         },
         Flags{}, false, 1},
        {"clicked twice, then the quality changed", true, 2,
         [&](auto& pane) {
             // The use ends as it was loaded, so the two clicks cancel out and only the quality,
             // now 3, is flagged.
             use(pane, false);
             use(pane, true);
             quality(pane, 2);
         },
         Only(&Flags::PrefsChangePitchLockQualityChanged), true, 3},
        {"switched off", true, 2, [&](auto& pane) { use(pane, false); },
         Only(&Flags::PrefsChangeRequiresEmptyingCDPlayers), false, 2},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // No setup is rerun here, so both settings the checks read must be assigned for each case
        // before the pane loads.
        ModPrefs::PrefsPitchLockUsePitchLock = each.usedBefore;
        ModPrefs::PrefsPitchLockPitchLockQuality = each.storedQuality;
        GeneralPrefsPitchLockPane pane(neighbours);
        pane.LoadPreferencesIntoPane();
        // The pane remembers the raw stored quality, not the row shown. A stored 6 stays 6 here
        // while the popup shows Low, and that difference from 2 is what gets flagged when pitch
        // lock is on.
        EXPECT_EQ(pane.WasUsingPitchLockQuality, each.storedQuality);
        each.edit(pane);
        EXPECT_EQ(Commit(pane), each.flags);
        EXPECT_EQ(ModPrefs::PrefsPitchLockUsePitchLock, each.used);
        EXPECT_EQ(ModPrefs::PrefsPitchLockPitchLockQuality, each.quality);
    }
}

// The decks follow only a changed use: on with the display default stored just before, off.
TEST_F(GeneralPrefsPanesTest, ThePitchLockPaneResetsTheDecksOnlyWhenTheUseChangedAndARackExists) {
    struct Case {
        const char* what;
        bool usedBefore, used, displayDefault, rack;
        QStringList calls;
    };
    // Builds the expected record for decks 1 to 4 in ascending order. The lists are compared in
    // order, so a skipped, repeated or reordered deck fails the case.
    const auto decks = [](int on) {
        QStringList each;
        for (int deck = 1; deck <= 4; ++deck)
            each << QStringLiteral("PitchLockOn %1 %2").arg(deck).arg(on);
        return each;
    };
    // Switching on sends the display default, so a default of off yields 0. Switching off sends 0
    // even when the default is on. With an unchanged use or no rack, no calls are expected.
    const Case cases[] = {
        {"switched on, default on", false, true, true, true, decks(1)},
        {"switched on, default off", false, true, false, true, decks(0)},
        {"switched off, default on", true, false, true, true, decks(0)},
        {"unchanged, default changed", true, true, false, true, {}},
        {"switched on without a rack", false, true, true, false, {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Recorded calls pile up across cases, so without this the second case would still see the
        // four from the first.
        neighbours.calls.clear();
        neighbours.rack = each.rack;
        ModPrefs::PrefsPitchLockUsePitchLock = each.usedBefore;
        GeneralPrefsPitchLockPane pane(neighbours);
        pane.LoadPreferencesIntoPane();
        CheckBoxOf(pane, "PitchLockUsePitchLockCheckBox").setChecked(each.used);
        // Set after the load and before the commit, so the pane has to read the default while
        // saving. In the second case a value picked up at load would still be on from the first
        // case and would send 1 where 0 is expected.
        ModPrefs::PrefsDisplayInterfaceDefaultsPitchLockOn =
            each.displayDefault; // as the display pane saved it
        Commit(pane);
        EXPECT_EQ(neighbours.calls, each.calls);
        // Holds without a rack too: the setting is stored even though no deck is told.
        EXPECT_EQ(ModPrefs::PrefsPitchLockUsePitchLock, each.used);
    }
}

// --- EQ pane ----------------------------------------------------------------------------------

constexpr const char* kEQPopups[] = {"EQHiRangeAttenuationPopupMenu",  "EQHiRangeGainPopupMenu",
                                     "EQMidRangeAttenuationPopupMenu", "EQMidRangeGainPopupMenu",
                                     "EQLowRangeAttenuationPopupMenu", "EQLowRangeGainPopupMenu"};

TEST_F(GeneralPrefsPanesTest, TheEQPaneShowsAFreshFilesDefaultsAndFlagsNothingUnchanged) {
    GeneralPrefsEQPane pane(neighbours);
    pane.LoadPreferencesIntoPane();
    // The popup's name decides the expected text, so names containing "Gain" must show +6 dB and
    // the attenuations -20 dB.
    for (const char* popup : kEQPopups)
        EXPECT_EQ(PopupOf(pane, popup).currentText(),
                  QString::fromLatin1(popup).contains(QStringLiteral("Gain")) ? QStringLiteral("+6 dB")
                                                                              : QStringLiteral("-20 dB"))
            << popup;
    EXPECT_EQ(Commit(pane), Flags{});
    // A flag another pane set stays set.
    Flags flags = Only(&Flags::PrefsChangeEQRangeChanged);
    EXPECT_TRUE(pane.TestSavePreferencesFromPane(flags));
    EXPECT_EQ(flags, Only(&Flags::PrefsChangeEQRangeChanged));
}

TEST_F(GeneralPrefsPanesTest, AnyOneEQRangeChangedSetsTheFlagAndIsStored) {
    // Must keep the order of kEQPopups, because one index picks both the popup and its setting.
    // Attenuations sit at even indexes and gains at odd ones.
    int* const settings[] = {&ModPrefs::PrefsEQHiRangeAttenuation,  &ModPrefs::PrefsEQHiRangeGain,
                             &ModPrefs::PrefsEQMidRangeAttenuation, &ModPrefs::PrefsEQMidRangeGain,
                             &ModPrefs::PrefsEQLowRangeAttenuation, &ModPrefs::PrefsEQLowRangeGain};
    for (size_t changed = 0; changed < std::size(kEQPopups); ++changed) {
        SCOPED_TRACE(kEQPopups[changed]);
        // Brings back the defaults, since the range changed in the previous round was saved and
        // would break the check on the unchanged five.
        SetUp();
        GeneralPrefsEQPane pane(neighbours);
        pane.LoadPreferencesIntoPane();
        PopupOf(pane, kEQPopups[changed]).setCurrentIndex(2); // -15 dB or +9 dB
        EXPECT_EQ(Commit(pane), Only(&Flags::PrefsChangeEQRangeChanged));
        for (size_t each = 0; each < std::size(settings); ++each) {
            const bool gain = each % 2 == 1;
            // With changed at 3, the mid range gain, index 3 expects 9, while index 2 expects -20
            // and index 5 expects 6.
            const int expected = each == changed ? (gain ? 9 : -15) : (gain ? 6 : -20);
            EXPECT_EQ(*settings[each], expected) << kEQPopups[each];
        }
    }
}

TEST_F(GeneralPrefsPanesTest, AnEQValueNoRowCarriesShowsTheFallBackRowAndIsReplacedAtOK) {
    struct Case {
        int attenuation, gain;
        const char* shownAttenuation;
        const char* shownGain;
        Flags flags;
    };
    // The first two cases hold values without a row, so the fall-back replaces them and the flag
    // is due with no edit. The third has rows for both values, is shown as stored and raises
    // nothing.
    const Case cases[] = {
        {-10, 7, "-20 dB", "+6 dB", Only(&Flags::PrefsChangeEQRangeChanged)},
        {0, 0, "-20 dB", "+6 dB",
         Only(&Flags::PrefsChangeEQRangeChanged)}, // start-up's window, before the EQ group loads
        {-3, 12, "-3 dB", "+12 dB", Flags{}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.attenuation);
        // Only the mid range is altered; the other ranges keep the fixture's values, so the flag
        // can come from this pair alone.
        ModPrefs::PrefsEQMidRangeAttenuation = each.attenuation;
        ModPrefs::PrefsEQMidRangeGain = each.gain;
        GeneralPrefsEQPane pane(neighbours);
        pane.LoadPreferencesIntoPane();
        EXPECT_EQ(PopupOf(pane, "EQMidRangeAttenuationPopupMenu").currentText(),
                  QLatin1String(each.shownAttenuation));
        EXPECT_EQ(PopupOf(pane, "EQMidRangeGainPopupMenu").currentText(), QLatin1String(each.shownGain));
        EXPECT_EQ(Commit(pane), each.flags);
        // Cuts the shown text at the first space and parses the number, so "-20 dB" gives -20 and
        // "+6 dB" gives 6. This ties the stored value to the row the user saw.
        EXPECT_EQ(ModPrefs::PrefsEQMidRangeAttenuation,
                  QString::fromLatin1(each.shownAttenuation).section(' ', 0, 0).toInt());
        EXPECT_EQ(ModPrefs::PrefsEQMidRangeGain,
                  QString::fromLatin1(each.shownGain).section(' ', 0, 0).toInt());
    }
}

TEST_F(GeneralPrefsPanesTest, AnEQRangeChangedAndChangedBackSetsNoFlag) {
    GeneralPrefsEQPane pane(neighbours);
    pane.LoadPreferencesIntoPane();
    PopupOf(pane, "EQLowRangeGainPopupMenu").setCurrentIndex(0);
    // Row 1 is the default +6 dB, so the final value equals the loaded one and passing through row
    // 0 must leave no trace in the flags.
    PopupOf(pane, "EQLowRangeGainPopupMenu").setCurrentIndex(1);
    EXPECT_EQ(Commit(pane), Flags{});
}

} // namespace
