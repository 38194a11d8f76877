// The setup assistant's layout against a table typed from its description: every page
// current in turn and grabbed, every control of the frame and the thirteen pages at its
// place with its text, style and state when built.
#include "controls/StaticText.h"
#include "prefswindows/assistant/AssistantDevicesFixture.h"
#include "prefswindows/assistant/FakeMachine.h"
#include "prefswindows/assistant/SetupAssistantWindow.h"
#include "support/BuildTree.h"
#include "support/qt/NoControlIndex.h"
#include "support/qt/WindowLayoutCheck.h"
#include "texts/ModLocalisation.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace ModLocalisation;
using WindowLayoutCheck::ExpectedControl;
using WindowLayoutCheck::kAllPages;

// A look stands for a pixel size, boldness and wrapping that many controls share; Row() turns it
// into the single values the layout check compares. A new look needs its case there as well.
enum class Look { Title, Body, Note, Label, LabelBold, SmallOneLine, Advice, Button, Popup, Default };
// Separate bits, so they can be combined with |. Zero means enabled, shown and without a tick to
// check. Ticked and unticked are two flags because "not ticked" has to differ from "cannot be
// ticked".
enum : unsigned { kDisabledAtFirst = 1, kHiddenAtFirst = 2, kTicked = 4, kUnticked = 8 };

// Builds one expected control from the short form of the table. The index tells apart controls
// that share a name, and the page is the one the control belongs to, or kAllPages for the frame
// that stays visible throughout.
ExpectedControl Row(const char* name, int index, int page, QRect bounds, const QString& text, Look look,
                    unsigned state) {
    // The braces fill the first five fields in their declared order, so this line depends on the
    // order of ExpectedControl's members. Style and state are filled in below.
    ExpectedControl row{QString::fromLatin1(name), index, page, bounds, text};
    // Writes the three style values straight into the row. The wrapping is optional: std::nullopt
    // leaves it unstated for controls that are not static texts, such as buttons and popups.
    const auto style = [&](int pixelSize, bool bold, std::optional<bool> wraps) {
        row.pixelSize = pixelSize;
        row.bold = bold;
        row.wraps = wraps;
    };
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a look is added.
    switch (look) {
    case Look::Title:
        style(14, true, false);
        break;
    // Body and Note are the running texts. Both wrap, so their room is judged by height; the looks
    // for titles and labels do not wrap and are judged by width.
    case Look::Body:
        style(13, false, true);
        break;
    case Look::Note:
        style(11, false, true);
        break;
    case Look::Label:
        style(13, false, false);
        break;
    // Used for the step of the page shown at the start. The other seven steps begin as plain,
    // disabled labels and become bold and enabled as the flow reaches them.
    case Look::LabelBold:
        style(13, true, false);
        break;
    case Look::SmallOneLine:
        style(11, false, false);
        break;
    // The one look that also states an alignment; for the others the row keeps what
    // ExpectedControl starts with.
    case Look::Advice:
        style(16, true, true);
        row.alignment = Qt::AlignHCenter | Qt::AlignTop;
        break;
    case Look::Button:
        style(13, false, std::nullopt);
        break;
    case Look::Popup:
        style(12, false, std::nullopt);
        break;
    // For controls whose font size is not set apart: radio buttons, check boxes, the device list,
    // the page panel and Rescan. The size is the layout check's own constant, so no number is
    // repeated here.
    case Look::Default:
        style(WindowLayoutCheck::kDefaultSize, false, std::nullopt);
        break;
    }
    // The flags name the exceptions, so both are turned round into plain properties: state 0 gives
    // enabled and not hidden, and kDisabledAtFirst gives enabled == false.
    row.enabled = (state & kDisabledAtFirst) == 0;
    row.hidden = (state & kHiddenAtFirst) != 0;
    // Only a row that carries one of the two flags gets an expected tick. With kUnticked, 8 & 12
    // is not zero, so a value is set, and 8 & 4 is zero, so that value is false. A row with
    // neither flag leaves checked as it was.
    if ((state & (kTicked | kUnticked)) != 0)
        row.checked = (state & kTicked) != 0;
    return row;
}

// Typed from the window's description, apart from the window's own layout table.
std::vector<ExpectedControl> ExpectedControls() {
    // clang-format off
    return {
        Row("AssistantPagePanel", kNoIndex, kAllPages, {166, 10, 430, 351}, QString(), Look::Default, 0),
        Row("ProgressStaticText", 0, kAllPages, {38, 57, 126, 20}, Text_Assistant_Introduction(), Look::LabelBold, 0),
        Row("ProgressStaticText", 1, kAllPages, {38, 82, 126, 20}, Text_Assistant_MixerOptions(), Look::Label, kDisabledAtFirst),
        Row("ProgressStaticText", 2, kAllPages, {38, 107, 126, 20}, Text_Assistant_OutputDevices(), Look::Label, kDisabledAtFirst),
        Row("ProgressStaticText", 3, kAllPages, {38, 132, 126, 20}, Text_Assistant_OutputSetup(), Look::Label, kDisabledAtFirst),
        Row("ProgressStaticText", 4, kAllPages, {38, 157, 126, 20}, Text_Assistant_PitchLock(), Look::Label, kDisabledAtFirst),
        Row("ProgressStaticText", 5, kAllPages, {38, 182, 126, 20}, Text_Assistant_iTunesIntegration(), Look::Label, kDisabledAtFirst),
        Row("ProgressStaticText", 6, kAllPages, {38, 207, 126, 20}, Text_Assistant_iPodIntegration(), Look::Label, kDisabledAtFirst),
        Row("ProgressStaticText", 7, kAllPages, {38, 232, 126, 20}, Text_Assistant_Conclusion(), Look::Label, kDisabledAtFirst),
        Row("GoBackButton", kNoIndex, kAllPages, {392, 376, 96, 20}, Text_Assistant_GoBack(), Look::Button, kDisabledAtFirst),
        Row("ContinueButton", kNoIndex, kAllPages, {500, 376, 96, 20}, Text_Assistant_Continue(), Look::Button, 0),
        Row("IntroductionTitleStaticText", kNoIndex, 0, {175, 11, 407, 20}, Text_Assistant_Introduction(), Look::Title, 0),
        Row("IntroductionPageStaticText1", kNoIndex, 0, {188, 51, 394, 288}, Text_Assistant_Introduction_Text1(), Look::Body, 0),
        Row("MixerOptionsTitleStaticText", kNoIndex, 1, {175, 11, 407, 20}, Text_Assistant_MixerOptions(), Look::Title, 0),
        Row("MixerOptionsPageStaticText1", kNoIndex, 1, {188, 51, 394, 30}, Text_Assistant_MixerOptions_Text1(), Look::Body, 0),
        Row("MixerOptionsUseWhichMixerRadioButton", 0, 1, {228, 93, 18, 20}, QString(), Look::Default, kTicked),
        Row("MixerOptionsUseInternalMixerStaticText", kNoIndex, 1, {248, 93, 334, 20}, Text_Assistant_MixerOptions_UseQuendalsOnScreenSoftwareMixer(), Look::Label, 0),
        Row("MixerOptionsUseInternalMixerExplanationStaticText", kNoIndex, 1, {248, 115, 334, 60}, Text_Assistant_MixerOptions_InternalMixerDetails(), Look::Note, 0),
        Row("MixerOptionsUseWhichMixerRadioButton", 1, 1, {228, 198, 18, 20}, QString(), Look::Default, kUnticked),
        Row("MixerOptionsUseExternalMixerStaticText", kNoIndex, 1, {248, 198, 334, 20}, Text_Assistant_MixerOptions_UseAnExternalHardwareMixer(), Look::Label, 0),
        Row("MixerOptionsUseExternalMixerExplanationStaticText", kNoIndex, 1, {248, 220, 334, 60}, Text_Assistant_MixerOptions_ExternalMixerDetails(), Look::Note, 0),
        Row("OutputDevicesTitleStaticText", kNoIndex, 2, {175, 11, 407, 20}, Text_Assistant_OutputDevices(), Look::Title, 0),
        Row("OutputDevicesStaticText1", kNoIndex, 2, {188, 51, 344, 51}, Text_Assistant_OutputDevices_Text1(), Look::Body, 0),
        Row("OutputDevicesStaticText11", kNoIndex, 2, {188, 114, 394, 38}, Text_Assistant_OutputDevices_Text2(), Look::Body, 0),
        Row("OutputDevicesListBox", kNoIndex, 2, {188, 163, 394, 149}, QString(), Look::Default, 0),
        Row("RescanPushButton", kNoIndex, 2, {484, 324, 96, 20}, Text_Assistant_OutputDevices_Rescan(), Look::Default, 0),
        Row("OutputDevicesAtLeastOneDeviceStaticText", kNoIndex, 2, {188, 325, 277, 20}, Text_Assistant_OutputDevices_AtLeastOneOutputDeviceMustBeConnected(), Look::SmallOneLine, kHiddenAtFirst),
        Row("OutputSetupTitleStaticText", 0, 3, {175, 11, 407, 20}, Text_Assistant_OutputSetup(), Look::Title, 0),
        Row("OutputSetupMixerExplanationStaticText", 0, 3, {188, 51, 394, 84}, Text_Assistant_OutputSetup_InternalMixerExplanationPart1(), Look::Body, 0),
        Row("OutputSetupMixerExplanationStaticText", 4, 3, {188, 147, 394, 48}, Text_Assistant_OutputSetup_InternalMixerExplanationPart2(), Look::Body, 0),
        Row("OutputSetupMonoMixerStaticText", kNoIndex, 3, {188, 208, 394, 68}, Text_Assistant_OutputSetup_MonoMixerExplanation(), Look::Body, 0),
        Row("OutputSetupDJInStereoStaticText", kNoIndex, 3, {188, 288, 394, 59}, Text_Assistant_OutputSetup_DJInStereoExplanation(), Look::Body, 0),
        Row("OutputSetupTitleStaticText", 1, 4, {175, 11, 407, 20}, Text_Assistant_OutputSetup(), Look::Title, 0),
        Row("OutputSetupMixerExplanationStaticText", 1, 4, {188, 51, 394, 82}, Text_Assistant_OutputSetup_InternalMixerExplanationPart1(), Look::Body, 0),
        Row("OutputSetupDualMixerMasterQuestionStaticText", kNoIndex, 4, {188, 145, 394, 35}, Text_Assistant_OutputSetup_DualMixerMasterQuestion(), Look::Body, 0),
        Row("Mode3MasterOutputDevicePopupMenu", kNoIndex, 4, {188, 182, 300, 20}, QString(), Look::Popup, 0),
        Row("Mode3MasterOutputChannelPopupMenu", kNoIndex, 4, {500, 182, 80, 20}, QString(), Look::Popup, 0),
        Row("OutputSetupMixerExplanationStaticText", 5, 4, {188, 218, 394, 48}, Text_Assistant_OutputSetup_InternalMixerExplanationPart2(), Look::Body, 0),
        Row("OutputSetupDualMixerCueQuestionStaticText", kNoIndex, 4, {188, 282, 394, 35}, Text_Assistant_OutputSetup_DualMixerCueQuestion(), Look::Body, 0),
        Row("Mode3CueOutputDevicePopupMenu", kNoIndex, 4, {188, 319, 300, 20}, QString(), Look::Popup, 0),
        Row("Mode3CueOutputChannelPopupMenu", kNoIndex, 4, {500, 319, 80, 20}, QString(), Look::Popup, 0),
        Row("OutputSetupTitleStaticText", 2, 5, {175, 11, 407, 20}, Text_Assistant_OutputSetup(), Look::Title, 0),
        Row("OutputSetupMixerExplanationStaticText", 2, 5, {188, 51, 394, 20}, Text_Assistant_OutputSetup_ExternalMixerExplanation(), Look::Body, 0),
        Row("OutputSetupMonoThruExplanationStaticText", kNoIndex, 5, {188, 83, 394, 120}, Text_Assistant_OutputSetup_MonoThruExplanation(), Look::Body, 0),
        Row("OutputSetupDJInStereoStaticText1", kNoIndex, 5, {188, 215, 394, 59}, Text_Assistant_OutputSetup_DJInStereoExplanation(), Look::Body, 0),
        Row("OutputSetupTitleStaticText", 3, 6, {175, 11, 407, 20}, Text_Assistant_OutputSetup(), Look::Title, 0),
        Row("OutputSetupMixerExplanationStaticText", 3, 6, {188, 51, 394, 20}, Text_Assistant_OutputSetup_ExternalMixerExplanation(), Look::Body, 0),
        Row("OutputSetupMultiThruQuestionStaticText", kNoIndex, 6, {188, 83, 394, 35}, Text_Assistant_OutputSetup_MultiThruQuestion(), Look::Body, 0),
        Row("OutputSetupMultiThruCDPlayerStaticText", 1, 6, {188, 130, 394, 16}, Text_CDPlayer1(), Look::Label, 0),
        Row("Mode4CDPlayerOutputDevicePopupMenu", 1, 6, {188, 148, 300, 20}, QString(), Look::Popup, 0),
        Row("Mode4CDPlayerOutputChannelPopupMenu", 1, 6, {500, 148, 80, 20}, QString(), Look::Popup, 0),
        Row("OutputSetupMultiThruCDPlayerStaticText", 2, 6, {188, 180, 394, 16}, Text_CDPlayer2(), Look::Label, 0),
        Row("Mode4CDPlayerOutputDevicePopupMenu", 2, 6, {188, 198, 300, 20}, QString(), Look::Popup, 0),
        Row("Mode4CDPlayerOutputChannelPopupMenu", 2, 6, {500, 198, 80, 20}, QString(), Look::Popup, 0),
        Row("OutputSetupMultiThruCDPlayerStaticText", 3, 6, {188, 230, 394, 16}, Text_CDPlayer3(), Look::Label, 0),
        Row("Mode4CDPlayerOutputDevicePopupMenu", 3, 6, {188, 248, 300, 20}, QString(), Look::Popup, 0),
        Row("Mode4CDPlayerOutputChannelPopupMenu", 3, 6, {500, 248, 80, 20}, QString(), Look::Popup, 0),
        Row("OutputSetupMultiThruCDPlayerStaticText", 4, 6, {188, 280, 394, 16}, Text_CDPlayer4(), Look::Label, 0),
        Row("Mode4CDPlayerOutputDevicePopupMenu", 4, 6, {188, 298, 300, 20}, QString(), Look::Popup, 0),
        Row("Mode4CDPlayerOutputChannelPopupMenu", 4, 6, {500, 298, 80, 20}, QString(), Look::Popup, 0),
        Row("PitchLockTitleStaticText", kNoIndex, 7, {175, 11, 407, 20}, Text_Assistant_PitchLock(), Look::Title, 0),
        Row("PitchLockStaticText1", kNoIndex, 7, {188, 51, 344, 69}, Text_Assistant_PitchLock_Explanation1(), Look::Body, 0),
        Row("PitchLockStaticText2", kNoIndex, 7, {188, 132, 394, 69}, Text_Assistant_PitchLock_Explanation2(), Look::Body, 0),
        Row("PitchLockAdviceStaticText", kNoIndex, 7, {188, 213, 394, 19}, Text_Assistant_PitchLock_PitchLockOff(), Look::Advice, 0),
        Row("PitchLockTurnOnOffStaticText", kNoIndex, 7, {188, 253, 394, 54}, Text_Assistant_PitchLock_DontUsePitchLock(), Look::Body, 0),
        Row("iTunesIntegrationTitleStaticText", 0, 8, {175, 11, 407, 20}, Text_Assistant_iTunesIntegration(), Look::Title, 0),
        Row("iTunesIntegrationStaticText", 0, 8, {188, 51, 344, 37}, Text_Assistant_iTunesIntegration_Explanation1(), Look::Body, 0),
        Row("iTunesIntegrationStaticText", 2, 8, {188, 98, 394, 113}, Text_Assistant_iTunesIntegration_Explanation2(), Look::Body, 0),
        Row("iTunesIntegrationSaveToiTunesRadioButton", 0, 8, {228, 221, 18, 20}, QString(), Look::Default, kUnticked),
        Row("iTunesIntegrationSaveToiTunesStaticText", 0, 8, {248, 221, 100, 20}, Text_Yes(), Look::Label, 0),
        Row("iTunesIntegrationIfYouSelectYesStaticText", kNoIndex, 8, {248, 243, 334, 44}, Text_Assistant_iTunesIntegration_IfYouSelectYes(), Look::Note, 0),
        Row("iTunesIntegrationSaveToiTunesRadioButton", 1, 8, {228, 287, 18, 20}, QString(), Look::Default, kTicked),
        Row("iTunesIntegrationSaveToiTunesStaticText", 1, 8, {248, 287, 100, 20}, Text_No(), Look::Label, 0),
        Row("iTunesIntegrationIfYouSelectNoStaticText", kNoIndex, 8, {248, 309, 334, 45}, Text_Assistant_iTunesIntegration_IfYouSelectNo(), Look::Note, 0),
        Row("iTunesIntegrationTitleStaticText", 1, 9, {175, 11, 407, 20}, Text_Assistant_iTunesIntegration(), Look::Title, 0),
        Row("iTunesIntegrationStaticText", 1, 9, {188, 51, 344, 32}, Text_Assistant_iTunesIntegration_PleaseSelectWhichValues(), Look::Body, 0),
        Row("iTunesIntegrationAutoGainCheckBox", kNoIndex, 9, {228, 91, 18, 20}, QString(), Look::Default, kTicked),
        Row("iTunesIntegrationAutoGainStaticText", kNoIndex, 9, {248, 91, 100, 20}, Text_Prefs_AutoGain(), Look::Label, 0),
        Row("iTunesIntegrationAutoGainExplanationStaticText", kNoIndex, 9, {248, 113, 325, 32}, Text_Assistant_iTunesiPodIntegration_AutoGainExplanation(), Look::Note, 0),
        Row("iTunesIntegrationStartPointCheckBox", kNoIndex, 9, {228, 149, 18, 20}, QString(), Look::Default, kTicked),
        Row("iTunesIntegrationStartPointStaticText", kNoIndex, 9, {248, 149, 100, 20}, Text_Prefs_StartPoint(), Look::Label, 0),
        Row("iTunesIntegrationStartPointExplanationStaticText", kNoIndex, 9, {248, 171, 325, 32}, Text_Assistant_iTunesiPodIntegration_StartPointExplanation(), Look::Note, 0),
        Row("iTunesIntegrationBPMCheckBox", kNoIndex, 9, {228, 207, 18, 20}, QString(), Look::Default, kTicked),
        Row("iTunesIntegrationBPMStaticText", kNoIndex, 9, {248, 207, 100, 20}, Text_Prefs_BPM(), Look::Label, 0),
        Row("iTunesIntegrationBPMExplanationStaticText", kNoIndex, 9, {248, 229, 325, 32}, Text_Assistant_iTunesiPodIntegration_BPMExplanation(), Look::Note, 0),
        Row("iTunesIntegrationPreciseBPMCheckBox", kNoIndex, 9, {228, 265, 18, 20}, QString(), Look::Default, kTicked),
        Row("iTunesIntegrationPreciseBPMStaticText", kNoIndex, 9, {248, 265, 100, 20}, Text_PreciseBPM(), Look::Label, 0),
        Row("iTunesIntegrationPreciseBPMExplanationStaticText", kNoIndex, 9, {248, 287, 325, 32}, Text_Assistant_iTunesiPodIntegration_PreciseBPMExplanation(), Look::Note, 0),
        Row("iTunesIntegrationPreciseBPMPopupMenu", kNoIndex, 9, {373, 318, 200, 20}, QString(), Look::Popup, 0),
        Row("iPodIntegrationTitleStaticText", 0, 10, {175, 11, 407, 20}, Text_Assistant_iPodIntegration(), Look::Title, 0),
        Row("iTunesIntegrationStaticText", 3, 10, {188, 51, 344, 37}, Text_Assistant_iPodIntegration_Explanation1(), Look::Body, 0),
        Row("iTunesIntegrationStaticText", 4, 10, {188, 98, 394, 113}, Text_Assistant_iPodIntegration_Explanation2(), Look::Body, 0),
        Row("iPodIntegrationSaveToiPodRadioButton", 0, 10, {228, 221, 18, 20}, QString(), Look::Default, kUnticked),
        Row("iPodIntegrationSaveToiPodStaticText", 0, 10, {248, 221, 100, 20}, Text_Yes(), Look::Label, 0),
        Row("iPodIntegrationIfYouSelectYesStaticText", kNoIndex, 10, {248, 243, 334, 44}, Text_Assistant_iPodIntegration_IfYouSelectYes(), Look::Note, 0),
        Row("iPodIntegrationSaveToiPodRadioButton", 1, 10, {228, 287, 18, 20}, QString(), Look::Default, kTicked),
        Row("iPodIntegrationSaveToiPodStaticText", 1, 10, {248, 287, 100, 20}, Text_No(), Look::Label, 0),
        Row("iPodIntegrationIfYouSelectNoStaticText", kNoIndex, 10, {248, 309, 334, 45}, Text_Assistant_iPodIntegration_IfYouSelectNo(), Look::Note, 0),
        Row("iPodIntegrationTitleStaticText", 1, 11, {175, 11, 407, 20}, Text_Assistant_iPodIntegration(), Look::Title, 0),
        Row("iPodIntegrationStaticText", 1, 11, {188, 51, 344, 32}, Text_Assistant_iPodIntegration_PleaseSelectWhichValues(), Look::Body, 0),
        Row("iPodIntegrationAutoGainCheckBox", kNoIndex, 11, {228, 91, 18, 20}, QString(), Look::Default, kTicked),
        Row("iPodIntegrationAutoGainStaticText", kNoIndex, 11, {248, 91, 100, 20}, Text_Prefs_AutoGain(), Look::Label, 0),
        Row("iPodIntegrationAutoGainExplanationStaticText", kNoIndex, 11, {248, 113, 325, 32}, Text_Assistant_iTunesiPodIntegration_AutoGainExplanation(), Look::Note, 0),
        Row("iPodIntegrationStartPointCheckBox", kNoIndex, 11, {228, 149, 18, 20}, QString(), Look::Default, kTicked),
        Row("iPodIntegrationStartPointStaticText", kNoIndex, 11, {248, 149, 100, 20}, Text_Prefs_StartPoint(), Look::Label, 0),
        Row("iPodIntegrationStartPointExplanationStaticText", kNoIndex, 11, {248, 171, 325, 32}, Text_Assistant_iTunesiPodIntegration_StartPointExplanation(), Look::Note, 0),
        Row("iPodIntegrationBPMCheckBox", kNoIndex, 11, {228, 207, 18, 20}, QString(), Look::Default, kTicked),
        Row("iPodIntegrationBPMStaticText", kNoIndex, 11, {248, 207, 100, 20}, Text_Prefs_BPM(), Look::Label, 0),
        Row("iPodIntegrationBPMExplanationStaticText", kNoIndex, 11, {248, 229, 325, 32}, Text_Assistant_iTunesiPodIntegration_BPMExplanation(), Look::Note, 0),
        Row("iPodIntegrationPreciseBPMCheckBox", kNoIndex, 11, {228, 265, 18, 20}, QString(), Look::Default, kTicked),
        Row("iPodIntegrationPreciseBPMStaticText", kNoIndex, 11, {248, 265, 100, 20}, Text_PreciseBPM(), Look::Label, 0),
        Row("iPodIntegrationPreciseBPMExplanationStaticText", kNoIndex, 11, {248, 287, 325, 32}, Text_Assistant_iTunesiPodIntegration_PreciseBPMExplanation(), Look::Note, 0),
        Row("iPodIntegrationPreciseBPMPopupMenu", kNoIndex, 11, {373, 318, 200, 20}, QString(), Look::Popup, 0),
        Row("ConclusionTitleStaticText", kNoIndex, 12, {175, 11, 407, 20}, Text_Assistant_Conclusion(), Look::Title, 0),
        Row("ConclusionChangesDescriptionStaticText", kNoIndex, 12, {188, 51, 394, 44}, Text_Assistant_Conclusion_Text1(), Look::Body, 0),
        Row("ConclusionChangesOutputPrefsStaticText", kNoIndex, 12, {188, 95, 394, 51}, QString(), Look::Body, 0),
        Row("ConclusionChangesOutputPrefsHowToChangeStaticText", kNoIndex, 12, {248, 146, 270, 31}, Text_Assistant_Conclusion_YouCanChangeTheseSettingsInQuendalsOutputPreferences(), Look::Note, 0),
        Row("ConclusionChangesGeneralPrefsStaticText", kNoIndex, 12, {188, 207, 394, 85}, QString(), Look::Body, 0),
        Row("ConclusionChangesGeneralPrefsHowToChangeStaticText", kNoIndex, 12, {248, 292, 270, 31}, Text_Assistant_Conclusion_YouCanChangeTheseSettingsInQuendalsGeneralPreferences(), Look::Note, 0),
    };
    // clang-format on
}

// Checks the window as built, before any press. That is why the table has the first step bold, Go
// Back disabled and the Pitch Lock page with its "off" texts; the flow rewrites those later.
TEST(SetupAssistantLayout, EveryControlStandsWhereTheWindowDescriptionPutsIt) {
    // The fake card replaces the real outputs of the machine, so the result does not depend on
    // what is plugged in where the test runs.
    const AssistantDevicesFixture devices({{"A", 4}}, AssistantDevicesFixture::Silent::Absent);
    SetupAssistantWindow window;
    // Building the window must not put it on screen; showing it is left to the caller.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(616, 408));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quendal Setup Assistant"));
    const Qt::WindowFlags flags = window.windowFlags();
    // The window can be minimised, but offers neither maximise nor close, so its title bar has no
    // button to leave the assistant halfway.
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    // The thirteen pages have the indexes 0 to 12, the same numbers as in the page column of the
    // table and in the walks of the flow test.
    EXPECT_EQ(window.AssistantPagePanel().count(), 13);
    EXPECT_EQ(window.AssistantPagePanel().currentIndex(), 0);

    // The checks above hold for the window before it is shown; the layout check below works on the
    // shown window, whose pages it grabs.
    window.show();
    const std::vector<ExpectedControl> expected = ExpectedControls();
    // Eleven rows belong to the frame and 108 to the pages. ASSERT ends the test here, so a row
    // lost or doubled in the table is reported as such and not as a layout error. Adding a control
    // means changing this number too.
    ASSERT_EQ(expected.size(), 119u);
    WindowLayoutCheck::Check(window, window.Controls(), window.AssistantPagePanel(), expected,
                             QStringLiteral("SetupAssistantWindow"));

    // Repeated texts are controls of their own.
    std::set<QObject*> controls;
    // Each row is looked up by name and index, and the set keeps every object once. The output
    // setup title, for instance, stands on pages 3 to 6 with one text and must be four controls;
    // if two rows found the same object, the set would be smaller than the table.
    for (const ExpectedControl& control : expected)
        controls.insert(window.Controls().Find(control.name, control.index));
    EXPECT_EQ(controls.size(), expected.size());
}

// Checks the inside of the device list, which the table covers only as one rectangle without text.
TEST(SetupAssistantLayout, TheDeviceListHasTwoFixedColumnsUnderTheirHeadings) {
    const AssistantDevicesFixture devices({{"A", 2}}, AssistantDevicesFixture::Silent::Absent);
    SetupAssistantWindow window;
    auto& list = window.Controls().Get<QTreeWidget>(QStringLiteral("OutputDevicesListBox"));
    EXPECT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Device Name"));
    EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("Channels"));
    // The two widths add up to 300 + 94 = 394, the width the list box has in the table. Changing
    // one column means changing the other, or the box, with it.
    EXPECT_EQ(list.columnWidth(0), 300);
    EXPECT_EQ(list.columnWidth(1), 94);
    // Fixed means that neither the user nor the contents can change a column's width; only code
    // can.
    for (const int column : {0, 1})
        EXPECT_EQ(list.header()->sectionResizeMode(column), QHeaderView::Fixed);
    EXPECT_FALSE(list.header()->sectionsMovable());
    // Without sorting the rows keep the order in which they were added, and without decoration the
    // tree widget looks like a flat list, with no indent or arrows in front of the names.
    EXPECT_FALSE(list.isSortingEnabled());
    EXPECT_FALSE(list.rootIsDecorated());
    // The columns already fill the box, so there is no sideways scrolling. The vertical bar
    // appears only when there are more devices than the box can show.
    EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(list.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
}

// Whether a static text shows all of its text inside its bounds.
std::string Overflow(const StaticText& text) {
    // A wrapping text keeps its width and grows downwards, so the height needed at that width
    // decides. A text of one line can only run out sideways, so there its preferred width decides.
    const bool fits = text.wordWrap() ? text.heightForWidth(text.width()) <= text.height()
                                      : text.sizeHint().width() <= text.width();
    // A text that fits adds nothing, so the joined report is empty exactly when every text fits,
    // and the tests can compare it with "".
    if (fits)
        return {};
    // Both pairs give height first and then width, although only one of the two decided. A
    // wrapping text that needs 60 in a height of 51 begins "needs 60x...". The index separates
    // texts of the same name, and the stretch tells how far the font is condensed or widened. The
    // line break keeps one text to a line.
    return text.objectName().toStdString() + "(" + std::to_string(ControlRegistry::IndexOf(text)) +
           ") needs " + std::to_string(text.heightForWidth(text.width())) + "x" +
           std::to_string(text.sizeHint().width()) + ", has " + std::to_string(text.height()) + "x" +
           std::to_string(text.width()) + " at stretch " + std::to_string(text.font().stretch()) + "\n";
}

// Returns the report for the whole window, one line for each text that is too large.
std::string Overflows(const SetupAssistantWindow& window) {
    std::string overflows;
    // findChildren goes through all levels, so the texts on pages that are not current are
    // measured too. One call therefore covers the thirteen pages without turning them.
    for (const StaticText* text : window.findChildren<StaticText*>())
        overflows += Overflow(*text);
    return overflows;
}

// Saved beside the layout check's pictures, for a look at the texts the flow writes.
void Grab(SetupAssistantWindow& window, const char* what) {
    const QString folder = QString::fromStdString(testsupport::BuildPath("test-output"));
    // Saving does not create folders, so the path is made first. mkpath also makes missing parents
    // and succeeds when the folder is already there.
    QDir().mkpath(folder);
    // The given word becomes part of the file name, as in
    // "SetupAssistantWindow-pitchlock-off.png", and the ending selects the format. A later run
    // overwrites the picture. A failed save fails the test, though the picture itself is compared
    // with nothing.
    EXPECT_TRUE(
        window.grab().save(folder + QStringLiteral("/SetupAssistantWindow-%1.png").arg(QLatin1String(what))));
}

TEST(SetupAssistantLayout, EveryTextFitsItsBoundsAlsoAfterTheFlowRewritesIt) {
    // Two cards together with the external mixer chosen below lead to page 6, the setup page with
    // four device popups, and so to a conclusion for output mode 4.
    const AssistantDevicesFixture devices({{"A", 2}, {"B", 2}}, AssistantDevicesFixture::Silent::Absent);
    FakeMachine machine(8, 16384);
    SetupAssistantWindow window(machine);
    window.show();
    // Measured once before any press, so a text that is too large from the start is not blamed on
    // the flow.
    EXPECT_EQ(Overflows(window), "");
    window.Controls()
        .Get<QRadioButton>(QStringLiteral("MixerOptionsUseWhichMixerRadioButton"), 1)
        .setChecked(true);
    // Button 0 is Yes in both groups, while No is ticked when the window is built. Yes brings in
    // pages 9 and 11 and gives the conclusion more lines to hold.
    for (const char* yes :
         {"iTunesIntegrationSaveToiTunesRadioButton", "iPodIntegrationSaveToiPodRadioButton"})
        window.Controls().Get<QRadioButton>(QString::fromLatin1(yes), 0).setChecked(true);
    auto& next = window.Controls().Get<QPushButton>(QStringLiteral("ContinueButton"));
    // Nine presses for nine pages after the first: 1, 2, 6, 7, 8, 9, 10, 11 and 12. The other
    // three setup pages are passed over. A different answer or card above would change this
    // number.
    for (int page = 0; page < 9; ++page)
        next.click();
    // An ASSERT because the loops below press until a certain page number appears. On another
    // route page 6 might not come at all, and the loop towards it would not end.
    ASSERT_EQ(window.AssistantPagePanel().currentIndex(), 12);
    EXPECT_EQ(Overflows(window), "") << "pitch lock on, six output lines and five general lines";
    Grab(window, "conclusion-mode4-pitchlock-on");
    // One processor and 1024 MB miss both limits of the pitch-lock rule. The window notices only
    // when Continue next enters page 7.
    machine.Set(1, 1024);
    auto& back = window.Controls().Get<QPushButton>(QStringLiteral("GoBackButton"));
    // Goes one page further back than Pitch Lock. Stopping on page 7 would not be enough, because
    // Go Back asks nothing and the old advice would remain.
    while (window.AssistantPagePanel().currentIndex() != 6)
        back.click();
    // The first of these presses enters page 7 again and brings the new advice; the rest lead on
    // to the conclusion with the same answers as before.
    while (window.AssistantPagePanel().currentIndex() != 12)
        next.click();
    // The texts for "off" differ in length from those for "on", so fitting in one case says
    // nothing about the other.
    EXPECT_EQ(Overflows(window), "") << "pitch lock off";
    Grab(window, "conclusion-mode4-pitchlock-off");
    // Returns to page 7 by Go Back, which leaves the advice as it is, so the picture shows the
    // "off" texts written on the way forward.
    while (window.AssistantPagePanel().currentIndex() != 7)
        back.click();
    Grab(window, "pitchlock-off");
}

} // namespace
