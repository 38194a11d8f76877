#include "prefswindows/general/GeneralPrefsDisplayPane.h"

#include "prefs/ModPrefs.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

constexpr int kSmallestFontSize = 9; // pixels, the first row of the size popups
// The rows shown for a stored value that no row carries (only a damaged file or a value set
// elsewhere holds one): the file's defaults, 11 px, Single and Remain. A popup without a
// selection would store -1 (8 for a size) and report a size change at every OK.
constexpr int kDefaultFontSizeRow = 2;
constexpr int kDefaultPlayModeRow = 0;
constexpr int kDefaultTimeModeRow = 1;

} // namespace

GeneralPrefsDisplayPane::GeneralPrefsDisplayPane(GeneralPrefsNeighbours& neighbours, QWidget* parent)
    : GeneralPrefsPane(neighbours, GeneralPrefsPaneLayout::DisplayPane(), parent) {}

void GeneralPrefsDisplayPane::LoadPreferencesIntoPane() {
    SelectRowOrFallback(Popup("DisplayFontSizeSongLoadMenusPopupMenu"),
                        ModPrefs::PrefsDisplayFontSizeSongLoadMenus - kSmallestFontSize, kDefaultFontSizeRow);
    SelectRowOrFallback(Popup("DisplayFontSizeSongLibraryPopupMenu"),
                        ModPrefs::PrefsDisplayFontSizeSongLibrary - kSmallestFontSize, kDefaultFontSizeRow);
    PreviousLibraryFontSize = ModPrefs::PrefsDisplayFontSizeSongLibrary;
    SelectRowOrFallback(Popup("DisplayInterfaceDefaultsPlayModePopupMenu"),
                        ModPrefs::PrefsDisplayInterfaceDefaultsPlayMode, kDefaultPlayModeRow);
    SelectRowOrFallback(Popup("DisplayInterfaceDefaultsTimeModePopupMenu"),
                        ModPrefs::PrefsDisplayInterfaceDefaultsTimeMode, kDefaultTimeModeRow);
    CheckBox("DisplayInterfaceDefaultsPitchLockOnCheckBox")
        .setChecked(ModPrefs::PrefsDisplayInterfaceDefaultsPitchLockOn);
    neighbours_.TaskAllChannels();
}

bool GeneralPrefsDisplayPane::TestSavePreferencesFromPane(GeneralPrefsChangeFlags& flags) {
    const std::optional<int> row = SelectedRow(Popup("DisplayFontSizeSongLibraryPopupMenu"));
    if (row && *row + kSmallestFontSize != PreviousLibraryFontSize)
        flags.PrefsChangeLibraryFontSizeChanged = true;
    return true;
}

void GeneralPrefsDisplayPane::SavePreferencesFromPane() {
    if (const std::optional<int> row = SelectedRow(Popup("DisplayFontSizeSongLoadMenusPopupMenu")))
        ModPrefs::PrefsDisplayFontSizeSongLoadMenus = *row + kSmallestFontSize;
    if (const std::optional<int> row = SelectedRow(Popup("DisplayFontSizeSongLibraryPopupMenu")))
        ModPrefs::PrefsDisplayFontSizeSongLibrary = *row + kSmallestFontSize;
    if (const std::optional<int> row = SelectedRow(Popup("DisplayInterfaceDefaultsPlayModePopupMenu")))
        ModPrefs::PrefsDisplayInterfaceDefaultsPlayMode = *row;
    if (const std::optional<int> row = SelectedRow(Popup("DisplayInterfaceDefaultsTimeModePopupMenu")))
        ModPrefs::PrefsDisplayInterfaceDefaultsTimeMode = *row;
    ModPrefs::PrefsDisplayInterfaceDefaultsPitchLockOn =
        CheckBox("DisplayInterfaceDefaultsPitchLockOnCheckBox").isChecked();
}
