/*
 * Carries the use of pitch lock and its quality between the stored preferences and the controls.
 * Loading also remembers both stored values; the test measures the controls against them to set a
 * flag, and saving does so again to decide whether the decks are reset. A load must therefore come
 * before either, and since saving does not renew the remembered values, another load must precede
 * the next round.
 */
#include "prefswindows/general/GeneralPrefsPitchLockPane.h"

#include "prefs/ModPrefs.h"
#include "texts/ModLocalisation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

// Stored quality = row + 1; a stored value no row carries shows as Low.
constexpr int kLowRow = 1;

} // namespace

GeneralPrefsPitchLockPane::GeneralPrefsPitchLockPane(GeneralPrefsNeighbours& neighbours, QWidget* parent)
    : GeneralPrefsPane(neighbours, GeneralPrefsPaneLayout::PitchLockPane(), parent) {
    // The layout table leaves this popup empty, so its rows must be added before a load can select
    // one.
    PitchLockPitchLockQualityPopupMenu_Open();
    connect(&CheckBox("PitchLockUsePitchLockCheckBox"), &QCheckBox::toggled, this,
            [this] { PitchLockUsePitchLockCheckBox_Action(); });
}

void GeneralPrefsPitchLockPane::PitchLockPitchLockQualityPopupMenu_Open() {
    QComboBox& popup = Popup("PitchLockPitchLockQualityPopupMenu");
    popup.clear();
    using namespace ModLocalisation;
    popup.addItems({Text_Prefs_PitchLock_Minimum(), Text_Prefs_PitchLock_Low(), Text_Prefs_PitchLock_Medium(),
                    Text_Prefs_PitchLock_High(), Text_Prefs_PitchLock_Maximum()});
}

void GeneralPrefsPitchLockPane::PitchLockUsePitchLockCheckBox_Action() {
    const bool use = CheckBox("PitchLockUsePitchLockCheckBox").isChecked();
    Popup("PitchLockPitchLockQualityPopupMenu").setEnabled(use);
    Controls().Get<QLabel>(QStringLiteral("PitchLockPitchLockQualityStaticText")).setEnabled(use);
}

void GeneralPrefsPitchLockPane::LoadPreferencesIntoPane() {
    CheckBox("PitchLockUsePitchLockCheckBox").setChecked(ModPrefs::PrefsPitchLockUsePitchLock);
    const int quality = ModPrefs::PrefsPitchLockPitchLockQuality;
    // A stored 3 selects row 2, Medium; a stored 9 asks for row 8, which does not exist, and shows
    // Low.
    SelectRowOrFallback(Popup("PitchLockPitchLockQualityPopupMenu"), quality - 1, kLowRow);
    // The check box's handler runs only when its value changed.
    PitchLockUsePitchLockCheckBox_Action();
    WasUsingPitchLock = ModPrefs::PrefsPitchLockUsePitchLock;
    WasUsingPitchLockQuality = quality;
    neighbours_.TaskAllChannels();
}

bool GeneralPrefsPitchLockPane::TestSavePreferencesFromPane(GeneralPrefsChangeFlags& flags) {
    const bool use = CheckBox("PitchLockUsePitchLockCheckBox").isChecked();
    const std::optional<int> row = SelectedRow(Popup("PitchLockPitchLockQualityPopupMenu"));
    // At most one flag is set: a changed use takes precedence, and a new quality counts only while
    // pitch lock stays in use.
    if (use != WasUsingPitchLock)
        flags.PrefsChangeRequiresEmptyingCDPlayers = true;
    else if (use && row && *row + 1 != WasUsingPitchLockQuality)
        flags.PrefsChangePitchLockQualityChanged = true;
    return true;
}

void GeneralPrefsPitchLockPane::SavePreferencesFromPane() {
    ModPrefs::PrefsPitchLockUsePitchLock = CheckBox("PitchLockUsePitchLockCheckBox").isChecked();
    // Without a selected row the stored quality is kept.
    if (const std::optional<int> row = SelectedRow(Popup("PitchLockPitchLockQualityPopupMenu")))
        ModPrefs::PrefsPitchLockPitchLockQuality = *row + 1;
    if (ModPrefs::PrefsPitchLockUsePitchLock == WasUsingPitchLock || !neighbours_.RackExists())
        return;
    // The display pane, saved first, has just stored the default this visit chose.
    const bool pitchLockOn =
        ModPrefs::PrefsPitchLockUsePitchLock && ModPrefs::PrefsDisplayInterfaceDefaultsPitchLockOn;
    for (int deck = 1; deck <= 4; ++deck)
        neighbours_.SetPitchLockOnAndBackdrop(deck, pitchLockOn);
}
