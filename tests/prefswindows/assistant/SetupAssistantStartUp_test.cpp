// The first start in process with the program's own subsystems: the real assistant on the
// real device search over fake hardware, in a home of its own, answered by a user who
// presses the labels, Continue and Go Back. Done writes exactly the assistant's entries
// and start-up goes on; every other way out ends start-up with nothing stored.
#include "app/ModPrefsStartUp.h"
#include "controls/StaticText.h"
#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"
#include "core/App.h"
#include "core/AppProgressWindow.h"
#include "core/Menu.h"
#include "core/ModalRecorder.h"
#include "prefs/ModPrefs.h"
#include "prefswindows/assistant/AssistantDevicesFixture.h"
#include "prefswindows/assistant/FakeMachine.h"
#include "prefswindows/assistant/ModalSetupAssistant.h"
#include "prefswindows/assistant/SetupAssistantWindow.h"
#include "prefswindows/output/OutputPreferencesWindow.h"
#include "prefswindows/output/OutputSettings.h"
#include "subsystems/Subsystems.h"
#include "support/EmptyLibrary.h"
#include "support/qt/HomeOfItsOwn.h"
#include "support/qt/MouseEvents.h"
#include "support/qt/StartUpTestEnd.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using Card = AssistantDevicesFixture::Card;
using Silent = AssistantDevicesFixture::Silent;

// Entries of an earlier start that the assistant must leave as they are, but for the
// one mode-4 key that it replaces in place when mode 4 is chosen.
const QByteArray kEarlierEntries = "SomeEarlierEntry\nkept\nMode4CDPlayerOutputDevice1UniqueID\nold\n";

// How a user answers one of the value-saving questions.
enum class Answer {
    YesWithEveryBox,      // yes, the four boxes left ticked, the first field
    YesWithNoBox,         // yes, every box cleared
    NoWithBoxes,          // no, though the boxes stay ticked
    YesBPMsInAnotherField // yes, only BPM and precise BPM, into "Grouping"
};

// Shared by the row, way-out and single tests. Members are destroyed in reverse order, so home_
// goes first and app last. The public statics of ModPrefs and the installed subsystems outlive a
// test, so SetUp and TearDown must bring them to a known state each time.
class SetupAssistantStartUp : public ::testing::Test {
protected:
    void SetUp() override {
        // Both files must be on disk before a test calls InitialiseApplication. The preferences
        // file starts with two earlier entries, which gives every later comparison a non-empty
        // baseline.
        home_.Write("Music/iTunes/iTunes Music Library.xml", testsupport::kEmptyiTunesLibrary);
        home_.Write("config/Quendal/Quendal preferences", kEarlierEntries.toStdString());
        savedPrefsLoaded_ = ModPrefs::PrefsLoaded;
        // These flags are static and would carry over from an earlier test in the same process.
        // The value found is kept first, because TearDown hands it to EndStartUpTest.
        ModPrefs::PrefsLoaded = false;
        ModPrefs::PrefsCompletedSetupAssistant = false;
        Subsystems subsystems = Subsystems::Standard();
        // Only this one subsystem is exchanged, and it must happen before Install takes the whole
        // set by move. The tests set the machine's figures after this point, yet before start-up
        // runs.
        subsystems.setupAssistant = std::make_unique<ModalSetupAssistant>(machine);
        Subsystems::Install(std::move(subsystems));
    }
    void TearDown() override {
        // The rack holds the single menu bar: it must outlive the rack, whose deletion
        // comes later, while the next assistant is up.
        Menu::Instance()->setParent(nullptr);
        // Comes after the menu bar has been detached above, and before the fixture's members, app
        // among them, are destroyed.
        EndStartUpTest(savedPrefsLoaded_);
        ModPrefs::PrefsCompletedSetupAssistant = false;
    }

    // Reads the disk anew at each call, so a test sees what has really been written by that
    // moment. A file that can't be opened gives an empty array, which can't equal the non-empty
    // earlier entries and so fails the comparison.
    QByteArray PrefsFile() const {
        QFile file(home_.Path() + QStringLiteral("/config/Quendal/Quendal preferences"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    App app;
    // Starts with no cards. Each test calls Replace before InitialiseApplication, so the search
    // during start-up finds the devices of that test.
    AssistantDevicesFixture devices{{}, Silent::Absent};
    FakeMachine machine{8, 16384};
    OutputSettingsRestorer restorer;
    ModalRecorder recorder;

private:
    testsupport::HomeOfItsOwn home_;
    bool savedPrefsLoaded_ = false;
};

// The user at the assistant: presses the labels of the answers and the buttons.
class User {
public:
    explicit User(SetupAssistantWindow& window) : window_(window) {}
    // Goes through mouse events at the label's centre instead of setting a value, so the label's
    // own handling is tested too. The index picks one control out of several with the same name: 0
    // is yes and 1 is no on the value-saving questions.
    void Label(const char* name, int index = ControlRegistry::kNoIndex) {
        QWidget& label = window_.Controls().Get<QWidget>(QString::fromLatin1(name), index);
        SendDrag(label, label.rect().center(), {});
    }
    void Continue() { window_.Controls().Get<QPushButton>(QStringLiteral("ContinueButton")).click(); }
    void GoBack() { window_.Controls().Get<QPushButton>(QStringLiteral("GoBackButton")).click(); }
    // The index in the stack of pages, not the number of presses so far. The conclusion is 12 by
    // whichever answers it was reached.
    int Page() const { return window_.AssistantPagePanel().currentIndex(); }

    // On the integration page of `source` ("iTunesIntegration" or "iPodIntegration").
    void AnswerValueSaving(const QString& source, const char* yesNoLabel, Answer answer) {
        const bool yes = answer != Answer::NoWithBoxes;
        Label(yesNoLabel, yes ? 0 : 1);
        Continue();
        // After no, the first Continue has already passed this source. A second one would skip the
        // next question or, after the iPods, press Done.
        if (!yes)
            return;
        // Builds the control's name from its parts: "iTunesIntegration", "AutoGain" and
        // "StaticText" give "iTunesIntegrationAutoGainStaticText". The temporary byte array lives
        // until the call to Label returns, and Label copies the name into a QString at once.
        const auto toggle = [&](const char* value) {
            Label(
                (source + QString::fromLatin1(value) + QStringLiteral("StaticText")).toLatin1().constData());
        };
        // The boxes start ticked, so one press on each label clears it. Every box left ticked
        // needs no press at all, which is why YesWithEveryBox matches neither branch and goes
        // straight to Continue.
        if (answer == Answer::YesWithNoBox) {
            for (const char* value : {"AutoGain", "StartPoint", "BPM", "PreciseBPM"})
                toggle(value);
        } else if (answer == Answer::YesBPMsInAnotherField) {
            toggle("AutoGain");
            toggle("StartPoint");
            // Rows count from 0, so 2 is the third entry, which the summary shows as "Grouping"
            // and the file stores as "grouping". BPM and precise BPM are left ticked here.
            window_.Controls()
                .Get<ReturnSelectedRowTagPopupMenu>(source + QStringLiteral("PreciseBPMPopupMenu"))
                .setCurrentIndex(2);
        }
        Continue();
    }

private:
    SetupAssistantWindow& window_;
};

// Holds copies, because the expectations run after InitialiseApplication has returned, when the
// assistant is closed and its labels should no longer be read.
struct Summary {
    QString text;
    int top;    // window pixels
    int height; // pixels
};

Summary SummaryOf(SetupAssistantWindow& window, const char* name) {
    const auto& text = window.Controls().Get<StaticText>(QString::fromLatin1(name));
    // Mapping the label's origin to the window gives a position that doesn't depend on how deeply
    // the label is nested in pages and panels.
    return {text.Text(), text.mapTo(&window, QPoint()).y(), text.height()};
}

int TopOf(SetupAssistantWindow& window, const char* name) {
    return window.Controls().Get<QWidget>(QString::fromLatin1(name)).mapTo(&window, QPoint()).y();
}

// One run of the assistant: the fake hardware and the user's answers first, then what the
// conclusion must show and the file must hold. The fields are filled by position, so a new one
// must be added at the same place in each row.
struct Row {
    const char* name;
    std::vector<Card> cards;
    Silent silent;
    bool internalMixer;
    Answer iTunes;
    Answer iPods;
    // Together with the megabytes this decides the pitch lock suggestion, which the test accepts
    // unchanged. The rows sit on both sides of the limits: 4 processors with 3072 megabytes give
    // On, while 4 with 3071.5, or 3 with 16384, give Off.
    int processors;
    double megabytes;
    // Expected:
    QString outputSummary;
    QString generalSummary;
    // Compared byte for byte, so the order of the entries counts as well. New entries follow the
    // earlier ones; in the mode 4 row the existing device key keeps its place and only its value
    // changes from "old" to "A".
    QByteArray file; // after Done
};

// Puts a carriage return between the lines and none after the last, so the number of lines is the
// number of returns plus one. The test relies on this to work out the heights.
QString Lines(std::initializer_list<const char*> lines) {
    QStringList joined;
    for (const char* line : lines)
        joined << QString::fromUtf8(line);
    return joined.join(u'\r');
}

const QByteArray kiTunesEveryBox =
    "PrefsSongLibraryiTunesSaveStartPoint\ntrue\nPrefsSongLibraryiTunesSaveAutoGain\ntrue\n"
    "PrefsSongLibraryiTunesSaveBPM\ntrue\nPrefsSongLibraryiTunesSavePreciseBPM\ntrue\n"
    "PrefsSongLibraryiTunesSavePreciseBPMField\ncomment\n";
// Stands for both yes with no box and no with the boxes still ticked: a no stores false for all
// four values whatever the boxes show. The field is written as "comment" even then.
const QByteArray kiTunesNothing =
    "PrefsSongLibraryiTunesSaveStartPoint\nfalse\nPrefsSongLibraryiTunesSaveAutoGain\nfalse\n"
    "PrefsSongLibraryiTunesSaveBPM\nfalse\nPrefsSongLibraryiTunesSavePreciseBPM\nfalse\n"
    "PrefsSongLibraryiTunesSavePreciseBPMField\ncomment\n";
const QByteArray kiPodsNothing =
    "PrefsSongLibraryiPodsSaveStartPoint\nfalse\nPrefsSongLibraryiPodsSaveAutoGain\nfalse\n"
    "PrefsSongLibraryiPodsSaveBPM\nfalse\nPrefsSongLibraryiPodsSavePreciseBPM\nfalse\n"
    "PrefsSongLibraryiPodsSavePreciseBPMField\ncomment\n";

// Built at the first call and kept until the program ends, so a test can hold a reference to its
// row. Cards and mixer lead to the mode: one stereo card gives 1 with the software mixer and 2
// with the external one, four channels with the software mixer give 3, and two stereo cards with
// the external mixer give 4. The silent device is never chosen, even when listed.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows{
        {"one stereo device beside the silent one, software mixer, iTunes yes, iPods no",
         {{"A", 2}},
         Silent::Listed,
         true,
         Answer::YesWithEveryBox,
         Answer::NoWithBoxes,
         8,
         16384,
         Lines({"• Use Quendal's on-screen software mixer", "• Use this Output Setup:",
                "    • Master channel: Card A (Left)", "    • Cue channel: Card A (Right)"}),
         Lines({"• Pitch Lock: On (Medium quality)", "• Save values to iTunes",
                "    • AutoGain, StartPoint, BPM, Precise BPM (Comment)", "• Don't save values to iPods"}),
         kEarlierEntries +
             "OutputMode\n1\nMode1MasterOutputChannel\n0\nMode1CueOutputChannel\n1\n"
             "Mode1StereoOutputDeviceUniqueID\nA\nPrefsPitchLockUsePitchLock\ntrue\n"
             "PrefsPitchLockPitchLockQuality\n3\n" +
             kiTunesEveryBox + kiPodsNothing},
        {"one stereo device, external mixer, iTunes yes without boxes, iPods into Grouping",
         {{"A", 2}},
         Silent::Absent,
         false,
         Answer::YesWithNoBox,
         Answer::YesBPMsInAnotherField,
         4,
         3071.5,
         Lines({"• Use an external hardware mixer", "• Use this Output Setup:",
                "    • CD Player 1: Card A (Left)", "    • CD Player 2: Card A (Right)",
                "    • CD Player 3: Card A (Left)", "    • CD Player 4: Card A (Right)"}),
         Lines({"• Pitch Lock: Off", "• Don't save values to iTunes", "• Save values to iPods",
                "    • BPM, Precise BPM (Grouping)"}),
         kEarlierEntries +
             "OutputMode\n2\nMode2CDPlayerChannel1\n0\nMode2CDPlayerChannel2\n1\n"
             "Mode2CDPlayerChannel3\n0\nMode2CDPlayerChannel4\n1\n"
             "Mode2StereoOutputDeviceUniqueID\nA\nPrefsPitchLockUsePitchLock\nfalse\n"
             "PrefsPitchLockPitchLockQuality\n2\n" +
             kiTunesNothing +
             "PrefsSongLibraryiPodsSaveStartPoint\nfalse\nPrefsSongLibraryiPodsSaveAutoGain\nfalse\n"
             "PrefsSongLibraryiPodsSaveBPM\ntrue\nPrefsSongLibraryiPodsSavePreciseBPM\ntrue\n"
             "PrefsSongLibraryiPodsSavePreciseBPMField\ngrouping\n"},
        {"one device of four channels, software mixer, no with boxes twice",
         {{"A", 4}},
         Silent::Listed,
         true,
         Answer::NoWithBoxes,
         Answer::NoWithBoxes,
         4,
         3072,
         Lines({"• Use Quendal's on-screen software mixer", "• Use this Output Setup:",
                "    • Master output device: Card A (1 + 2)", "    • Cue output device: Card A (3 + 4)"}),
         Lines({"• Pitch Lock: On (Medium quality)", "• Don't save values to iTunes",
                "• Don't save values to iPods"}),
         kEarlierEntries +
             "OutputMode\n3\nMode3MasterOutputDeviceUniqueID\nA\nMode3MasterOutputChannel\n0\n"
             "Mode3CueOutputDeviceUniqueID\nA\nMode3CueOutputChannel\n2\n"
             "PrefsPitchLockUsePitchLock\ntrue\nPrefsPitchLockPitchLockQuality\n3\n" +
             kiTunesNothing + kiPodsNothing},
        {"two stereo devices, external mixer, yes with every box twice",
         {{"A", 2}, {"B", 2}},
         Silent::Listed,
         false,
         Answer::YesWithEveryBox,
         Answer::YesWithEveryBox,
         3,
         16384,
         Lines({"• Use an external hardware mixer", "• Use this Output Setup:",
                "    • CD Player 1: Card A (1 + 2)", "    • CD Player 2: Card B (1 + 2)",
                "    • CD Player 3: Card A (1 + 2)", "    • CD Player 4: Card B (1 + 2)"}),
         Lines({"• Pitch Lock: Off", "• Save values to iTunes",
                "    • AutoGain, StartPoint, BPM, Precise BPM (Comment)", "• Save values to iPods",
                "    • AutoGain, StartPoint, BPM, Precise BPM (Comment)"}),
         "SomeEarlierEntry\nkept\nMode4CDPlayerOutputDevice1UniqueID\nA\nOutputMode\n4\n"
         "Mode4CDPlayerOutputChannel1\n0\nMode4CDPlayerOutputDevice2UniqueID\nB\nMode4CDPlayerOutputChannel2"
         "\n0\n"
         "Mode4CDPlayerOutputDevice3UniqueID\nA\nMode4CDPlayerOutputChannel3\n0\n"
         "Mode4CDPlayerOutputDevice4UniqueID\nB\nMode4CDPlayerOutputChannel4\n0\n"
         "PrefsPitchLockUsePitchLock\nfalse\nPrefsPitchLockPitchLockQuality\n2\n" +
             kiTunesEveryBox +
             "PrefsSongLibraryiPodsSaveStartPoint\ntrue\nPrefsSongLibraryiPodsSaveAutoGain\ntrue\n"
             "PrefsSongLibraryiPodsSaveBPM\ntrue\nPrefsSongLibraryiPodsSavePreciseBPM\ntrue\n"
             "PrefsSongLibraryiPodsSavePreciseBPMField\ncomment\n"},
    };
    return rows;
}

class SetupAssistantDone : public SetupAssistantStartUp, public testing::WithParamInterface<size_t> {};

TEST_P(SetupAssistantDone, WritesTheAnswersAndStartUpGoesOn) {
    {
        const Row& row = Rows().at(GetParam());
        SCOPED_TRACE(row.name);
        devices.Replace(row.cards, row.silent);
        machine.Set(row.processors, row.megabytes);
        // Stays empty unless the window answer below has run through to the conclusion, so the
        // later check stops the test before an unset summary is read.
        std::optional<Summary> output;
        std::optional<Summary> general;
        int outputHowToTop = 0;
        int generalHowToTop = 0;
        QByteArray afterDone;
        int assistants = 0;
        // The answer runs inside InitialiseApplication, while the modal window is up, and its
        // return value becomes the window's result. Everything read from the window must therefore
        // be stored in the locals captured here.
        recorder.SetWindowAnswer([&](QDialog& dialog) {
            auto* window = dynamic_cast<SetupAssistantWindow*>(&dialog);
            if (window == nullptr)
                return int(QDialog::Rejected);
            ++assistants;
            // Shown for real, so that finding it invisible after Done means that Done has closed
            // it.
            window->show();
            User user(*window);
            user.Continue();
            // The software mixer is the choice already made, so only the external one needs a
            // press.
            if (!row.internalMixer)
                user.Label("MixerOptionsUseExternalMixerStaticText");
            user.Continue();
            user.Continue(); // to the output setup page
            user.Continue(); // to pitch lock
            user.Continue();
            user.AnswerValueSaving(QStringLiteral("iTunesIntegration"),
                                   "iTunesIntegrationSaveToiTunesStaticText", row.iTunes);
            user.AnswerValueSaving(QStringLiteral("iPodIntegration"), "iPodIntegrationSaveToiPodStaticText",
                                   row.iPods);
            // Two answers of no get here with 7 presses and two of yes with 9, yet the page is the
            // same.
            EXPECT_EQ(user.Page(), 12);
            // Back and forth: the conclusion is made again, not added to.
            user.GoBack();
            user.Continue();
            output = SummaryOf(*window, "ConclusionChangesOutputPrefsStaticText");
            general = SummaryOf(*window, "ConclusionChangesGeneralPrefsStaticText");
            outputHowToTop = TopOf(*window, "ConclusionChangesOutputPrefsHowToChangeStaticText");
            generalHowToTop = TopOf(*window, "ConclusionChangesGeneralPrefsHowToChangeStaticText");
            EXPECT_EQ(PrefsFile(), kEarlierEntries) << "nothing is written before Done";
            // This press is Done. The file is read straight after it, before the rest of start-up
            // can add entries of its own.
            user.Continue();
            afterDone = PrefsFile();
            EXPECT_FALSE(window->isVisible());
            return window->result();
        });
        ASSERT_TRUE(ModPrefs::InitialiseApplication());
        EXPECT_EQ(assistants, 1);
        ASSERT_TRUE(output && general);
        EXPECT_EQ(output->text, row.outputSummary);
        EXPECT_EQ(general->text, row.generalSummary);
        // Each line is 17 pixels high. Four lines in both summaries, as in the first row, make 68
        // pixels each: the first how-to text is at 95 + 68 = 163, the general summary at 203 and
        // its how-to text at 271.
        const int outputLines = int(row.outputSummary.count(u'\r')) + 1;
        const int generalLines = int(row.generalSummary.count(u'\r')) + 1;
        EXPECT_EQ(output->top, 95);
        EXPECT_EQ(output->height, 17 * outputLines);
        EXPECT_EQ(outputHowToTop, 95 + 17 * outputLines);
        EXPECT_EQ(general->top, outputHowToTop + 40);
        EXPECT_EQ(general->height, 17 * generalLines);
        EXPECT_EQ(generalHowToTop, general->top + general->height);
        EXPECT_EQ(afterDone.toStdString(), row.file.toStdString());

        EXPECT_TRUE(recorder.Dialogs().isEmpty()) << recorder.Messages().join(u'\n').toStdString();
        EXPECT_NE(Subsystems::Current().rackWindow->Rack(), nullptr) << "start-up went on to the rack";
        EXPECT_TRUE(PrefsFile().startsWith(row.file)) << "start-up adds the completed assistant";
        EXPECT_TRUE(PrefsFile().contains("\nPrefsCompletedSetupAssistant\ntrue\n"));
        ModPrefs::CloseApplication();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SetupAssistantDone, testing::Range(size_t(0), Rows().size()));

TEST_F(SetupAssistantStartUp, ADeviceGoneBeforeStartUpSearchesAgainBringsTheOutputWindowWithoutCancel) {
    devices.Replace({{"A", 2}, {"B", 2}}, Silent::Absent);
    // Starts as true, so the check at the end passes only if the output window did come up and its
    // button was found hidden.
    bool cancelShown = true;
    recorder.SetWindowAnswer([&](QDialog& dialog) {
        if (auto* output = dynamic_cast<OutputPreferencesWindow*>(&dialog)) {
            // isHidden tells whether the button itself was hidden. isVisible would also be false
            // for any button in a window that isn't on screen.
            cancelShown = !output->Controls().Get<QPushButton>(QStringLiteral("CancelButton")).isHidden();
            return int(QDialog::Rejected);
        }
        // The cast to a reference throws for any other window, so an unexpected one can't pass
        // unnoticed.
        auto& window = dynamic_cast<SetupAssistantWindow&>(dialog);
        User user(window);
        // Accepts every suggestion. With two stereo cards and the software mixer that gives mode
        // 3, with the cue on card B.
        while (user.Page() != 12)
            user.Continue();
        user.Continue();
        devices.Replace({{"A", 2}}, Silent::Absent); // the cue device B is unplugged
        return window.result();
    });
    ModPrefs::InitialiseApplication();
    EXPECT_EQ(ModOutputs::OutputMode, 3);
    ASSERT_FALSE(recorder.Dialogs().isEmpty());
    EXPECT_EQ(recorder.Dialogs().first().dialog.title, QStringLiteral("Output Device(s) missing"));
    EXPECT_EQ(recorder.Windows(), (QStringList{QStringLiteral("SetupAssistantWindow"),
                                               QStringLiteral("OutputPreferencesWindow")}));
    EXPECT_FALSE(cancelShown);
    ModPrefs::CloseApplication();
}

// Every way out of the assistant but Done: start-up ends and nothing is stored.
struct WayOut {
    // More than a label: the test looks for "Ctrl+Q" at the start and for "close" anywhere in it
    // to decide what to expect, so renaming a row can change its checks.
    const char* name;
    // With no label pressed, 0 stays on the introduction, 4 reaches pitch lock and 7 the
    // conclusion. One more would be Done.
    int continues;                             // presses of Continue before leaving
    std::function<void(QDialog&, App&)> leave; // how the user leaves
};

void CtrlQ(QDialog& window, App&) {
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
}

const WayOut kWaysOut[] = {
    {"Ctrl+Q on the introduction", 0, CtrlQ},
    {"Ctrl+Q on pitch lock", 4, CtrlQ},
    {"Ctrl+Q on the conclusion", 7, CtrlQ},
    {"the window manager's close", 3, [](QDialog& window, App&) { window.close(); }},
    {"Escape, then a quit signal", 2,
     [](QDialog& window, App& app) {
         // A QDialog normally rejects itself on Escape. The key comes first to show that this
         // window stays up, and the quit that follows is what ends it.
         QTest::keyClick(&window, Qt::Key_Escape);
         EXPECT_TRUE(window.isVisible()) << "Escape ends nothing";
         app.Quit(0); // what SIGTERM and SIGINT run
     }},
    {"the window ending without Done", 7, [](QDialog& window, App&) { window.reject(); }},
};

class SetupAssistantWayOut : public SetupAssistantStartUp, public testing::WithParamInterface<size_t> {};

TEST_P(SetupAssistantWayOut, EndsStartUpWithNothingStored) {
    const WayOut& way = kWaysOut[GetParam()];
    SCOPED_TRACE(way.name);
    devices.Replace({{"A", 2}}, Silent::Absent);
    bool quitSeen = false;
    recorder.SetWindowAnswer([&](QDialog& dialog) {
        auto& window = dynamic_cast<SetupAssistantWindow&>(dialog);
        window.show();
        window.activateWindow();
        // Key commands reach a window's shortcuts only while it is active, so the way out must
        // wait for that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        User user(window);
        for (int page = 0; page < way.continues; ++page)
            user.Continue();
        way.leave(window, app);
        quitSeen = window.UserQuitDuringAssistant;
        return window.result();
    });
    EXPECT_FALSE(ModPrefs::InitialiseApplication());
    EXPECT_FALSE(ModPrefs::PrefsCompletedSetupAssistant);
    // The window's own Quit handler sees the command; a close request quits without it.
    const bool quitCommand = std::string(way.name).starts_with("Ctrl+Q");
    EXPECT_EQ(quitSeen, quitCommand);
    // Both of these ways must have reached the application as a request to quit. The signal row
    // makes that request itself, so checking it there would show nothing.
    if (quitCommand || std::string(way.name).find("close") != std::string::npos) {
        EXPECT_TRUE(app.QuitRequested());
    }
    // Closing comes before the file is compared, so anything written on the way out would be
    // noticed too.
    ModPrefs::CloseApplication();
    EXPECT_EQ(PrefsFile(), kEarlierEntries);
}

INSTANTIATE_TEST_SUITE_P(Ways, SetupAssistantWayOut, testing::Range(size_t(0), std::size(kWaysOut)));

TEST_F(SetupAssistantStartUp, AQuitAskedBeforeTheAssistantShowsNoWindowAndStoresNothing) {
    devices.Replace({{"A", 2}}, Silent::Absent);
    // The request is made before start-up begins and must still count when the assistant's turn
    // comes. No window answer is set, since no window may open.
    app.Quit(0);
    EXPECT_FALSE(ModPrefs::InitialiseApplication());
    EXPECT_TRUE(recorder.Windows().isEmpty());
    ModPrefs::CloseApplication();
    EXPECT_EQ(PrefsFile(), kEarlierEntries);
}

} // namespace
