/*
 * Loads, compares and stores six decibel settings through one table, kRanges, so that the three
 * steps are loops over the same entries. The popups' row texts carry the numbers, which DecibelsOf
 * reads back, so no separate list of values has to match the rows. Loading also notes the stored
 * values as the state that TestSavePreferencesFromPane compares with, so a load must come before
 * the test, and the test before a save is of use to the window.
 */
#include "prefswindows/general/GeneralPrefsEQPane.h"

#include "prefs/ModPrefs.h"

#include <QComboBox>

namespace {

constexpr int kAttenuationFallbackRow = 0; // "-20 dB"
constexpr int kGainFallbackRow = 1;        // "+6 dB"

// The number a row stands for: its text before " dB", sign included ("-20 dB" is -20, "+6 dB" 6).
std::optional<int> DecibelsOf(const QString& rowText) {
    // toInt reports failure only through ok; its result would then be 0, which could pass for a
    // real 0 dB.
    bool ok = false;
    const int decibels = rowText.section(QLatin1Char(' '), 0, 0).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return decibels;
}

std::optional<int> SelectedDecibels(const QComboBox& popup) {
    if (popup.currentIndex() < 0)
        return std::nullopt;
    return DecibelsOf(popup.currentText());
}

} // namespace

// Each entry ties a popup to its preference, its remembered value and its fallback row. The
// remembered value is a pointer to member, so this one static table serves whichever pane object
// runs the loop.
const GeneralPrefsEQPane::Range GeneralPrefsEQPane::kRanges[6] = {
    {"EQHiRangeAttenuationPopupMenu", &ModPrefs::PrefsEQHiRangeAttenuation,
     &GeneralPrefsEQPane::PrevEQHiRangeAttenuation, kAttenuationFallbackRow},
    {"EQHiRangeGainPopupMenu", &ModPrefs::PrefsEQHiRangeGain, &GeneralPrefsEQPane::PrevEQHiRangeGain,
     kGainFallbackRow},
    {"EQMidRangeAttenuationPopupMenu", &ModPrefs::PrefsEQMidRangeAttenuation,
     &GeneralPrefsEQPane::PrevEQMidRangeAttenuation, kAttenuationFallbackRow},
    {"EQMidRangeGainPopupMenu", &ModPrefs::PrefsEQMidRangeGain, &GeneralPrefsEQPane::PrevEQMidRangeGain,
     kGainFallbackRow},
    {"EQLowRangeAttenuationPopupMenu", &ModPrefs::PrefsEQLowRangeAttenuation,
     &GeneralPrefsEQPane::PrevEQLowRangeAttenuation, kAttenuationFallbackRow},
    {"EQLowRangeGainPopupMenu", &ModPrefs::PrefsEQLowRangeGain, &GeneralPrefsEQPane::PrevEQLowRangeGain,
     kGainFallbackRow},
};

GeneralPrefsEQPane::GeneralPrefsEQPane(GeneralPrefsNeighbours& neighbours, QWidget* parent)
    : GeneralPrefsPane(neighbours, GeneralPrefsPaneLayout::EQPane(), parent) {}

void GeneralPrefsEQPane::LoadDecibelValueInPopupMenu(int decibels, QComboBox& popup, int fallbackRow) {
    for (int row = 0; row < popup.count(); ++row) {
        // A row whose text gives no number holds an empty optional, which never equals an int, so
        // it is passed over.
        if (DecibelsOf(popup.itemText(row)) == decibels) {
            popup.setCurrentIndex(row);
            return;
        }
    }
    // In an empty popup row 0 does not exist either; it stays without a selection, and
    // SelectedDecibels then gives nothing.
    popup.setCurrentIndex(fallbackRow < popup.count() ? fallbackRow : 0);
}

void GeneralPrefsEQPane::LoadPreferencesIntoPane() {
    for (const Range& range : kRanges)
        this->*range.previous = *range.setting;
    for (const Range& range : kRanges)
        LoadDecibelValueInPopupMenu(*range.setting, Popup(range.popup), range.fallbackRow);
    neighbours_.TaskAllChannels();
}

bool GeneralPrefsEQPane::TestSavePreferencesFromPane(GeneralPrefsChangeFlags& flags) {
    for (const Range& range : kRanges) {
        const std::optional<int> decibels = SelectedDecibels(Popup(range.popup));
        // With 6 remembered and "+6 dB" selected nothing happens; a row reading 12 raises the
        // flag. It is only ever raised here, so one changed range is enough and a later unchanged
        // one does not take it back.
        if (decibels && *decibels != this->*range.previous)
            flags.PrefsChangeEQRangeChanged = true;
    }
    return true;
}

void GeneralPrefsEQPane::SavePreferencesFromPane() {
    for (const Range& range : kRanges) {
        // Without a number from the popup the preference keeps its stored value.
        if (const std::optional<int> decibels = SelectedDecibels(Popup(range.popup)))
            *range.setting = *decibels;
    }
}
