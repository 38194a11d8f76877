/*
 * Runs two preference panes with one set of methods, driven by a Settings table that names the
 * controls and points at the preference variables. The constructor prepares the slider and the
 * captions; loading copies the variables into the controls, and saving copies the controls back
 * through the same pointers. A pane therefore differs only in its layout and its table.
 */
#include "prefswindows/general/GeneralPrefsAnalysisPane.h"

#include "prefs/ModPrefs.h"

#include <QCheckBox>
#include <QSlider>

namespace {

// The values are positional and neighbours share types, so a swapped pair would still compile:
// box, caption and variable for analysis on load, the same three for use, then the slider with
// minimum 5, maximum 25 and madeWith 5.
const GeneralPrefsAnalysisPane::Settings kAutoGain{
    "AutoGainCalcOnLoadCheckBox",
    "AutoGainCalcOnLoadStaticText",
    &ModPrefs::PrefsAutoGainCalcOnLoad,
    "AutoGainUseAutoGainCheckbox",
    "AutoGainUseAutoGainStaticText",
    &ModPrefs::PrefsAutoGainUseAutoGain,
    "AutoGainImportSampleCountSlider",
    5,
    25,
    5,
    &ModPrefs::PrefsAutoGainImportSampleCount,
    ControlRegistry::kNoIndex,
};

// Ends with 0 instead of kNoIndex, so both captions are looked up as element 0.
const GeneralPrefsAnalysisPane::Settings kStartPoint{
    "StartPointCalcOnLoadCheckBox",
    "StartPointCalcOnLoadStaticText",
    &ModPrefs::PrefsStartPointCalcOnLoad,
    "StartPointUseStartPointCheckbox",
    "StartPointUseStartPointStaticText",
    &ModPrefs::PrefsStartPointUseStartPoint,
    "StartPointImportSampleCountSlider",
    1,
    10,
    9,
    &ModPrefs::PrefsStartPointImportSampleCount,
    0,
};

} // namespace

GeneralPrefsAnalysisPane::GeneralPrefsAnalysisPane(GeneralPrefsNeighbours& neighbours,
                                                   std::span<const GeneralPrefsPaneLayout::Control> layout,
                                                   const Settings& settings, QWidget* parent)
    : GeneralPrefsPane(neighbours, layout, parent), settings_(settings) {
    // The range must stand before loading, as a slider clamps what it is given: with 5 to 25, a
    // stored 40 shows as 25, and saving then stores 25.
    SetUpSlider(settings.slider, settings.minimum, settings.maximum, settings.madeWith);
    TogglesOnMouseDown(settings.calcOnLoadText, settings.captionIndex, settings.calcOnLoadBox);
    TogglesOnMouseDown(settings.useText, settings.captionIndex, settings.useBox);
}

void GeneralPrefsAnalysisPane::LoadPreferencesIntoPane() {
    CheckBox(settings_.useBox).setChecked(*settings_.use);
    CheckBox(settings_.calcOnLoadBox).setChecked(*settings_.calcOnLoad);
    Slider(settings_.slider).setValue(*settings_.count);
    neighbours_.TaskAllChannels();
}

bool GeneralPrefsAnalysisPane::TestSavePreferencesFromPane(GeneralPrefsChangeFlags&) {
    return true;
}

void GeneralPrefsAnalysisPane::SavePreferencesFromPane() {
    *settings_.use = CheckBox(settings_.useBox).isChecked();
    *settings_.calcOnLoad = CheckBox(settings_.calcOnLoadBox).isChecked();
    *settings_.count = Slider(settings_.slider).value();
}

GeneralPrefsAutoGainPane::GeneralPrefsAutoGainPane(GeneralPrefsNeighbours& neighbours, QWidget* parent)
    : GeneralPrefsAnalysisPane(neighbours, GeneralPrefsPaneLayout::AutoGainPane(), kAutoGain, parent) {}

GeneralPrefsStartPointPane::GeneralPrefsStartPointPane(GeneralPrefsNeighbours& neighbours, QWidget* parent)
    : GeneralPrefsAnalysisPane(neighbours, GeneralPrefsPaneLayout::StartPointPane(), kStartPoint, parent) {}
