// The auto gain, start point and BPM panes: caption texts that toggle their boxes, sliders
// given stored values outside their range, and the BPM range's bounds.
#include "prefswindows/general/GeneralPrefsFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Passed for a control that is registered by name alone; a number instead picks one of several
// controls sharing a name.
constexpr int kNone = ControlRegistry::kNoIndex;

const QString kRangeInvalid = QStringLiteral("The first BPM value must be lower than the second.");

// The helpers look a control up by name at each call and keep no reference, so a test that opens
// the window again in a loop does not hold on to controls of an earlier opening.
class GeneralPrefsAnalysisPanesTest : public GeneralPrefsFixture {
protected:
    QSlider& Slider(int pane, const char* name) { return Control<QSlider>(pane, name); }
    QLineEdit& Field(const char* name) { return Control<QLineEdit>(kBPM, name); }
    // Every box of the pane, ticked or not.
    QList<bool> Boxes(int pane) {
        // findChildren returns an unchanged pane's boxes in the same order each time, so two lists
        // taken before and after a press can be compared place by place.
        QList<bool> ticked;
        for (QCheckBox* box : window->Pane(pane).findChildren<QCheckBox*>())
            ticked << box->isChecked();
        return ticked;
    }
};

TEST_F(GeneralPrefsAnalysisPanesTest, ThePanesShowAFreshFilesDefaults) {
    Open();
    for (const auto& [pane, box] : std::initializer_list<std::pair<int, const char*>>{
             {kAutoGain, "AutoGainCalcOnLoadCheckBox"},
             {kAutoGain, "AutoGainUseAutoGainCheckbox"},
             {kStartPoint, "StartPointCalcOnLoadCheckBox"},
             {kStartPoint, "StartPointUseStartPointCheckbox"},
             {kBPM, "BPMCalcOnLoadCheckBox"},
             {kBPM, "BPMStopOnEstimateCheckBox"},
             {kBPM, "BPMKeepWithinThisRangeCheckBox"},
         })
        EXPECT_TRUE(CheckBox(pane, box).isChecked()) << box;
    EXPECT_EQ(Slider(kAutoGain, "AutoGainImportSampleCountSlider").value(), 5);
    EXPECT_EQ(Slider(kStartPoint, "StartPointImportSampleCountSlider").value(), 3);
    EXPECT_EQ(Slider(kBPM, "BPMFractionToUseSlider").value(), 100);
    EXPECT_EQ(Field("BPMLowerValueEditField").text(), QStringLiteral("80"));
    EXPECT_EQ(Field("BPMHigherValueEditField").text(), QStringLiteral("180"));
    // The fields and the text between them are enabled because the range box is ticked by default;
    // the press test below relies on the same starting state.
    EXPECT_TRUE(Field("BPMLowerValueEditField").isEnabled());
    EXPECT_TRUE(Control<QLabel>(kBPM, "BPMRangeAndStaticText").isEnabled());
}

// A press on a caption text inverts its box once, at the press; a press on any other text of
// the pane changes no box.
TEST_F(GeneralPrefsAnalysisPanesTest, APressOnACaptionTextTogglesItsBoxOnce) {
    // Each row names a text and the box it should toggle. For a null box the states of all boxes
    // on the pane are compared, so a press that reached a wrong box would show as well.
    const struct {
        int pane;
        const char* text;
        int index;
        const char* box; // null: no box changes
    } presses[] = {
        {kAutoGain, "AutoGainCalcOnLoadStaticText", kNone, "AutoGainCalcOnLoadCheckBox"},
        {kAutoGain, "AutoGainUseAutoGainStaticText", kNone, "AutoGainUseAutoGainCheckbox"},
        {kAutoGain, "AutoGainOnImportStaticText", kNone, nullptr},
        {kAutoGain, "AutoGain5ValStaticText", 2, nullptr},
        {kAutoGain, "AutoGainExplanationStaticText", 1, nullptr},
        {kStartPoint, "StartPointCalcOnLoadStaticText", 0, "StartPointCalcOnLoadCheckBox"},
        {kStartPoint, "StartPointUseStartPointStaticText", 0, "StartPointUseStartPointCheckbox"},
        {kStartPoint, "StartPointSamplesStaticText", kNone, nullptr},
        {kStartPoint, "StartPointValStaticText", 9, nullptr},
        {kStartPoint, "StartPointSamplesInstructions2StaticText", kNone, nullptr},
        {kBPM, "BPMCalcOnLoadStaticText", kNone, "BPMCalcOnLoadCheckBox"},
        {kBPM, "BPMStopOnEstimateStaticText", kNone, "BPMStopOnEstimateCheckBox"},
        {kBPM, "BPMKeepWithinThisRangeStaticText", kNone, "BPMKeepWithinThisRangeCheckBox"},
        {kBPM, "BPMRangeAndStaticText", kNone, "BPMKeepWithinThisRangeCheckBox"},
        {kBPM, "BPMFractionStaticText", kNone, nullptr},
        {kBPM, "BPMValStaticText", 0, nullptr},
        {kBPM, "BPMFractionInstructions1StaticText", kNone, nullptr},
    };
    Open();
    for (const auto& each : presses) {
        SCOPED_TRACE(each.text);
        window->SelectPane(each.pane);
        auto& text = Control<QLabel>(each.pane, each.text, each.index);
        const QList<bool> before = Boxes(each.pane);
        // Press and release are sent apart, so that a toggle on the release, or one on both, would
        // be noticed.
        QTest::mousePress(&text, Qt::LeftButton);
        if (each.box == nullptr) {
            EXPECT_EQ(Boxes(each.pane), before);
            QTest::mouseRelease(&text, Qt::LeftButton);
            continue;
        }
        QCheckBox& box = CheckBox(each.pane, each.box);
        // Each box named in the table starts ticked, so the first press must untick it.
        EXPECT_FALSE(box.isChecked()) << "on the press";
        QTest::mouseRelease(&text, Qt::LeftButton);
        EXPECT_FALSE(box.isChecked()) << "the release changes nothing";
        // A click is one more press and release, which ticks the box again. Later rows need that:
        // two of the BPM texts toggle the same range box, and the second expects to find it
        // ticked.
        QTest::mouseClick(&text, Qt::LeftButton);
        EXPECT_TRUE(box.isChecked()) << "two presses restore it";
    }
    // The range's label switches the range off: its fields and "...and..." follow, the label
    // itself stays usable.
    QTest::mouseClick(&Control<QLabel>(kBPM, "BPMKeepWithinThisRangeStaticText"), Qt::LeftButton);
    EXPECT_FALSE(Field("BPMLowerValueEditField").isEnabled());
    EXPECT_FALSE(Field("BPMHigherValueEditField").isEnabled());
    EXPECT_FALSE(Control<QLabel>(kBPM, "BPMRangeAndStaticText").isEnabled());
    EXPECT_TRUE(Control<QLabel>(kBPM, "BPMKeepWithinThisRangeStaticText").isEnabled());
    // This text is disabled at this point, and Qt by default keeps mouse events from a disabled
    // widget. The press must still reach the box, or the range could not be switched on again from
    // here.
    QTest::mouseClick(&Control<QLabel>(kBPM, "BPMRangeAndStaticText"), Qt::LeftButton);
    EXPECT_TRUE(Field("BPMHigherValueEditField").isEnabled());
}

// No box of these panes disables another, and every value is stored.
TEST_F(GeneralPrefsAnalysisPanesTest, EveryValueIsStoredAndNoFlagIsRaised) {
    Open();
    for (int pane : {kAutoGain, kStartPoint, kBPM}) {
        for (QCheckBox* box : window->Pane(pane).findChildren<QCheckBox*>())
            box->setChecked(false);
    }
    // Checked while all boxes of the three panes are off, so neither control depends on a box
    // beside it.
    EXPECT_TRUE(Slider(kAutoGain, "AutoGainImportSampleCountSlider").isEnabled());
    EXPECT_TRUE(CheckBox(kStartPoint, "StartPointUseStartPointCheckbox").isEnabled());
    Slider(kAutoGain, "AutoGainImportSampleCountSlider").setValue(17);
    Slider(kStartPoint, "StartPointImportSampleCountSlider").setValue(8);
    Slider(kBPM, "BPMFractionToUseSlider").setValue(64);
    for (int pane : {kAutoGain, kStartPoint, kBPM}) {
        // The test comes before the save, while the edited values still differ from the stored
        // ones; after a save there would be no change left that could raise a flag.
        ExpectPassingWithoutAFlag(pane);
        // The pane is saved directly instead of through OK, so the values checked below come from
        // the panes' own saves.
        window->Pane(pane).SavePreferencesFromPane();
    }
    for (bool setting : {ModPrefs::PrefsAutoGainCalcOnLoad, ModPrefs::PrefsAutoGainUseAutoGain,
                         ModPrefs::PrefsStartPointCalcOnLoad, ModPrefs::PrefsStartPointUseStartPoint,
                         ModPrefs::PrefsBPMCalcOnLoad, ModPrefs::PrefsBPMStopBPMCalculationOnInitialEstimate,
                         ModPrefs::PrefsBPMKeepWithinRange})
        EXPECT_FALSE(setting);
    EXPECT_EQ(ModPrefs::PrefsAutoGainImportSampleCount, 17);
    EXPECT_EQ(ModPrefs::PrefsStartPointImportSampleCount, 8);
    // The slider holds whole numbers and the preference a double, so 64 is stored as 64.0.
    EXPECT_EQ(ModPrefs::PrefsBPMFractionOfSongToUse, 64.0);
    EXPECT_EQ(ModPrefs::PrefsBPMRealisticMinimum, 80) << "the range off still stores its fields";
    EXPECT_EQ(ModPrefs::PrefsBPMRealisticMaximum, 180);
    EXPECT_TRUE(recorder.Dialogs().isEmpty());
    EXPECT_TRUE(neighbours.calls.isEmpty());
}

// A stored value outside a slider's range shows clamped into it; OK stores what it shows.
TEST_F(GeneralPrefsAnalysisPanesTest, AStoredValueOutsideASlidersRangeShowsClampedAndIsStoredSo) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The first three values of a row are stored, the last three are what the sliders show. The
    // ranges are 5 to 25, 1 to 10 and 50 to 100: in the "above" row 40 shows as 25, 11 as 10 and
    // 250 as 100. A fraction is rounded, not cut, so 75.6 shows as 76. Values that are not finite
    // show as 100, minus infinity included, while the finite -1e300 is clamped to 50.
    const struct {
        const char* what;
        int autoGain, startPoint;
        double fraction;
        int shownAutoGain, shownStartPoint, shownFraction;
    } cases[] = {
        {"below", 2, 0, 30.0, 5, 1, 50},
        {"above", 40, 11, 250.0, 25, 10, 100},
        {"far outside", -2147483647, 2147483647, -1e300, 5, 10, 50},
        {"a fraction", 12, 4, 75.6, 12, 4, 76},
        {"not a number", 5, 3, nan, 5, 3, 100},
        {"infinite", 5, 3, infinity, 5, 3, 100},
        {"minus infinite", 5, 3, -infinity, 5, 3, 100},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        ModPrefs::PrefsAutoGainImportSampleCount = each.autoGain;
        ModPrefs::PrefsStartPointImportSampleCount = each.startPoint;
        ModPrefs::PrefsBPMFractionOfSongToUse = each.fraction;
        // The preferences must be set before this, since the sliders take their values when the
        // window loads.
        Open();
        EXPECT_EQ(Slider(kAutoGain, "AutoGainImportSampleCountSlider").value(), each.shownAutoGain);
        EXPECT_EQ(Slider(kStartPoint, "StartPointImportSampleCountSlider").value(), each.shownStartPoint);
        EXPECT_EQ(Slider(kBPM, "BPMFractionToUseSlider").value(), each.shownFraction);
        PressOK();
        EXPECT_EQ(ModPrefs::PrefsAutoGainImportSampleCount, each.shownAutoGain);
        EXPECT_EQ(ModPrefs::PrefsStartPointImportSampleCount, each.shownStartPoint);
        // OK writes back what is shown even though no slider was moved, so a stored 30.0 becomes
        // 50.0 and a NaN becomes 100.0.
        EXPECT_EQ(ModPrefs::PrefsBPMFractionOfSongToUse, double(each.shownFraction));
    }
}

// An empty field keeps the bound stored; while the range is in use the minimum must lie below
// the maximum, else OK is refused on the BPM pane with the lower field focused.
TEST_F(GeneralPrefsAnalysisPanesTest, TheBPMBoundsAreStoredAsNumbersAndAnInvertedRangeIsRefused) {
    // The last two numbers are the bounds stored after OK; a refused row keeps 80 and 180. An
    // empty field is judged by its stored bound: "" with "070" compares 80 with 70 and is refused.
    // Equal bounds are refused too, and "080" is stored as 80. With the range off, 150 and 100 are
    // stored as they are.
    const struct {
        const char* lower;
        const char* higher;
        bool range;
        bool accepted;
        int minimum, maximum;
    } cases[] = {
        {"080", "180", true, true, 80, 180},   {"", "170", true, true, 80, 170},
        {"90", "", true, true, 90, 180},       {"", "", true, true, 80, 180},
        {"0", "999", true, true, 0, 999},      {"150", "100", true, false, 80, 180},
        {"100", "100", true, false, 80, 180},  {"", "070", true, false, 80, 180},
        {"150", "100", false, true, 150, 100},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(each.lower, each.higher).arg(each.range).toStdString());
        // Brings the stored bounds back to 80 and 180 for each row. An empty field falls back on
        // them: without this the row "90", "" would find the 170 stored by the row before it
        // instead of 180.
        SetUp();
        Open();
        // Starts on another pane, so that a refusal has to bring up the BPM pane itself.
        window->SelectPane(kDisplay);
        Field("BPMLowerValueEditField").setText(QLatin1String(each.lower));
        Field("BPMHigherValueEditField").setText(QLatin1String(each.higher));
        CheckBox(kBPM, "BPMKeepWithinThisRangeCheckBox").setChecked(each.range);
        // Messages of earlier rows may still be in the recorder, so each row looks only at those
        // added after this count.
        const qsizetype before = recorder.Messages().size();
        PressOK();
        EXPECT_EQ(window->isVisible(), !each.accepted);
        EXPECT_EQ(ModPrefs::PrefsBPMRealisticMinimum, each.minimum);
        EXPECT_EQ(ModPrefs::PrefsBPMRealisticMaximum, each.maximum);
        if (each.accepted) {
            EXPECT_EQ(recorder.Messages().size(), before);
            continue;
        }
        EXPECT_EQ(recorder.Messages().mid(before), QStringList{kRangeInvalid});
        EXPECT_EQ(window->ShownPane(), &window->Pane(kBPM));
        // The refusal stores the BPM pane's index as the selected tab, although no bound has been
        // saved.
        EXPECT_EQ(ModPrefs::PrefsSelectedTab, kBPM);
        EXPECT_EQ(window->focusWidget(), &Field("BPMLowerValueEditField"));
    }
}

TEST_F(GeneralPrefsAnalysisPanesTest, ABPMFieldTakesUpToThreeDigitsAndNothingElse) {
    Open();
    window->SelectPane(kBPM);
    QLineEdit& lower = Field("BPMLowerValueEditField");
    // The field starts with "80", which would take up two of its three places.
    lower.clear();
    // Typed key by key. The minus, letters, space and point are dropped, 1, 2 and 3 fill the
    // field, and 4 and 5 no longer fit.
    QTest::keyClicks(&lower, QStringLiteral("-1a2 .b345"));
    EXPECT_EQ(lower.text(), QStringLiteral("123"));
}

} // namespace
