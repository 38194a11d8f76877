// The assistant's page graph walked with Continue and Go Back over every device situation
// and answer: after each press the page, the current step, the bold and enabled steps, the
// two buttons, and from the grab the dots' colours and the step picture. Then the
// pitch-lock rule as a table.
#include "audio/ModOutputs.h"
#include "controls/EmbeddedPictures.h"
#include "controls/StaticText.h"
#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"
#include "prefs/ModPrefs.h"
#include "prefswindows/assistant/AssistantDevicesFixture.h"
#include "prefswindows/assistant/FakeMachine.h"
#include "prefswindows/assistant/SetupAssistantWindow.h"
#include "prefswindows/output/OutputSettings.h"

#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Card = AssistantDevicesFixture::Card;
using Silent = AssistantDevicesFixture::Silent;

// The dot drawn at each step from the grab: B blue, G gray, d gray-disabled, ? other.
std::string Dots(const QImage& grab) {
    // Compares single pixels: the middle of a dot picture against the middle of the place where
    // that dot is drawn. Equality is exact, so a dot blended or scaled by even one colour level
    // comes out as '?'.
    const auto centre = [](const QImage& picture) {
        return picture.pixelColor(picture.width() / 2, picture.height() / 2);
    };
    std::string dots;
    // The eight dots stand 25 pixels apart, the first with its top left corner at (23, 63), so
    // step 3's dot begins at y = 63 + 75 = 138. The positions are used directly as image pixels,
    // which holds for a grab at scale 1.
    for (int step = 0; step < 8; ++step) {
        const QImage blue = EmbeddedPictures::dotblue();
        // The blue picture's size gives the sample point whichever dot is drawn there, so the
        // point is the true middle only while the three pictures have one size.
        const QColor shown = grab.pixelColor(23 + blue.width() / 2, 63 + 25 * step + blue.height() / 2);
        // One letter is added per step even when nothing matches, so the position in the string
        // remains the step number: "GGBddddd" has step 2 blue, steps 0 and 1 gray and the rest
        // gray-disabled.
        dots += shown == centre(blue)                                  ? 'B'
                : shown == centre(EmbeddedPictures::dotgray())         ? 'G'
                : shown == centre(EmbeddedPictures::dotgraydisabled()) ? 'd'
                                                                       : '?';
    }
    return dots;
}

// The step picture drawn at (544, 52): the one whose opaque pixels the grab shows, the
// few that a page's text may cover aside.
std::string StepPicture(const QImage& grab) {
    // The pictures are tried in this order and the first that matches well enough is returned, so
    // two pictures sharing most of their opaque pixels could not be told apart here.
    const std::pair<const char*, QImage> pictures[] = {{"audio", EmbeddedPictures::toolbar_audio()},
                                                       {"pitchlock", EmbeddedPictures::toolbar_pitchlock()},
                                                       {"itunes", EmbeddedPictures::toolbar_itunes()},
                                                       {"ipods", EmbeddedPictures::toolbar_ipods()}};
    for (const auto& [name, picture] : pictures) {
        int opaque = 0;
        int same = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y).alpha() == 255) {
                    // Only fully opaque pixels count. A translucent one is mixed with the window's
                    // background in the grab and would differ from the picture even when it is
                    // drawn correctly.
                    ++opaque;
                    same += grab.pixelColor(544 + x, 52 + y) == picture.pixelColor(x, y) ? 1 : 0;
                }
        // At least 80 percent must agree, in whole numbers: of 1000 opaque pixels 800 are enough
        // and 799 are not. Without the check for opaque > 0 an empty picture would match
        // everywhere, since 0 >= 0.
        if (opaque > 0 && same * 10 >= opaque * 8)
            return name;
    }
    return "-";
}

// "p3 s3 b0123 e0123 back Continue GGGBdddd -": page, current step, bold steps, enabled
// steps, Go Back enabled or not, Continue's caption, the dots and the step picture.
std::string State(SetupAssistantWindow& window) {
    const ControlRegistry& controls = window.Controls();
    std::string bold = "b";
    std::string enabled = "e";
    // Bold and enabled are read from the eight step texts themselves and not from the grab, so
    // they are checked apart from the dots. One digit names a step, which works for indexes up to
    // 9.
    for (int step = 0; step < 8; ++step) {
        const auto& text = controls.Get<StaticText>(QStringLiteral("ProgressStaticText"), step);
        if (text.font().bold())
            bold += char('0' + step);
        if (text.isEnabled())
            enabled += char('0' + step);
    }
    // One grab serves both the dots and the step picture, so the two describe the same moment.
    // grab() paints the window anew, and the state can be read straight after a click without
    // running the event loop.
    const QImage grab = window.grab().toImage();
    // Page and step are separate numbers because several pages share a step: pages 3 to 6 are all
    // step 3, pages 8 and 9 step 5, pages 10 and 11 step 6. A walk that compared steps alone would
    // miss a wrong page among them.
    return "p" + std::to_string(window.AssistantPagePanel().currentIndex()) + " s" +
           std::to_string(window.CurrentProgressIndex()) + " " + bold + " " + enabled + " " +
           (controls.Get<QPushButton>(QStringLiteral("GoBackButton")).isEnabled() ? "back" : "noback") + " " +
           controls.Get<QPushButton>(QStringLiteral("ContinueButton")).text().toStdString() + " " +
           Dots(grab) + " " + StepPicture(grab);
}

// One row of the walk: the devices plugged in, the three answers given before the first press, and
// the presses with their expected states. The name is used in the failure messages.
struct Situation {
    const char* name;
    // Each card is a device name with its channel count. An empty list stands for a machine
    // without output devices.
    std::vector<Card> cards;
    // For this and the two answers below, true ticks radio button 0 of the pair and false ticks
    // button 1.
    bool internalMixer;
    bool saveToiTunes;
    bool saveToiPods;
    // Each press, C (Continue) or B (Go Back), with the state it leads to.
    std::vector<std::pair<char, std::string>> walk;
};

// The mixer answer and the cards choose the page of step 3: software mixer with one stereo card
// gives page 3, with a four channel card page 4; external mixer with one three channel card gives
// page 5, with two stereo cards page 6. A No to iTunes skips page 9 and a No to iPods skips page
// 11.
const std::vector<Situation>& Situations() {
    // A local static is built on the first call, so the suite's registration can use it before
    // main runs. In the expected states a step once reached stays bold and enabled after Go Back:
    // "p3 s3 b01234 e01234 ... GGGBGddd" would be step 3 current with step 4 already visited,
    // hence gray and not gray-disabled.
    static const std::vector<Situation> situations{
        {"one stereo device, software mixer, yes and yes",
         {{"A", 2}},
         true,
         true,
         true,
         {
             {' ', "p0 s0 b0 e0 noback Continue Bddddddd -"},
             {'B', "p0 s0 b0 e0 noback Continue Bddddddd -"},
             {'C', "p1 s1 b01 e01 back Continue GBdddddd -"},
             {'C', "p2 s2 b012 e012 back Continue GGBddddd audio"},
             {'C', "p3 s3 b0123 e0123 back Continue GGGBdddd -"},
             {'C', "p7 s4 b01234 e01234 back Continue GGGGBddd pitchlock"},
             {'C', "p8 s5 b012345 e012345 back Continue GGGGGBdd itunes"},
             {'C', "p9 s5 b012345 e012345 back Continue GGGGGBdd itunes"},
             {'B', "p8 s5 b012345 e012345 back Continue GGGGGBdd itunes"},
             {'C', "p9 s5 b012345 e012345 back Continue GGGGGBdd itunes"},
             {'C', "p10 s6 b0123456 e0123456 back Continue GGGGGGBd ipods"},
             {'C', "p11 s6 b0123456 e0123456 back Continue GGGGGGBd ipods"},
             {'B', "p10 s6 b0123456 e0123456 back Continue GGGGGGBd ipods"},
             {'C', "p11 s6 b0123456 e0123456 back Continue GGGGGGBd ipods"},
             {'C', "p12 s7 b01234567 e01234567 back Done GGGGGGGB -"},
             {'B', "p11 s6 b01234567 e01234567 back Continue GGGGGGBG ipods"},
             {'B', "p10 s6 b01234567 e01234567 back Continue GGGGGGBG ipods"},
             {'B', "p9 s5 b01234567 e01234567 back Continue GGGGGBGG itunes"},
             {'B', "p8 s5 b01234567 e01234567 back Continue GGGGGBGG itunes"},
             {'B', "p7 s4 b01234567 e01234567 back Continue GGGGBGGG pitchlock"},
             {'B', "p3 s3 b01234567 e01234567 back Continue GGGBGGGG -"},
             {'B', "p2 s2 b01234567 e01234567 back Continue GGBGGGGG audio"},
             {'B', "p1 s1 b01234567 e01234567 back Continue GBGGGGGG -"},
             {'B', "p0 s0 b01234567 e01234567 noback Continue BGGGGGGG -"},
         }},
        {"one stereo device, external mixer, no and no",
         {{"A", 3}},
         false,
         false,
         false,
         {
             {'C', "p1 s1 b01 e01 back Continue GBdddddd -"},
             {'C', "p2 s2 b012 e012 back Continue GGBddddd audio"},
             {'C', "p5 s3 b0123 e0123 back Continue GGGBdddd -"},
             {'C', "p7 s4 b01234 e01234 back Continue GGGGBddd pitchlock"},
             {'B', "p5 s3 b01234 e01234 back Continue GGGBGddd -"},
             {'C', "p7 s4 b01234 e01234 back Continue GGGGBddd pitchlock"},
             {'C', "p8 s5 b012345 e012345 back Continue GGGGGBdd itunes"},
             {'C', "p10 s6 b0123456 e0123456 back Continue GGGGGGBd ipods"},
             {'B', "p8 s5 b0123456 e0123456 back Continue GGGGGBGd itunes"},
             {'C', "p10 s6 b0123456 e0123456 back Continue GGGGGGBd ipods"},
             {'C', "p12 s7 b01234567 e01234567 back Done GGGGGGGB -"},
             {'B', "p10 s6 b01234567 e01234567 back Continue GGGGGGBG ipods"},
             {'C', "p12 s7 b01234567 e01234567 back Done GGGGGGGB -"},
         }},
        {"one device of four channels, software mixer",
         {{"A", 4}},
         true,
         false,
         true,
         {
             {'C', "p1 s1 b01 e01 back Continue GBdddddd -"},
             {'C', "p2 s2 b012 e012 back Continue GGBddddd audio"},
             {'C', "p4 s3 b0123 e0123 back Continue GGGBdddd -"},
             {'C', "p7 s4 b01234 e01234 back Continue GGGGBddd pitchlock"},
             {'B', "p4 s3 b01234 e01234 back Continue GGGBGddd -"},
             {'B', "p2 s2 b01234 e01234 back Continue GGBGGddd audio"},
             {'C', "p4 s3 b01234 e01234 back Continue GGGBGddd -"},
             {'C', "p7 s4 b01234 e01234 back Continue GGGGBddd pitchlock"},
             {'C', "p8 s5 b012345 e012345 back Continue GGGGGBdd itunes"},
             {'C', "p10 s6 b0123456 e0123456 back Continue GGGGGGBd ipods"},
             {'C', "p11 s6 b0123456 e0123456 back Continue GGGGGGBd ipods"},
             {'C', "p12 s7 b01234567 e01234567 back Done GGGGGGGB -"},
             {'B', "p11 s6 b01234567 e01234567 back Continue GGGGGGBG ipods"},
         }},
        {"two stereo devices, external mixer",
         {{"A", 2}, {"B", 2}},
         false,
         true,
         false,
         {
             {'C', "p1 s1 b01 e01 back Continue GBdddddd -"},
             {'C', "p2 s2 b012 e012 back Continue GGBddddd audio"},
             {'C', "p6 s3 b0123 e0123 back Continue GGGBdddd -"},
             {'C', "p7 s4 b01234 e01234 back Continue GGGGBddd pitchlock"},
             {'B', "p6 s3 b01234 e01234 back Continue GGGBGddd -"},
             {'C', "p7 s4 b01234 e01234 back Continue GGGGBddd pitchlock"},
             {'C', "p8 s5 b012345 e012345 back Continue GGGGGBdd itunes"},
             {'C', "p9 s5 b012345 e012345 back Continue GGGGGBdd itunes"},
             {'C', "p10 s6 b0123456 e0123456 back Continue GGGGGGBd ipods"},
             {'B', "p9 s5 b0123456 e0123456 back Continue GGGGGBGd itunes"},
             {'C', "p10 s6 b0123456 e0123456 back Continue GGGGGGBd ipods"},
             {'C', "p12 s7 b01234567 e01234567 back Done GGGGGGGB -"},
         }},
        {"no device: Continue on the devices page changes nothing but the message",
         {},
         true,
         false,
         false,
         {
             {'C', "p1 s1 b01 e01 back Continue GBdddddd -"},
             {'C', "p2 s2 b012 e012 back Continue GGBddddd audio"},
             {'C', "p2 s2 b012 e012 back Continue GGBddddd audio"},
             {'C', "p2 s2 b012 e012 back Continue GGBddddd audio"},
             {'C', "p2 s2 b012 e012 back Continue GGBddddd audio"},
             {'B', "p1 s1 b012 e012 back Continue GBGddddd -"},
         }},
    };
    return situations;
}

// The parameter is an index into Situations(), so the number at the end of a test's name is the
// row of the table that failed.
class SetupAssistantFlow : public testing::TestWithParam<size_t> {};

TEST_P(SetupAssistantFlow, EachPressLeadsToItsPageStepsButtonsAndPictures) {
    const Situation& situation = Situations().at(GetParam());
    // Declared first and therefore destroyed last, after the window and the fake devices are gone.
    const OutputSettingsRestorer restorer;
    // The cards are in place before the window is built. A later change of cards needs a rescan,
    // as the test of Go Back from Pitch Lock shows further down.
    const AssistantDevicesFixture devices(situation.cards, Silent::Absent);
    // Eight processors and 16384 MB satisfy the pitch-lock rule. The object stands before the
    // window because the window goes on asking it each time the Pitch Lock page is reached by
    // Continue.
    FakeMachine machine(8, 16384);
    SetupAssistantWindow window(machine);
    window.show();
    const ControlRegistry& controls = window.Controls();
    // All three answers are ticked before the first press, while their pages are still hidden, so
    // the walk itself consists of presses alone. Both values are set explicitly, and no row leans
    // on which button is ticked when the window is built.
    controls
        .Get<QRadioButton>(QStringLiteral("MixerOptionsUseWhichMixerRadioButton"),
                           situation.internalMixer ? 0 : 1)
        .setChecked(true);
    controls
        .Get<QRadioButton>(QStringLiteral("iTunesIntegrationSaveToiTunesRadioButton"),
                           situation.saveToiTunes ? 0 : 1)
        .setChecked(true);
    controls
        .Get<QRadioButton>(QStringLiteral("iPodIntegrationSaveToiPodRadioButton"),
                           situation.saveToiPods ? 0 : 1)
        .setChecked(true);
    auto& next = controls.Get<QPushButton>(QStringLiteral("ContinueButton"));
    auto& back = controls.Get<QPushButton>(QStringLiteral("GoBackButton"));
    auto& atLeastOne = controls.Get<QWidget>(QStringLiteral("OutputDevicesAtLeastOneDeviceStaticText"));
    int pressed = 0;
    // A blank press clicks nothing and checks the state the window opens in. The 'B' after it
    // clicks a disabled Go Back, which Qt ignores, so the same state is expected again.
    for (const auto& [press, expected] : situation.walk) {
        if (press == 'C')
            next.click();
        else if (press == 'B')
            back.click();
        // A mismatch does not stop the walk, so later presses are reported as well. The number in
        // the message counts from zero and matches the entry's place in the row.
        EXPECT_EQ(State(window), expected) << situation.name << ", press " << pressed;
        ++pressed;
        if (window.AssistantPagePanel().currentIndex() == 2) {
            // The counter has already moved on here. Without devices, the second Continue arrives
            // on page 2 with pressed == 2 and the message must be hidden; the third is refused
            // with pressed == 3 and the message must show. With any card in place it must stay
            // hidden.
            EXPECT_EQ(atLeastOne.isVisibleTo(&window), situation.cards.empty() && press == 'C' && pressed > 2)
                << situation.name << ", press " << pressed;
        }
    }
    // Some walks reach page 12, but none presses Continue there while it reads Done, so the window
    // must still be open and not marked as completed.
    EXPECT_TRUE(window.isVisible()) << "only Done on the conclusion ends the assistant";
    EXPECT_FALSE(window.CompletedByDone());
}

// The end of the range is exclusive, and the size is read from the table, so a row added to
// Situations() becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Situations, SetupAssistantFlow, testing::Range(size_t(0), Situations().size()));

TEST(SetupAssistantFlowEdges, TheAdviceIsAskedAgainOnEachPassAndRewritesBothTexts) {
    const AssistantDevicesFixture devices({{"A", 2}}, Silent::Absent);
    FakeMachine machine(8, 16384);
    SetupAssistantWindow window(machine);
    const ControlRegistry& controls = window.Controls();
    auto& next = controls.Get<QPushButton>(QStringLiteral("ContinueButton"));
    auto& back = controls.Get<QPushButton>(QStringLiteral("GoBackButton"));
    // Joins the advice and the text beneath it with a bar, so one comparison shows that both were
    // rewritten together.
    const auto texts = [&] {
        return controls.Get<StaticText>(QStringLiteral("PitchLockAdviceStaticText")).Text() + u'|' +
               controls.Get<StaticText>(QStringLiteral("PitchLockTurnOnOffStaticText")).Text();
    };
    // Four presses lead over pages 1, 2 and 3 to page 7, where the machine is asked for the first
    // time.
    for (int press = 0; press < 4; ++press)
        next.click();
    EXPECT_EQ(machine.Asked(), 1);
    EXPECT_TRUE(window.AdviseUsingPitchLock);
    EXPECT_EQ(texts(),
              QStringLiteral("Pitch Lock: On (Medium quality)|If you wish to turn off Pitch Lock, or change "
                             "the quality setting, you can do so via Quendal's General Preferences window "
                             "at any time."));
    // Two processors are below the four the rule wants, while the memory is still enough. The page
    // on screen is left alone; the new facts count from the next Continue into it.
    machine.Set(2, 16384);
    back.click();
    EXPECT_EQ(machine.Asked(), 1) << "Go Back asks nothing";
    next.click();
    EXPECT_EQ(machine.Asked(), 2);
    EXPECT_FALSE(window.AdviseUsingPitchLock);
    EXPECT_EQ(texts(), QStringLiteral("Pitch Lock: Off|If you wish to try Pitch Lock, you can turn it on via "
                                      "Quendal's General Preferences window at any time."));
}

// The devices are not const here because the cards are exchanged while the window is open.
TEST(SetupAssistantFlowEdges, GoBackFromPitchLockFollowsTheDevicesFoundWhenTheUserContinued) {
    AssistantDevicesFixture devices({{"A", 2}}, Silent::Absent);
    FakeMachine machine(8, 16384);
    SetupAssistantWindow window(machine);
    auto& next = window.Controls().Get<QPushButton>(QStringLiteral("ContinueButton"));
    auto& back = window.Controls().Get<QPushButton>(QStringLiteral("GoBackButton"));
    next.click();
    next.click();
    // With the mixer answer untouched, one stereo card would lead to page 3 and two lead to page
    // 4. The rescan has to come before Continue, since that is where the page is chosen.
    devices.Replace({{"A", 2}, {"B", 2}}, Silent::Absent);
    window.RescanPushButton_Action();
    next.click();
    EXPECT_EQ(window.AssistantPagePanel().currentIndex(), 4);
    next.click();
    // Back on page 4 and not 3: the way back uses the same two cards as the way forward, not the
    // single card the window was built with.
    back.click();
    EXPECT_EQ(window.AssistantPagePanel().currentIndex(), 4);
}

TEST(SetupAssistantFlowEdges, APopupWithoutASelectionLeavesItsSettingAsItWas) {
    const OutputSettingsRestorer restorer;
    const AssistantDevicesFixture devices({{"A", 2}, {"B", 2}}, Silent::Absent);
    FakeMachine machine(8, 16384);
    SetupAssistantWindow window(machine);
    // Set after the window is built, so its construction cannot replace them. Neither value
    // belongs to the two cards, which makes any write by the window visible.
    ModOutputs::Mode3CueOutputDeviceUniqueID = QStringLiteral("earlier");
    ModOutputs::Mode3CueOutputChannel = 6;
    // Kept and put back by hand at the end of the test. The checks in between are EXPECTs, which
    // do not leave the function, so the last line is reached even when one fails.
    const QString savedField = ModPrefs::PrefsSongLibraryiPodsSavePreciseBPMField;
    ModPrefs::PrefsSongLibraryiPodsSavePreciseBPMField = QStringLiteral("earlier field");
    // Index -1 means no selection. The master device popup is left alone and serves as the
    // contrast: its setting must be written, the cue's must not.
    window.Controls()
        .Get<ReturnSelectedRowTagPopupMenu>(QStringLiteral("Mode3CueOutputDevicePopupMenu"))
        .setCurrentIndex(-1);
    window.Controls()
        .Get<ReturnSelectedRowTagPopupMenu>(QStringLiteral("iPodIntegrationPreciseBPMPopupMenu"))
        .setCurrentIndex(-1);
    // Called directly, without walking the pages: the mixer answer as built and two cards are
    // enough to give output mode 3.
    window.WriteConclusionTextAndSetPreferences();
    EXPECT_EQ(ModOutputs::OutputMode, 3);
    EXPECT_EQ(ModOutputs::Mode3MasterOutputDeviceUniqueID, QStringLiteral("A"));
    EXPECT_EQ(ModOutputs::Mode3CueOutputDeviceUniqueID, QStringLiteral("earlier"));
    EXPECT_EQ(ModOutputs::Mode3CueOutputChannel, 6);
    EXPECT_EQ(ModPrefs::PrefsSongLibraryiPodsSavePreciseBPMField, QStringLiteral("earlier field"));
    // The text's lines are parted by carriage returns. Section 3 onwards drops the first three and
    // leaves the cue line, where a missing selection shows as an empty name and empty brackets.
    EXPECT_EQ(window.Controls()
                  .Get<StaticText>(QStringLiteral("ConclusionChangesOutputPrefsStaticText"))
                  .Text()
                  .section(u'\r', 3),
              QStringLiteral("    \u2022 Cue output device:  ()"));
    ModPrefs::PrefsSongLibraryiPodsSavePreciseBPMField = savedField;
}

// The rule with its edges: processors the process may use and memory in MB.
TEST(PitchLockAdviceRule, AdvisesPitchLockWithFourProcessorsAnd3072MB) {
    // The rows sit on both sides of each limit: 4 processors with 3072 MB is just enough, while 3
    // processors or 3071.5 MB alone turns the advice off. The traces also fix the number format:
    // whole megabytes carry no decimals, and "CPUs" is used even for one.
    const struct {
        int processors;
        double megabytes;
        bool on;
        const char* trace;
    } rows[] = {
        {8, 16384, true, "Quendal: 8 CPUs, memory is 16384MB, recommending Pitch Lock on"},
        {4, 3072, true, "Quendal: 4 CPUs, memory is 3072MB, recommending Pitch Lock on"},
        {4, 3071.5, false, "Quendal: 4 CPUs, memory is 3071.5MB, recommending Pitch Lock off"},
        {3, 16384, false, "Quendal: 3 CPUs, memory is 16384MB, recommending Pitch Lock off"},
        {3, 3071.5, false, "Quendal: 3 CPUs, memory is 3071.5MB, recommending Pitch Lock off"},
        {1, 512, false, "Quendal: 1 CPUs, memory is 512MB, recommending Pitch Lock off"},
        {64, 3968.25, true, "Quendal: 64 CPUs, memory is 3968.25MB, recommending Pitch Lock on"},
    };
    for (const auto& row : rows) {
        const FakeMachine machine(row.processors, row.megabytes);
        const PitchLockAdvice advice = PitchLockAdvice::For(machine);
        EXPECT_EQ(advice.on, row.on) << row.trace;
        EXPECT_EQ(advice.trace.toStdString(), row.trace);
    }
}

// Reads the real machine, so only lower bounds can be checked. Memory is in bytes here, whereas
// the rule's table is in megabytes.
TEST(PitchLockAdviceRule, ThisMachineReportsWhatTheProcessMayUse) {
    const MachineFacts& machine = MachineFacts::ThisMachine();
    EXPECT_GE(machine.UsableProcessors(), 1);
    EXPECT_GT(machine.PhysicalMemoryBytes(), 64.0 * 1024 * 1024);
    // Expects the test to run natively and not translated by Rosetta.
    EXPECT_FALSE(SetupAssistantWindow::IsRosetta());
}

} // namespace
