/*
 * Describes the controls of the general preferences panes in constant tables and turns such a
 * table into Qt widgets placed at absolute pixel bounds. A pane asks its accessor for a view of
 * its table and passes it to Build, which walks the rows in order, has NewControl make the widget
 * for each kind, then names, places and registers it. Texts and popup rows are held as function
 * pointers and called only while a widget is being made. What a table leaves open, such as a
 * slider's range or the rows of some popups, has to be supplied by the pane after Build has run.
 */
#include "prefswindows/general/GeneralPrefsPaneLayout.h"

#include "controls/StaticText.h"
#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"
#include "texts/ModLocalisation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>

#include <array>

namespace GeneralPrefsPaneLayout {

namespace {

using namespace ModLocalisation;

// Fixed texts of the layout, not localised.
QStringList FontSizes() {
    // The tables select a popup's row by its place here, so inserting or reordering sizes moves
    // the selection a popup is built with. Row r stands for r + 9 pixels: both font popups of the
    // display pane are built with row 2, which is 11 px.
    return {QStringLiteral("9 px"),  QStringLiteral("10 px"), QStringLiteral("11 px"),
            QStringLiteral("12 px"), QStringLiteral("13 px"), QStringLiteral("14 px")};
}
// Rows count from 0. The display pane's popup is built with row 0, Single, so a new mode put in
// front would change what is first shown.
QStringList PlayModes() {
    return {QStringLiteral("Single"), QStringLiteral("Cont"), QStringLiteral("Loop"), QStringLiteral("Next")};
}
// Elapsed has to stay in row 0 as long as the display pane's table selects that row.
QStringList TimeModes() {
    return {QStringLiteral("Elapsed"), QStringLiteral("Remain"), QStringLiteral("T.Elapsed"),
            QStringLiteral("T.Remain")};
}
// Runs from the strongest cut to the mildest, so row 0, which all three attenuation popups are
// built with, is -20 dB and row 6 is -3 dB. The first step is 2 dB and the others are 3 dB, so a
// value does not follow from its row by one plain multiplication.
QStringList Attenuations() {
    return {QStringLiteral("-20 dB"), QStringLiteral("-18 dB"), QStringLiteral("-15 dB"),
            QStringLiteral("-12 dB"), QStringLiteral("-9 dB"),  QStringLiteral("-6 dB"),
            QStringLiteral("-3 dB")};
}
// Even steps, so row r is 3 * (r + 1) dB: row 1, which the three gain popups are built with, is +6
// dB.
QStringList Gains() {
    return {QStringLiteral("+3 dB"), QStringLiteral("+6 dB"), QStringLiteral("+9 dB"),
            QStringLiteral("+12 dB")};
}

// clang-format off
const std::array kDisplayPane{
    Control{"DisplayInterfaceDefaultsGroupBox", Kind::GroupBox, QRect(20, 114, 580, 110), &Text_Prefs_DisplayInterfaceDefaults},
    Control{"DisplayInterfaceDefaultsPlayModeStaticText", Kind::StaticText, QRect(40, 146, 120, 40), &Text_Prefs_DisplayPlayMode},
    Control{"DisplayInterfaceDefaultsPlayModePopupMenu", Kind::PopupMenu, QRect(190, 144, 100, 20), nullptr, &PlayModes, 0},
    Control{"DisplayInterfaceDefaultsSeparator", Kind::Separator, QRect(308, 134, 4, 40)},
    Control{"DisplayInterfaceDefaultsTimeModeStaticText", Kind::StaticText, QRect(330, 146, 140, 40), &Text_Prefs_DisplayTimeMode},
    Control{"DisplayInterfaceDefaultsTimeModePopupMenu", Kind::PopupMenu, QRect(480, 144, 100, 20), nullptr, &TimeModes, 0},
    Control{"DisplayInterfaceDefaultsPitchLockOnCheckBox", Kind::CheckBox, QRect(36, 184, 540, 20), &Text_Prefs_DisplayPitchLockIsTurnedOnByDefault},
    Control{"DisplayFontSizeGroupBox", Kind::GroupBox, QRect(20, 14, 580, 80), &Text_Prefs_DisplayFontSize},
    Control{"DisplayFontSizeSongLoadMenusText", Kind::StaticText, QRect(40, 46, 160, 40), &Text_Prefs_DisplayContextualMenus},
    Control{"DisplayFontSizeSongLoadMenusPopupMenu", Kind::PopupMenu, QRect(190, 44, 100, 20), nullptr, &FontSizes, 2},
    Control{"DisplayFontSizeSeparator", Kind::Separator, QRect(308, 34, 4, 40)},
    Control{"DisplayFontSizeSongLibraryText", Kind::StaticText, QRect(330, 46, 160, 40), &Text_Prefs_DisplayLibrary},
    Control{"DisplayFontSizeSongLibraryPopupMenu", Kind::PopupMenu, QRect(480, 44, 100, 20), nullptr, &FontSizes, 2},
};

// The group box spans the top of the pane; the check box has a line of its own in it, the
// label and its popup share the next line.
const std::array kPitchLockPane{
    Control{"PitchLockPitchLockGroupBox", Kind::GroupBox, QRect(20, 14, 580, 100), &Text_Prefs_PitchLock},
    Control{"PitchLockUsePitchLockCheckBox", Kind::CheckBox, QRect(36, 44, 540, 20), &Text_Prefs_PitchLockUsePitchLock},
    Control{"PitchLockPitchLockQualityStaticText", Kind::StaticText, QRect(40, 76, 140, 20), &Text_Prefs_PitchLockPitchLockQuality},
    Control{"PitchLockPitchLockQualityPopupMenu", Kind::PopupMenu, QRect(190, 74, 120, 20)},
};

// Three groups of the same shape, for high, mid and low range, whose controls keep the same
// offsets from their group box: labels 32 pixels below its top, popups 30, separator 28. The mid
// group starts 84 pixels below the high one and the low group 80 below the mid one, so moving a
// group means shifting all six of its rows by the same amount. The separators have three different
// names, which keeps them apart in the registry without an index.
const std::array kEQPane{
    Control{"EQHiRangeGroupBox", Kind::GroupBox, QRect(20, 14, 580, 64), &Text_Prefs_EQHiRange},
    Control{"EQHiRangeAttenuationStaticText", Kind::StaticText, QRect(40, 46, 140, 20), &Text_Prefs_EQAttenuation},
    Control{"EQHiRangeAttenuationPopupMenu", Kind::PopupMenu, QRect(190, 44, 100, 20), nullptr, &Attenuations, 0},
    Control{"DisplayFontSizeSeparator11", Kind::Separator, QRect(308, 42, 4, 20)},
    Control{"EQHiRangeGainStaticText", Kind::StaticText, QRect(330, 46, 140, 20), &Text_Prefs_EQGain},
    Control{"EQHiRangeGainPopupMenu", Kind::PopupMenu, QRect(480, 44, 100, 20), nullptr, &Gains, 1},
    Control{"EQMidRangeGroupBox", Kind::GroupBox, QRect(20, 98, 580, 64), &Text_Prefs_EQMidRange},
    Control{"EQMidRangeAttenuationStaticText", Kind::StaticText, QRect(40, 130, 140, 20), &Text_Prefs_EQAttenuation},
    Control{"EQMidRangeAttenuationPopupMenu", Kind::PopupMenu, QRect(190, 128, 100, 20), nullptr, &Attenuations, 0},
    Control{"DisplayFontSizeSeparator1", Kind::Separator, QRect(308, 126, 4, 20)},
    Control{"EQMidRangeGainStaticText", Kind::StaticText, QRect(330, 130, 140, 20), &Text_Prefs_EQGain},
    Control{"EQMidRangeGainPopupMenu", Kind::PopupMenu, QRect(480, 128, 100, 20), nullptr, &Gains, 1},
    Control{"EQLowRangeGroupBox", Kind::GroupBox, QRect(20, 178, 580, 64), &Text_Prefs_EQLowRange},
    Control{"EQLowRangeAttenuationStaticText", Kind::StaticText, QRect(40, 210, 140, 20), &Text_Prefs_EQAttenuation},
    Control{"EQLowRangeAttenuationPopupMenu", Kind::PopupMenu, QRect(190, 208, 100, 20), nullptr, &Attenuations, 0},
    Control{"DisplayFontSizeSeparator", Kind::Separator, QRect(308, 206, 4, 20)},
    Control{"EQLowRangeGainStaticText", Kind::StaticText, QRect(330, 210, 140, 20), &Text_Prefs_EQGain},
    Control{"EQLowRangeGainPopupMenu", Kind::PopupMenu, QRect(480, 208, 100, 20), nullptr, &Gains, 1},
};

// The iTunes and iPods panes share their first two groups, row for row: updates, then the
// values written back and the field the precise BPM goes into.
const std::array kiTunesPane{
    Control{"SongLibraryiTunesUpdatesGroupBox", Kind::GroupBox, QRect(20, 14, 580, 84), &Text_Prefs_iTunesiPodUpdates},
    Control{"SongLibraryiTunesUpdateLaunchCheckBox", Kind::CheckBox, QRect(36, 40, 540, 20), &Text_Prefs_iTunesCheckOnLaunch},
    Control{"SongLibraryiTunesUpdateChangedPromptCheckBox", Kind::CheckBox, QRect(36, 66, 540, 20), &Text_Prefs_iTunesPromptBeforeLoadingiTunesUpdates},
    Control{"SongLibraryiTunesStartPointAutoGainBPMGroupBox", Kind::GroupBox, QRect(20, 112, 580, 168), &Text_Prefs_iTunesiPodStartPointAutoGainBPM},
    Control{"SongLibraryiTunesSaveStartPointCheckBox", Kind::CheckBox, QRect(36, 138, 540, 20), &Text_Prefs_iTunesSaveStartPoint},
    Control{"SongLibraryiTunesSaveAutoGainCheckBox", Kind::CheckBox, QRect(36, 164, 540, 20), &Text_Prefs_iTunesSaveAutoGain},
    Control{"SongLibraryiTunesSaveBPMCheckBox", Kind::CheckBox, QRect(36, 190, 540, 20), &Text_Prefs_iTunesSaveBPM},
    Control{"SongLibraryiTunesSavePreciseBPMCheckBox", Kind::CheckBox, QRect(36, 216, 540, 20), &Text_Prefs_iTunesSavePreciseBPM},
    Control{"SongLibraryiTunesSavePreciseBPMUseFieldStaticText", Kind::StaticText, QRect(56, 246, 200, 20), &Text_Prefs_iTunesSavePreciseBPMUseThisField},
    Control{"SongLibraryiTunesSavePreciseBPMUseFieldPopupMenu", Kind::RowTagPopupMenu, QRect(260, 244, 140, 20)},
    Control{"SongLibraryiTunesInstallationGroupBox", Kind::GroupBox, QRect(20, 294, 580, 120), &Text_Prefs_iTunesUseThisiTunesXMLFile},
    Control{"SongLibraryiTunesInstallationText", Kind::PathText, QRect(36, 320, 548, 36), &Text_Prefs_NoneSelected, nullptr, -1, ControlRegistry::kNoIndex, 11},
    Control{"FindXMLLibraryButton", Kind::PushButton, QRect(484, 370, 100, 24), &Text_Prefs_iTunesBrowse},
};

// Only the third group differs in shape from the iTunes table. Its second check box starts at x 56
// instead of 36 and is 20 pixels narrower, so it reads as depending on the detection box above it
// while both end at x 576.
const std::array kiPodsPane{
    Control{"SongLibraryiPodsUpdatesGroupBox", Kind::GroupBox, QRect(20, 14, 580, 84), &Text_Prefs_iTunesiPodUpdates},
    Control{"SongLibraryiPodsUpdateLaunchCheckBox", Kind::CheckBox, QRect(36, 40, 540, 20), &Text_Prefs_iPodsCheckOnLaunch},
    Control{"SongLibraryiPodsUpdateChangedPromptCheckBox", Kind::CheckBox, QRect(36, 66, 540, 20), &Text_Prefs_iPodsPromptBeforeLoadingiPodUpdates},
    Control{"SongLibraryiPodsStartPointAutoGainBPMGroupBox", Kind::GroupBox, QRect(20, 112, 580, 168), &Text_Prefs_iTunesiPodStartPointAutoGainBPM},
    Control{"SongLibraryiPodsSaveStartPointCheckBox", Kind::CheckBox, QRect(36, 138, 540, 20), &Text_Prefs_iPodsSaveStartPoint},
    Control{"SongLibraryiPodsSaveAutoGainCheckBox", Kind::CheckBox, QRect(36, 164, 540, 20), &Text_Prefs_iPodsSaveAutoGain},
    Control{"SongLibraryiPodsSaveBPMCheckBox", Kind::CheckBox, QRect(36, 190, 540, 20), &Text_Prefs_iPodsSaveBPM},
    Control{"SongLibraryiPodsSavePreciseBPMCheckBox", Kind::CheckBox, QRect(36, 216, 540, 20), &Text_Prefs_iPodsSavePreciseBPM},
    Control{"SongLibraryiPodsSavePreciseBPMUseFieldStaticText", Kind::StaticText, QRect(56, 246, 200, 20), &Text_Prefs_iPodsSavePreciseBPMUseThisField},
    Control{"SongLibraryiPodsSavePreciseBPMUseFieldPopupMenu", Kind::RowTagPopupMenu, QRect(260, 244, 140, 20)},
    Control{"SongLibraryiPodDetectGroupBox", Kind::GroupBox, QRect(20, 294, 580, 84), &Text_Prefs_iPodsDetection},
    Control{"SongLibraryiPodsDetectWhenConnectedCheckBox", Kind::CheckBox, QRect(36, 320, 540, 20), &Text_Prefs_iPodsDetectWhenConnected},
    Control{"SongLibraryiPodsImportNewiPodsWhenConnectedCheckBox", Kind::CheckBox, QRect(56, 346, 520, 20), &Text_Prefs_iPodsImportWhenConnected},
};

// The auto gain pane has the start point pane's shape: two boxes with their caption texts,
// a separator, the slider with its scale labels under the positions of their values, and
// two explanation texts.
const std::array kAutoGainPane{
    Control{"AutoGainUseAutoGainStaticText", Kind::StaticText, QRect(40, 54, 560, 20), &Text_Prefs_UseAutoGain},
    Control{"AutoGainCalcOnLoadStaticText", Kind::StaticText, QRect(40, 14, 560, 20), &Text_Prefs_AutoGainCalcOnLoad},
    Control{"AutoGainCalcOnLoadCheckBox", Kind::CheckBox, QRect(20, 14, 20, 20)},
    Control{"AutoGainUseAutoGainCheckbox", Kind::CheckBox, QRect(20, 54, 20, 20)},
    Control{"AutoGainSeparator", Kind::Separator, QRect(20, 104, 580, 4)},
    Control{"AutoGainOnImportStaticText", Kind::StaticText, QRect(20, 124, 580, 20), &Text_Prefs_AutoGainSamples},
    Control{"AutoGainImportSampleCountSlider", Kind::Slider, QRect(30, 154, 560, 16)},
    Control{"AutoGain5ValStaticText", Kind::CentredText, QRect(28, 174, 20, 20), &Number<5>, nullptr, -1, 0},
    Control{"AutoGain5ValStaticText", Kind::CentredText, QRect(164, 174, 20, 20), &Number<10>, nullptr, -1, 1},
    Control{"AutoGain5ValStaticText", Kind::CentredText, QRect(300, 174, 20, 20), &Number<15>, nullptr, -1, 2},
    Control{"AutoGain5ValStaticText", Kind::CentredText, QRect(437, 174, 20, 20), &Number<20>, nullptr, -1, 3},
    Control{"AutoGain5ValStaticText", Kind::CentredText, QRect(573, 174, 20, 20), &Number<25>, nullptr, -1, 4},
    Control{"AutoGainExplanationStaticText", Kind::StaticText, QRect(20, 204, 580, 40), &Text_Prefs_AutoGainSamplesInstructions1, nullptr, -1, 0},
    Control{"AutoGainExplanationStaticText", Kind::StaticText, QRect(20, 254, 580, 40), &Text_Prefs_AutoGainSamplesInstructions2, nullptr, -1, 1},
};

// The slider covers x 30 to 590, and the centres of its end labels lie at 38 and 583, a little
// inside those edges. The ten labels divide the 545 pixels between the first and last left edge
// into nine steps of about 60.56, rounded down: value 4 stands at 28 + 3 * 60.56 = 209. A label's
// index is its value minus 1. The two captions beside the check boxes carry index 0 here, unlike
// those of the auto gain table, so code that looks them up has to pass it.
const std::array kStartPointPane{
    Control{"StartPointUseStartPointStaticText", Kind::StaticText, QRect(40, 54, 560, 20), &Text_Prefs_UseStartPoint, nullptr, -1, 0},
    Control{"StartPointCalcOnLoadStaticText", Kind::StaticText, QRect(40, 14, 560, 20), &Text_Prefs_StartPointCalcOnLoad, nullptr, -1, 0},
    Control{"StartPointCalcOnLoadCheckBox", Kind::CheckBox, QRect(20, 14, 20, 20)},
    Control{"StartPointUseStartPointCheckbox", Kind::CheckBox, QRect(20, 54, 20, 20)},
    Control{"StartPointSeparator", Kind::Separator, QRect(20, 104, 580, 4)},
    Control{"StartPointSamplesStaticText", Kind::StaticText, QRect(20, 124, 580, 20), &Text_Prefs_StartPointSamples},
    Control{"StartPointImportSampleCountSlider", Kind::Slider, QRect(30, 154, 560, 16)},
    Control{"StartPointValStaticText", Kind::CentredText, QRect(28, 174, 20, 20), &Number<1>, nullptr, -1, 0},
    Control{"StartPointValStaticText", Kind::CentredText, QRect(88, 174, 20, 20), &Number<2>, nullptr, -1, 1},
    Control{"StartPointValStaticText", Kind::CentredText, QRect(149, 174, 20, 20), &Number<3>, nullptr, -1, 2},
    Control{"StartPointValStaticText", Kind::CentredText, QRect(209, 174, 20, 20), &Number<4>, nullptr, -1, 3},
    Control{"StartPointValStaticText", Kind::CentredText, QRect(270, 174, 20, 20), &Number<5>, nullptr, -1, 4},
    Control{"StartPointValStaticText", Kind::CentredText, QRect(330, 174, 20, 20), &Number<6>, nullptr, -1, 5},
    Control{"StartPointValStaticText", Kind::CentredText, QRect(391, 174, 20, 20), &Number<7>, nullptr, -1, 6},
    Control{"StartPointValStaticText", Kind::CentredText, QRect(451, 174, 20, 20), &Number<8>, nullptr, -1, 7},
    Control{"StartPointValStaticText", Kind::CentredText, QRect(512, 174, 20, 20), &Number<9>, nullptr, -1, 8},
    Control{"StartPointValStaticText", Kind::CentredText, QRect(573, 174, 20, 20), &Number<10>, nullptr, -1, 9},
    Control{"StartPointSamplesInstructions1StaticText", Kind::StaticText, QRect(20, 204, 580, 40), &Text_Prefs_StartPointSamplesInstructions1},
    Control{"StartPointSamplesInstructions2StaticText", Kind::StaticText, QRect(20, 254, 580, 40), &Text_Prefs_StartPointSamplesInstructions2},
};

// Three sections: the two analysis switches, the part of the track read, and the range the
// found tempo is kept in, on one row (box, label, lower bound, "...and...", upper bound).
const std::array kBPMPane{
    Control{"BPMCalcOnLoadCheckBox", Kind::CheckBox, QRect(20, 14, 20, 20)},
    Control{"BPMCalcOnLoadStaticText", Kind::StaticText, QRect(40, 14, 560, 40), &Text_Prefs_BPMCalcOnLoad},
    Control{"BPMStopOnEstimateCheckBox", Kind::CheckBox, QRect(20, 64, 20, 20)},
    Control{"BPMStopOnEstimateStaticText", Kind::StaticText, QRect(40, 64, 560, 40), &Text_Prefs_BPMStopOnEstimate},
    Control{"BPMSeparator1", Kind::Separator, QRect(20, 114, 580, 4)},
    Control{"BPMFractionStaticText", Kind::StaticText, QRect(20, 134, 580, 20), &Text_Prefs_BPMFraction},
    Control{"BPMFractionToUseSlider", Kind::Slider, QRect(30, 164, 560, 16)},
    Control{"BPMValStaticText", Kind::CentredText, QRect(18, 184, 40, 20), &Percent<50>, nullptr, -1, 0},
    Control{"BPMValStaticText", Kind::CentredText, QRect(127, 184, 40, 20), &Percent<60>, nullptr, -1, 1},
    Control{"BPMValStaticText", Kind::CentredText, QRect(236, 184, 40, 20), &Percent<70>, nullptr, -1, 2},
    Control{"BPMValStaticText", Kind::CentredText, QRect(345, 184, 40, 20), &Percent<80>, nullptr, -1, 3},
    Control{"BPMValStaticText", Kind::CentredText, QRect(454, 184, 40, 20), &Percent<90>, nullptr, -1, 4},
    Control{"BPMValStaticText", Kind::CentredText, QRect(563, 184, 40, 20), &Percent<100>, nullptr, -1, 5},
    Control{"BPMFractionInstructions1StaticText", Kind::StaticText, QRect(20, 214, 580, 40), &Text_Prefs_BPMFractionInstructions1},
    Control{"BPMFractionInstructions2StaticText", Kind::StaticText, QRect(20, 264, 580, 40), &Text_Prefs_BPMFractionInstructions2},
    Control{"BPMSeparator2", Kind::Separator, QRect(20, 314, 580, 4)},
    Control{"BPMKeepWithinThisRangeCheckBox", Kind::CheckBox, QRect(20, 334, 20, 20)},
    Control{"BPMKeepWithinThisRangeStaticText", Kind::StaticText, QRect(40, 334, 250, 40), &Text_Prefs_BPMKeepWithinThisRange},
    Control{"BPMLowerValueEditField", Kind::EditField, QRect(300, 332, 50, 22)},
    Control{"BPMRangeAndStaticText", Kind::CentredText, QRect(356, 334, 60, 20), &Text_Prefs_BPMAnd},
    Control{"BPMHigherValueEditField", Kind::EditField, QRect(422, 332, 50, 22)},
};
// The two bevel buttons lie right of the pane's 620 pixels: they are never seen by themselves,
// only drawn into the grid's rows.
const std::array kControllersPane{
    Control{"InstalledControllerPluginsStaticText", Kind::LineText, QRect(20, 20, 338, 20), &Text_Prefs_ControllersInstalledControllerPlugins},
    Control{"OptionsBevelButton", Kind::PushButton, QRect(640, 20, 100, 18), &Text_Prefs_ControllersOptions, nullptr, -1, ControlRegistry::kNoIndex, 11},
    Control{"WebSiteBevelButton", Kind::PushButton, QRect(760, 20, 100, 18), &Text_Prefs_ControllersWebSite, nullptr, -1, ControlRegistry::kNoIndex, 11},
};
// clang-format on

// Shows a file's path wrapping after any "/" as well as at spaces: a long path has few spaces.
class PathStaticText : public StaticText {
public:
    using StaticText::StaticText;

protected:
    // Works on the result of the base class, so whatever StaticText does to a text for display
    // comes first. The text passed in is left as it is; the extra characters exist only in the
    // returned string.
    QString Shown(const QString& text) const override {
        QString shown = StaticText::Shown(text);
        // U+200B is a zero-width space: it is invisible but lets a line break after it.
        // "/Music/a.xml" gains two characters and can wrap after either slash.
        shown.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
        return shown;
    }
};

// Makes the widget for one table row as a child of `pane`, which therefore deletes it. Only what
// depends on the kind is set here; name, bounds and font are the same work for every kind and are
// left to Build.
QWidget* NewControl(const Control& row, QWidget& pane) {
    // The text is fetched at this moment and stored in the widget as a plain string, so it does
    // not follow a later change of the text function's result. A row without a text function gives
    // an empty string, as for the check boxes whose caption is a separate static text.
    const QString text = row.text != nullptr ? row.text() : QString();
    switch (row.kind) {
    case Kind::GroupBox:
        return new QGroupBox(text, &pane);
    case Kind::StaticText:
    case Kind::LineText:
    case Kind::CentredText:
    case Kind::PathText: {
        // The choice of class is the only thing that sets a path text apart: it is then handled as
        // a StaticText, and the override of Shown adds the places to wrap.
        auto* label = row.kind == Kind::PathText ? new PathStaticText(&pane) : new StaticText(&pane);
        label->SetText(text);
        // Top alignment keeps the first line at the same height whether the text needs one line or
        // wraps to several within its bounds.
        label->setAlignment(row.kind == Kind::CentredText ? Qt::AlignHCenter | Qt::AlignTop
                                                          : Qt::AlignLeft | Qt::AlignTop);
        // Scale labels are only 20 or 40 pixels wide and must stay on one line under their slider
        // position; the other static texts may wrap into the height their row gives them.
        label->setWordWrap(row.kind != Kind::CentredText && row.kind != Kind::LineText);
        // The palette is copied, changed and set again because palette() gives read-only access.
        // Without a colour group, setColor applies black to the active, inactive and disabled
        // groups alike, whatever the system theme uses for text.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        return label;
    }
    // The row's `rows` and `selectedRow` are not read for this kind, so filling them in a table
    // has no effect; the pane has to add the entries.
    case Kind::RowTagPopupMenu:
        return new ReturnSelectedRowTagPopupMenu(&pane);
    case Kind::PopupMenu: {
        auto* popup = new QComboBox(&pane);
        // Null is the case for the pitch lock quality popup, which stays empty until its pane adds
        // the rows.
        if (row.rows != nullptr)
            popup->addItems(row.rows());
        // Has to follow addItems: an empty combo box has no row to select, and adding the first
        // row makes row 0 current by itself. With the default of -1 this call clears that
        // selection again.
        popup->setCurrentIndex(row.selectedRow);
        return popup;
    }
    case Kind::Separator: {
        auto* line = new QFrame(&pane);
        // 4 by 40 gives a vertical line and 580 by 4 a horizontal one; equal sides fall to
        // horizontal.
        line->setFrameShape(row.bounds.height() > row.bounds.width() ? QFrame::VLine : QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    case Kind::CheckBox:
        return new QCheckBox(text, &pane);
    case Kind::PushButton: {
        auto* button = new QPushButton(text, &pane);
        // Inside a QDialog a push button is auto-default unless told otherwise, so Enter could
        // press it when it has the focus instead of the dialog's own default button.
        button->setAutoDefault(false);
        return button;
    }
    case Kind::Slider: {
        // Its pane gives the range; every step is one unit, and the value follows the drag.
        auto* slider = new QSlider(Qt::Horizontal, &pane);
        slider->setSingleStep(1);
        // Qt's default page step is 10, which would cross the whole 1 to 10 scale of the start
        // point slider with one click in the groove or one Page Up.
        slider->setPageStep(1);
        slider->setTracking(true);
        return slider;
    }
    case Kind::EditField: {
        // Up to three digits and nothing else; empty is allowed.
        auto* field = new QLineEdit(&pane);
        // The length limit also cuts text set by code, while the validator judges only what the
        // user enters; setText does not consult it.
        field->setMaxLength(3);
        // The line edit does not take ownership of a validator set on it, so the field is made its
        // parent and deletes it. Since the pattern accepts zero digits, whoever reads the field
        // has to deal with an empty string.
        field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), field));
        return field;
    }
    }
    // Each Kind returns from its own case, so this is reached only by a value outside the
    // enumeration. Build uses the result without testing it, so a new Kind needs a case above
    // before a table may use it.
    return nullptr;
}

} // namespace

// Like the accessors below, returns a view into a table with static storage: nothing is copied,
// and the span stays valid for as long as the program runs.
std::span<const Control> DisplayPane() {
    return kDisplayPane;
}

std::span<const Control> iTunesPane() {
    return kiTunesPane;
}

std::span<const Control> iPodsPane() {
    return kiPodsPane;
}

std::span<const Control> AutoGainPane() {
    return kAutoGainPane;
}

std::span<const Control> StartPointPane() {
    return kStartPointPane;
}

std::span<const Control> BPMPane() {
    return kBPMPane;
}

std::span<const Control> PitchLockPane() {
    return kPitchLockPane;
}

std::span<const Control> EQPane() {
    return kEQPane;
}

std::span<const Control> ControllersPane() {
    return kControllersPane;
}

// All controls become direct children of `pane`, including those drawn inside a group box, so
// disabling or moving a group box does not affect them. Later siblings are stacked above earlier
// ones, which is why a group box placed after its controls would cover them. Nothing is shown
// here: the controls appear when the pane does, and those added to a pane already visible would
// stay hidden until shown.
void Build(QWidget& pane, ControlRegistry& controls, std::span<const Control> rows) {
    for (const Control& row : rows) {
        QWidget* control = NewControl(row, pane);
        // Members of a control array get the same object name, for example all five auto gain
        // scale labels, so findChild by name cannot tell them apart; the index passed to the
        // registry does.
        control->setObjectName(QString::fromLatin1(row.name));
        // The bounds are fixed and no layout manager is involved, so a longer translation does not
        // push its neighbours aside and has to fit its row's rectangle.
        control->setGeometry(row.bounds);
        QFont font = control->font();
        // A size in pixels, unlike one in points, does not vary with the screen's logical DPI,
        // which keeps the texts in proportion to the pixel bounds.
        font.setPixelSize(row.textSize);
        control->setFont(font);
        // Controls that stand alone pass kNoIndex, the default of the table's `index` field.
        controls.Add(*control, QString::fromLatin1(row.name), row.index);
    }
}

} // namespace GeneralPrefsPaneLayout
