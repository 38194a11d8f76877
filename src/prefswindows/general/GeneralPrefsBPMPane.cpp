#include "prefswindows/general/GeneralPrefsBPMPane.h"

#include "core/ModMsgBox.h"
#include "prefs/ModPrefs.h"
#include "texts/ModLocalisation.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFewestPercent = 50; // of the track
constexpr int kMostPercent = 100;

constexpr const char* kCalcOnLoad = "BPMCalcOnLoadCheckBox";
constexpr const char* kStopOnEstimate = "BPMStopOnEstimateCheckBox";
constexpr const char* kKeepWithinRange = "BPMKeepWithinThisRangeCheckBox";
constexpr const char* kFraction = "BPMFractionToUseSlider";
constexpr const char* kLower = "BPMLowerValueEditField";
constexpr const char* kHigher = "BPMHigherValueEditField";

// The slider's position for a stored fraction (percent): rounded into its range; a value that
// is not a number shows the whole track.
int SliderPercent(double fraction) {
    if (!std::isfinite(fraction))
        return kMostPercent;
    return int(std::lround(std::clamp(fraction, double(kFewestPercent), double(kMostPercent))));
}

// The field's digits (a leading 0 counts for nothing); empty keeps `stored`.
int BoundFrom(const QLineEdit& field, int stored) {
    const QString digits = field.text().trimmed();
    bool ok = false;
    const int bound = digits.toInt(&ok, 10);
    return ok ? bound : stored;
}

} // namespace

GeneralPrefsBPMPane::GeneralPrefsBPMPane(GeneralPrefsNeighbours& neighbours, QWidget* parent)
    : GeneralPrefsPane(neighbours, GeneralPrefsPaneLayout::BPMPane(), parent) {
    SetUpSlider(kFraction, kFewestPercent, kMostPercent, kMostPercent);
    TogglesOnMouseDown("BPMCalcOnLoadStaticText", ControlRegistry::kNoIndex, kCalcOnLoad);
    TogglesOnMouseDown("BPMStopOnEstimateStaticText", ControlRegistry::kNoIndex, kStopOnEstimate);
    TogglesOnMouseDown("BPMKeepWithinThisRangeStaticText", ControlRegistry::kNoIndex, kKeepWithinRange);
    TogglesOnMouseDown("BPMRangeAndStaticText", ControlRegistry::kNoIndex, kKeepWithinRange);
    connect(&CheckBox(kKeepWithinRange), &QCheckBox::toggled, this,
            [this] { BPMKeepWithinThisRangeCheckBox_Action(); });
}

void GeneralPrefsBPMPane::BPMKeepWithinThisRangeCheckBox_Action() {
    // The range's own label stays usable, so the range can always be switched on from it.
    const bool keep = CheckBox(kKeepWithinRange).isChecked();
    EditField(kLower).setEnabled(keep);
    EditField(kHigher).setEnabled(keep);
    Controls().Get<QLabel>(QStringLiteral("BPMRangeAndStaticText")).setEnabled(keep);
}

void GeneralPrefsBPMPane::LoadPreferencesIntoPane() {
    CheckBox(kCalcOnLoad).setChecked(ModPrefs::PrefsBPMCalcOnLoad);
    CheckBox(kStopOnEstimate).setChecked(ModPrefs::PrefsBPMStopBPMCalculationOnInitialEstimate);
    Slider(kFraction).setValue(SliderPercent(ModPrefs::PrefsBPMFractionOfSongToUse));
    CheckBox(kKeepWithinRange).setChecked(ModPrefs::PrefsBPMKeepWithinRange);
    // The box's handler runs only when its value changed.
    BPMKeepWithinThisRangeCheckBox_Action();
    EditField(kLower).setText(QString::number(ModPrefs::PrefsBPMRealisticMinimum));
    EditField(kHigher).setText(QString::number(ModPrefs::PrefsBPMRealisticMaximum));
    neighbours_.TaskAllChannels();
}

int GeneralPrefsBPMPane::RealisticMinimum() const {
    return BoundFrom(EditField(kLower), ModPrefs::PrefsBPMRealisticMinimum);
}

int GeneralPrefsBPMPane::RealisticMaximum() const {
    return BoundFrom(EditField(kHigher), ModPrefs::PrefsBPMRealisticMaximum);
}

bool GeneralPrefsBPMPane::TestSavePreferencesFromPane(GeneralPrefsChangeFlags&) {
    // With the range off its fields cannot be edited, and they act only once it is on again.
    if (!CheckBox(kKeepWithinRange).isChecked() || RealisticMinimum() < RealisticMaximum())
        return true;
    ModMsgBox::ErrorMessageBox(ModLocalisation::Text_Prefs_BPMRangeInvalid());
    return false;
}

QWidget* GeneralPrefsBPMPane::RefusedControl() const {
    return &EditField(kLower);
}

void GeneralPrefsBPMPane::SavePreferencesFromPane() {
    ModPrefs::PrefsBPMCalcOnLoad = CheckBox(kCalcOnLoad).isChecked();
    ModPrefs::PrefsBPMStopBPMCalculationOnInitialEstimate = CheckBox(kStopOnEstimate).isChecked();
    ModPrefs::PrefsBPMFractionOfSongToUse = Slider(kFraction).value();
    ModPrefs::PrefsBPMKeepWithinRange = CheckBox(kKeepWithinRange).isChecked();
    ModPrefs::PrefsBPMRealisticMinimum = RealisticMinimum();
    ModPrefs::PrefsBPMRealisticMaximum = RealisticMaximum();
}
