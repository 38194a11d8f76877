// The assistant's choices: radio pairs and check boxes in their first states, the texts
// beside them pressed as a user would, the precise-BPM field popups, the keys that must
// not end the assistant, and the pictures behind the controls.
#include "controls/EmbeddedPictures.h"
#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"
#include "prefswindows/assistant/AssistantDevicesFixture.h"
#include "prefswindows/assistant/SetupAssistantWindow.h"
#include "support/qt/NoControlIndex.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Silent = AssistantDevicesFixture::Silent;

// Take reads elements 0 and 1 of each of these arrays. A control absent from this list and the two
// below it is not in the snapshot, so a press that wrongly changed it would go unnoticed.
const char* const kRadioArrays[] = {"MixerOptionsUseWhichMixerRadioButton",
                                    "iTunesIntegrationSaveToiTunesRadioButton",
                                    "iPodIntegrationSaveToiPodRadioButton"};
const char* const kCheckBoxes[] = {"iTunesIntegrationAutoGainCheckBox", "iTunesIntegrationStartPointCheckBox",
                                   "iTunesIntegrationBPMCheckBox",      "iTunesIntegrationPreciseBPMCheckBox",
                                   "iPodIntegrationAutoGainCheckBox",   "iPodIntegrationStartPointCheckBox",
                                   "iPodIntegrationBPMCheckBox",        "iPodIntegrationPreciseBPMCheckBox"};
const char* const kFieldPopups[] = {"iTunesIntegrationPreciseBPMPopupMenu",
                                    "iPodIntegrationPreciseBPMPopupMenu"};

// Every choice, the page shown and the two buttons, as text per item: what a press on a
// label may change, and what it must leave.
using Snapshot = std::map<std::string, std::string>;

// The snapshot key of a control: the bare name for kNoIndex, otherwise the name with its element,
// so ("X", 1) gives "X(1)". The keys written out in the tests have to keep this form, since the
// map compares them as plain text.
std::string Key(const char* name, int index) {
    return index == kNoIndex ? std::string(name) : std::string(name) + "(" + std::to_string(index) + ")";
}

// Reads the state without changing it. Everything is turned into text so that radio buttons, check
// boxes, popups and buttons fit one map, and two snapshots can be compared with a single ==, where
// a failure prints both maps in full.
Snapshot Take(const SetupAssistantWindow& window) {
    const ControlRegistry& controls = window.Controls();
    Snapshot snapshot;
    for (const char* array : kRadioArrays)
        for (const int index : {0, 1})
            snapshot[Key(array, index)] =
                controls.Get<QRadioButton>(QString::fromLatin1(array), index).isChecked() ? "on" : "off";
    for (const char* box : kCheckBoxes)
        snapshot[box] = controls.Get<QCheckBox>(QString::fromLatin1(box)).isChecked() ? "on" : "off";
    for (const char* popup : kFieldPopups) {
        const auto& menu = controls.Get<ReturnSelectedRowTagPopupMenu>(QString::fromLatin1(popup));
        // Row and enabled state share one entry, such as "0 enabled", so a popup that is greyed
        // out counts as a change even when its row stays.
        snapshot[popup] = std::to_string(menu.currentIndex()) + (menu.isEnabled() ? " enabled" : " disabled");
    }
    snapshot["page"] = std::to_string(window.AssistantPagePanel().currentIndex());
    const auto& goBack = controls.Get<QPushButton>(QStringLiteral("GoBackButton"));
    const auto& next = controls.Get<QPushButton>(QStringLiteral("ContinueButton"));
    snapshot["GoBackButton"] = goBack.isEnabled() ? "enabled" : "disabled";
    // The caption is kept with the enabled state, as in "Continue enabled", so a button that is
    // renamed counts as a change too.
    snapshot["ContinueButton"] = next.text().toStdString() + (next.isEnabled() ? " enabled" : " disabled");
    return snapshot;
}

// A left-button press and release in the middle of the control, as the window system
// delivers them; whether anything took the press.
bool Press(QWidget& control) {
    // The point is in the control's own coordinates, and mapToGlobal gives the matching screen
    // position that the event also carries.
    const QPoint at = control.rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, control.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers at once, so whatever the press causes has happened when it returns.
    // QApplication offers a press that a widget ignores to its parents in turn, so the accepted
    // flag speaks for that whole chain and not for the control alone.
    QApplication::sendEvent(&control, &press);
    // The button list is empty here because the left button is no longer held once it is released.
    // Qt's buttons click on the release, so the press alone would not operate them.
    QMouseEvent release(QEvent::MouseButtonRelease, at, control.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&control, &release);
    return press.isAccepted();
}

class SetupAssistantChoices : public testing::Test {
protected:
    // Shown but not run as a modal loop, so control comes straight back and each test drives the
    // window with the events it sends.
    SetupAssistantChoices() { window_.show(); }

    QWidget& Control(const char* name, int index = kNoIndex) {
        return window_.Controls().Get<QWidget>(QString::fromLatin1(name), index);
    }
    // Shows the control's page and presses it; the press must not be taken.
    void PressOnItsPage(const char* name, int index, int page) {
        // This changes the "page" entry of a snapshot. A test that compares snapshots therefore
        // selects the page itself before its first Take, or the page change would look like an
        // effect of the press.
        window_.AssistantPagePanel().setCurrentIndex(page);
        // A label acts on its choice and still leaves the press unaccepted, so this holds both for
        // labels that do something and for texts that do nothing.
        EXPECT_FALSE(Press(Control(name, index))) << "the press was taken";
    }

    // Declared before window_, so the fake list is in place when the window searches for devices
    // in its constructor, and it is still there when the window is destroyed.
    AssistantDevicesFixture devices_{{{"A", 2}}, Silent::Absent};
    SetupAssistantWindow window_;
};

TEST_F(SetupAssistantChoices, ChoicesStartWithTheOnScreenMixerNoSavingAndEveryValueTicked) {
    Snapshot expected{
        {"MixerOptionsUseWhichMixerRadioButton(0)", "on"},
        {"MixerOptionsUseWhichMixerRadioButton(1)", "off"},
        {"iTunesIntegrationSaveToiTunesRadioButton(0)", "off"},
        {"iTunesIntegrationSaveToiTunesRadioButton(1)", "on"},
        {"iPodIntegrationSaveToiPodRadioButton(0)", "off"},
        {"iPodIntegrationSaveToiPodRadioButton(1)", "on"},
        {"iTunesIntegrationPreciseBPMPopupMenu", "0 enabled"},
        {"iPodIntegrationPreciseBPMPopupMenu", "0 enabled"},
        {"page", "0"},
        {"GoBackButton", "disabled"},
        {"ContinueButton", "Continue enabled"},
    };
    // The eight boxes are added in a loop because they all start ticked. The comparison is of
    // whole maps, so a key too many or too few fails as well as a wrong value.
    for (const char* box : kCheckBoxes)
        expected[box] = "on";
    EXPECT_EQ(Take(window_), expected);
}

TEST_F(SetupAssistantChoices, BothPreciseBPMPopupsOfferTheFieldsThatTakeFoundValues) {
    for (const char* popup : kFieldPopups) {
        SCOPED_TRACE(popup);
        const auto& menu = window_.Controls().Get<ReturnSelectedRowTagPopupMenu>(QString::fromLatin1(popup));
        // Stops here when the count is wrong, since the row checks below would only repeat the
        // same failure.
        ASSERT_EQ(menu.count(), 3);
        EXPECT_EQ(menu.itemText(0), QStringLiteral("Comment"));
        EXPECT_EQ(menu.itemText(1), QStringLiteral("Composer"));
        EXPECT_EQ(menu.itemText(2), QStringLiteral("Grouping"));
        // The tags run parallel to the rows and are what SelectedStringValue returns: row 0 shows
        // "Comment" but gives "comment".
        EXPECT_EQ(menu.RowTags(), (QStringList{QStringLiteral("comment"), QStringLiteral("composer"),
                                               QStringLiteral("grouping")}));
        EXPECT_EQ(menu.currentIndex(), 0);
        EXPECT_EQ(menu.SelectedStringValue(), QStringLiteral("comment"));
    }
}

// The texts beside the choices and the choice each one acts on.
struct LabelPress {
    const char* label;
    // kNoIndex for a label that stands alone, otherwise its element in an array of labels.
    int labelIndex;
    // The index in the page panel at which the label can be pressed.
    int page;
    const char* target;
    int targetIndex; // kNoIndex: a check box, toggled; else the radio element selected
};
// The order of the rows matters, because each press works on what the earlier ones left. The first
// two rows select mixer element 0, which is already on, and so check that nothing changes; the
// third moves the pair to element 1. Each check box appears twice, under its label and its
// explanation, so it is unticked by the first press and ticked again by the second.
const LabelPress kLabelPresses[] = {
    {"MixerOptionsUseInternalMixerStaticText", kNoIndex, 1, "MixerOptionsUseWhichMixerRadioButton", 0},
    {"MixerOptionsUseInternalMixerExplanationStaticText", kNoIndex, 1, "MixerOptionsUseWhichMixerRadioButton",
     0},
    {"MixerOptionsUseExternalMixerStaticText", kNoIndex, 1, "MixerOptionsUseWhichMixerRadioButton", 1},
    {"MixerOptionsUseExternalMixerExplanationStaticText", kNoIndex, 1, "MixerOptionsUseWhichMixerRadioButton",
     1},
    {"iTunesIntegrationSaveToiTunesStaticText", 0, 8, "iTunesIntegrationSaveToiTunesRadioButton", 0},
    {"iTunesIntegrationSaveToiTunesStaticText", 1, 8, "iTunesIntegrationSaveToiTunesRadioButton", 1},
    {"iTunesIntegrationIfYouSelectYesStaticText", kNoIndex, 8, "iTunesIntegrationSaveToiTunesRadioButton", 0},
    {"iTunesIntegrationIfYouSelectNoStaticText", kNoIndex, 8, "iTunesIntegrationSaveToiTunesRadioButton", 1},
    {"iTunesIntegrationAutoGainStaticText", kNoIndex, 9, "iTunesIntegrationAutoGainCheckBox", kNoIndex},
    {"iTunesIntegrationAutoGainExplanationStaticText", kNoIndex, 9, "iTunesIntegrationAutoGainCheckBox",
     kNoIndex},
    {"iTunesIntegrationStartPointStaticText", kNoIndex, 9, "iTunesIntegrationStartPointCheckBox", kNoIndex},
    {"iTunesIntegrationStartPointExplanationStaticText", kNoIndex, 9, "iTunesIntegrationStartPointCheckBox",
     kNoIndex},
    {"iTunesIntegrationBPMStaticText", kNoIndex, 9, "iTunesIntegrationBPMCheckBox", kNoIndex},
    {"iTunesIntegrationBPMExplanationStaticText", kNoIndex, 9, "iTunesIntegrationBPMCheckBox", kNoIndex},
    {"iTunesIntegrationPreciseBPMStaticText", kNoIndex, 9, "iTunesIntegrationPreciseBPMCheckBox", kNoIndex},
    {"iTunesIntegrationPreciseBPMExplanationStaticText", kNoIndex, 9, "iTunesIntegrationPreciseBPMCheckBox",
     kNoIndex},
    {"iPodIntegrationSaveToiPodStaticText", 0, 10, "iPodIntegrationSaveToiPodRadioButton", 0},
    {"iPodIntegrationSaveToiPodStaticText", 1, 10, "iPodIntegrationSaveToiPodRadioButton", 1},
    {"iPodIntegrationIfYouSelectYesStaticText", kNoIndex, 10, "iPodIntegrationSaveToiPodRadioButton", 0},
    {"iPodIntegrationIfYouSelectNoStaticText", kNoIndex, 10, "iPodIntegrationSaveToiPodRadioButton", 1},
    {"iPodIntegrationAutoGainStaticText", kNoIndex, 11, "iPodIntegrationAutoGainCheckBox", kNoIndex},
    {"iPodIntegrationAutoGainExplanationStaticText", kNoIndex, 11, "iPodIntegrationAutoGainCheckBox",
     kNoIndex},
    {"iPodIntegrationStartPointStaticText", kNoIndex, 11, "iPodIntegrationStartPointCheckBox", kNoIndex},
    {"iPodIntegrationStartPointExplanationStaticText", kNoIndex, 11, "iPodIntegrationStartPointCheckBox",
     kNoIndex},
    {"iPodIntegrationBPMStaticText", kNoIndex, 11, "iPodIntegrationBPMCheckBox", kNoIndex},
    {"iPodIntegrationBPMExplanationStaticText", kNoIndex, 11, "iPodIntegrationBPMCheckBox", kNoIndex},
    {"iPodIntegrationPreciseBPMStaticText", kNoIndex, 11, "iPodIntegrationPreciseBPMCheckBox", kNoIndex},
    {"iPodIntegrationPreciseBPMExplanationStaticText", kNoIndex, 11, "iPodIntegrationPreciseBPMCheckBox",
     kNoIndex},
};

TEST_F(SetupAssistantChoices, APressOnEachLabelActsOnItsOwnChoiceAlone) {
    // Each label pressed once, in turn, on the state the earlier presses left: a radio label
    // selects its element (nothing changes when it is selected already), a check-box label
    // toggles its box, and nothing else moves, the page and the buttons included.
    for (const LabelPress& row : kLabelPresses) {
        SCOPED_TRACE(Key(row.label, row.labelIndex));
        window_.AssistantPagePanel().setCurrentIndex(row.page);
        // Taken after the page is set, so the expected state differs from it only by what the
        // label should do. PressOnItsPage selects the same page again, which changes nothing.
        Snapshot expected = Take(window_);
        if (row.targetIndex == kNoIndex) {
            // A box is expected to turn over from whatever state it is in, not to reach a fixed
            // one.
            expected[row.target] = expected[row.target] == "on" ? "off" : "on";
        } else {
            expected[Key(row.target, row.targetIndex)] = "on";
            // The other element of the pair: 1 - 0 is 1 and 1 - 1 is 0. This works only while each
            // radio array has exactly two elements.
            expected[Key(row.target, 1 - row.targetIndex)] = "off";
        }
        PressOnItsPage(row.label, row.labelIndex, row.page);
        EXPECT_EQ(Take(window_), expected);
    }
}

TEST_F(SetupAssistantChoices, ACheckBoxLabelPressedTwiceOrWithItsExplanationLeavesTheBoxAsItWas) {
    window_.AssistantPagePanel().setCurrentIndex(9);
    const Snapshot before = Take(window_);
    PressOnItsPage("iTunesIntegrationBPMStaticText", kNoIndex, 9);
    PressOnItsPage("iTunesIntegrationBPMStaticText", kNoIndex, 9);
    EXPECT_EQ(Take(window_), before);
    // A box on the other page is turned over by its label and back by its explanation, which shows
    // that both act on the same box.
    PressOnItsPage("iPodIntegrationStartPointStaticText", kNoIndex, 11);
    PressOnItsPage("iPodIntegrationStartPointExplanationStaticText", kNoIndex, 11);
    // The first snapshot was taken on page 9. Without this step the "page" entry would read 11 and
    // the comparison would fail although every choice is unchanged.
    window_.AssistantPagePanel().setCurrentIndex(9);
    EXPECT_EQ(Take(window_), before);
}

TEST_F(SetupAssistantChoices, YesThenTheNoExplanationLeavesNoSelected) {
    // The pair starts on element 1, so Yes has to be selected first; otherwise the press on the No
    // explanation would have nothing to change and the test would prove little.
    PressOnItsPage("iTunesIntegrationSaveToiTunesStaticText", 0, 8);
    ASSERT_TRUE(window_.Controls()
                    .Get<QRadioButton>(QStringLiteral("iTunesIntegrationSaveToiTunesRadioButton"), 0)
                    .isChecked());
    PressOnItsPage("iTunesIntegrationIfYouSelectNoStaticText", kNoIndex, 8);
    EXPECT_FALSE(window_.Controls()
                     .Get<QRadioButton>(QStringLiteral("iTunesIntegrationSaveToiTunesRadioButton"), 0)
                     .isChecked());
    EXPECT_TRUE(window_.Controls()
                    .Get<QRadioButton>(QStringLiteral("iTunesIntegrationSaveToiTunesRadioButton"), 1)
                    .isChecked());
}

TEST_F(SetupAssistantChoices, ThePreciseBPMExplanationTogglesTheBoxAndNeverThePopup) {
    // Both pages name their controls alike, so one body serves both: page 9 with "iTunes" and page
    // 11 with "iPod".
    for (const auto& [page, prefix] : {std::pair{9, "iTunes"}, std::pair{11, "iPod"}}) {
        SCOPED_TRACE(prefix);
        const std::string name = std::string(prefix) + "IntegrationPreciseBPM";
        auto& popup =
            window_.Controls().Get<ReturnSelectedRowTagPopupMenu>(QString::fromStdString(name + "PopupMenu"));
        auto& box = window_.Controls().Get<QCheckBox>(QString::fromStdString(name + "CheckBox"));
        // A row other than the initial 0, so that a press that reset the popup would show.
        popup.setCurrentIndex(2);
        const std::string explanation = name + "ExplanationStaticText";
        PressOnItsPage(explanation.c_str(), kNoIndex, page);
        // The box starts ticked, so the first press unticks it and the second, below, ticks it
        // again.
        EXPECT_FALSE(box.isChecked());
        EXPECT_EQ(popup.currentIndex(), 2);
        // Unticking the box does not disable the popup beside it.
        EXPECT_TRUE(popup.isEnabled());
        PressOnItsPage(explanation.c_str(), kNoIndex, page);
        EXPECT_TRUE(box.isChecked());
        EXPECT_EQ(popup.SelectedStringValue(), QStringLiteral("grouping"));
    }
}

TEST_F(SetupAssistantChoices, TitlesAndOtherTextsDoNothingWhenPressed) {
    // Name, element and page of each text. Several belong to arrays, so the element decides which
    // page's text is meant: "iTunesIntegrationStaticText" has element 2 on page 8 and element 1 on
    // page 9.
    const std::tuple<const char*, int, int> texts[] = {
        {"MixerOptionsTitleStaticText", kNoIndex, 1},
        {"MixerOptionsPageStaticText1", kNoIndex, 1},
        {"iTunesIntegrationStaticText", 2, 8},
        {"iTunesIntegrationStaticText", 1, 9},
        {"iTunesIntegrationTitleStaticText", 1, 9},
        {"iPodIntegrationStaticText", 1, 11},
        {"PitchLockAdviceStaticText", kNoIndex, 7},
        {"ConclusionTitleStaticText", kNoIndex, 12},
        {"OutputSetupMultiThruCDPlayerStaticText", 3, 6},
    };
    for (const auto& [name, index, page] : texts) {
        SCOPED_TRACE(Key(name, index));
        window_.AssistantPagePanel().setCurrentIndex(page);
        const Snapshot before = Take(window_);
        PressOnItsPage(name, index, page);
        EXPECT_EQ(Take(window_), before);
    }
}

TEST_F(SetupAssistantChoices, ClicksOnTheMarksThemselvesKeepEachRadioPairExclusive) {
    window_.AssistantPagePanel().setCurrentIndex(1);
    // Pressed directly and not through PressOnItsPage, because a radio button accepts the press
    // itself and the expectation there would fail.
    Press(Control("MixerOptionsUseWhichMixerRadioButton", 1));
    Snapshot snapshot = Take(window_);
    EXPECT_EQ(snapshot["MixerOptionsUseWhichMixerRadioButton(0)"], "off");
    EXPECT_EQ(snapshot["MixerOptionsUseWhichMixerRadioButton(1)"], "on");
    // The other pairs are groups of their own.
    EXPECT_EQ(snapshot["iTunesIntegrationSaveToiTunesRadioButton(1)"], "on");
    // Both of these pairs started on element 1. Had all the radio buttons formed one exclusive
    // group, selecting the external mixer would have turned them off.
    EXPECT_EQ(snapshot["iPodIntegrationSaveToiPodRadioButton(1)"], "on");
}

TEST_F(SetupAssistantChoices, ReturnAndEscapePressNoButtonAndDoNotEndTheAssistant) {
    int presses = 0;
    for (const char* button : {"GoBackButton", "ContinueButton", "RescanPushButton"}) {
        auto& pushButton = window_.Controls().Get<QPushButton>(QString::fromLatin1(button));
        // A disabled button cannot be clicked, and GoBackButton starts disabled, so without this
        // its zero count would prove nothing.
        pushButton.setEnabled(true);
        // Counts clicks and not key events, so a button operated indirectly, as a dialog's default
        // button is by Return, is caught too. The count is captured by reference and only needs to
        // live as long as the key events below.
        QObject::connect(&pushButton, &QPushButton::clicked, [&presses] { ++presses; });
    }
    window_.AssistantPagePanel().setCurrentIndex(2);
    QWidget* receivers[] = {&window_, &Control("GoBackButton"), &Control("ContinueButton"),
                            &Control("RescanPushButton")};
    for (QWidget* receiver : receivers) {
        // Focus is moved along with the receiver, because a focused push button in a dialog can
        // become its default button and so answer to Return.
        receiver->setFocus();
        for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // A key that a child ignores passes to its parents, so the events sent to the buttons
            // can also reach the window, where a plain QDialog would click its default button on
            // Return or close on Escape.
            QApplication::sendEvent(receiver, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(receiver, &release);
        }
    }
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(window_.isVisible());
    // QDialog::Rejected is 0 as well, so this alone would not reveal a rejected dialog; the
    // visibility check above does.
    EXPECT_EQ(window_.result(), 0);
    EXPECT_EQ(window_.AssistantPagePanel().currentIndex(), 2);
}

TEST_F(SetupAssistantChoices, TheBackdropBoxDotsAndStepPictureAreDrawnBehindTheControls) {
    window_.AssistantPagePanel().setCurrentIndex(2); // nothing stands over the step picture
    // Each call renders the window and its children afresh, so a changed field shows without
    // asking for a repaint. The positions count image pixels and match window coordinates only at
    // a device pixel ratio of 1.
    const auto colourAt = [this](QPoint at) { return window_.grab().toImage().pixelColor(at); };
    const auto centre = [](const QImage& picture) {
        return picture.pixelColor(picture.width() / 2, picture.height() / 2);
    };
    const QPoint firstDot(23 + 4, 63 + 4);
    // The dots are 25 pixels apart from top to bottom, so the third is at 63 + 2 * 25 = 113, and 4
    // more pixels reach inside it, at (27, 117).
    const QPoint thirdDot(23 + 4, 63 + 2 * 25 + 4);
    EXPECT_EQ(colourAt(firstDot), centre(EmbeddedPictures::dotblue()));
    EXPECT_EQ(colourAt(thirdDot), centre(EmbeddedPictures::dotgraydisabled()));
    const QImage speaker = EmbeddedPictures::toolbar_audio();
    const QPoint inSpeaker(544 + 8, 52 + 16); // on the speaker's cone
    // Only an opaque pixel keeps its own colour when drawn. A translucent one would mix with the
    // backdrop and could not be compared with the window.
    ASSERT_EQ(speaker.pixelColor(8, 16).alpha(), 255);
    // Step 0 is current here, so the speaker must not be drawn yet. Without this check the match
    // at the end could come from a picture that is always there.
    EXPECT_NE(colourAt(inSpeaker), speaker.pixelColor(8, 16));

    // Step 2 current after steps 0 and 1: the step's picture and its dot.
    window_.StoredCurrentProgressIndex = 2;
    window_.FurthestProgressIndex = 2;
    // A step already passed has the plain grey dot, unlike the disabled grey that the third dot
    // had before it was reached.
    EXPECT_EQ(colourAt(firstDot), centre(EmbeddedPictures::dotgray()));
    EXPECT_EQ(colourAt(thirdDot), centre(EmbeddedPictures::dotblue()));
    EXPECT_EQ(colourAt(inSpeaker), speaker.pixelColor(8, 16));
}

} // namespace
