// The loaders' messages as the program receives them on the main event queue: progress on
// the deck's title line and the controllers' displays, failures sent to the deck, and the
// messages dropped.
#include "LoadFixtures.h"
#include "audio/environment/ModAmbiro.h"
#include "fourcc/FourCC.h"
#include "prefs/ModPrefs.h"
#include "songloading/ModSongLoader.h"
#include "subsystems/Subsystems.h"
#include "support/qt/FakeRack.h"
#include "support/qt/RecordingControllers.h"
#include "tasks/EventQueue.h"

#include <gtest/gtest.h>

namespace {

using namespace loadtest;
using platform::FourCC;

// The expected strings in Drawn, Failures and the tests spell out deck 2, so they have to change
// along with this constant.
constexpr int kDeck = 2;

// Gives deck 2 a current loader whose task never runs, so every message the handler sees is one
// the test sent. Texts and calls are then read back from the fake rack and the recording
// controllers.
class LoaderMessages : public ::testing::Test {
protected:
    LoaderMessages() {
        DevicesEnvironment::Install(2);
        // Without this handler the posted messages would change neither the rack nor the
        // controllers.
        ModSongLoader::InstallSongLoaderThreadMessageProc();
        auto controllers = std::make_unique<RecordingControllers>();
        // Only controllers that have this script are expected to be called. The one named
        // "without" gets an empty list and sits between the other two, so a loop that stops at it
        // would miss "mixer".
        const QStringList script{QStringLiteral("DrawTrackLoadProgressMessage")};
        controllers->owned.push_back(
            std::make_unique<RecordingController>(script, calls, QStringLiteral("pad")));
        controllers->owned.push_back(
            std::make_unique<RecordingController>(QStringList{}, calls, QStringLiteral("without")));
        controllers->owned.push_back(
            std::make_unique<RecordingController>(script, calls, QStringLiteral("mixer")));
        Subsystems subsystems = Subsystems::Standard();
        subsystems.controllers = std::move(controllers);
        Subsystems::Install(std::move(subsystems));
        // The deck's current loader, whose task never starts: the test sends its messages.
        ModSongLoader::CreateSongLoaderForTrackLoadIntoCDPlayer(kDeck, list.playlist,
                                                                list.Add(DrumTrack(folder, "a.wav", 120, 3)));
        // The handler matches a message to its loader by this value, so the test's messages have
        // to carry it.
        record = ModSongLoader::myLoaderParametersRef[kDeck];
    }
    ~LoaderMessages() override {
        // The recording controllers write into the fixture's call list, so they are replaced
        // before the members are destroyed.
        Subsystems::Install(Subsystems::Standard());
        ModSongLoader::ReleaseSongLoaders();
        ModAmbiro::Ambiro.reset();
    }

    // Posts one message as a loader's task does and hands it to the handler.
    void Send(int32_t type, int32_t status, uint32_t progress = 0, int deck = kDeck) {
        SendFrom(record, type, status, progress, deck);
    }
    void SendFrom(int64_t sender, int32_t type, int32_t status, uint32_t progress = 0, int deck = kDeck) {
        // Fills in the full set of parameters a loader's message has. The sender and the deck
        // decide whether it is accepted; type, status and progress decide what it does.
        platform::tasks::Event event(FourCC("QTTH"), FourCC("DJtm"));
        event.setInt64(FourCC("DJpa"), sender);
        event.setInt32(FourCC("DJch"), deck);
        event.setInt64(FourCC("DJqu"), 0);
        event.setInt32(FourCC("DJty"), type);
        event.setInt32(FourCC("DJst"), status);
        event.setInt32(FourCC("DJpr"), int32_t(progress));
        event.setDouble(FourCC("DJvl"), 0.0);
        event.setInt32(FourCC("DJos"), 0);
        platform::tasks::MainEventQueue().post(std::move(event));
        // Dispatches at once on this thread, so a test can check the result on the next line
        // without running a loop.
        platform::tasks::MainEventQueue().dispatchPending();
    }
    QString Title() const {
        return rack.Get<testsupport::FakeText>(RackControls::CDCurrentTrackText, kDeck).text;
    }
    QStringList Drawn(const QString& message) const {
        // The expected order is the order in which the controllers were added, with "without"
        // absent.
        return {QStringLiteral("pad:DrawTrackLoadProgressMessage(inPlayer,2,inMessage,%1)").arg(message),
                QStringLiteral("mixer:DrawTrackLoadProgressMessage(inPlayer,2,inMessage,%1)").arg(message)};
    }
    // Counts since the log was last cleared, not since the fixture was built.
    int Failures() const { return CountOf(rack.log, "CDPlayer 2 LoadNewTrack_Failed"); }

    SavedLoadPrefs prefs;
    testsupport::FakeRack rack;
    StartlessFactory factory;
    testsupport::TempDir folder;
    TrackList list;
    QStringList calls;
    // Identity of deck 2's current loader, sent as "DJpa"; 0 until the constructor has started the
    // load.
    int64_t record = 0;
};

TEST_F(LoaderMessages, ProgressShowsOnTheTitleLineAndOnEveryControllerWithTheScript) {
    // The two texts differ only in the first case: when reading from the iPod begins, the title
    // line shows "(0%)" while the controllers get the text without a figure. With progress 37 both
    // show "(37%)".
    const struct {
        int32_t type, status;
        uint32_t progress;
        const char* deckText;
        const char* controllerText;
    } cases[] = {
        {1, 25, 0, "Loading track from iPod\u2026 (0%)", "Loading track from iPod\u2026"},
        {2, 4, 37, "Loading track from iPod\u2026 (37%)", "Loading track from iPod\u2026 (37%)"},
        {1, 8, 0, "Finding StartPoint\u2026", "Finding StartPoint\u2026"},
        {1, 10, 0, "Finding AutoGain\u2026", "Finding AutoGain\u2026"},
        {1, 12, 0, "Finding BPM\u2026", "Finding BPM\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deckText);
        // Calls and log are cleared for each case, so the comparisons below also show that nothing
        // else was called.
        calls.clear();
        rack.log.clear();
        Send(c.type, c.status, c.progress);
        EXPECT_EQ(Title(), QString::fromUtf8(c.deckText));
        // The text is set before the box around it is refreshed; the other way round the box would
        // be redrawn with the old text.
        EXPECT_EQ(rack.log,
                  (std::vector<std::string>{"CDCurrentTrackText 2 SetText", "CDCurrentTrackBox 2 Refresh"}));
        EXPECT_EQ(calls, Drawn(QString::fromUtf8(c.controllerText)));
    }
}

// The message counts windows up while the text counts down: with 5 windows, window 1 shows 5 - 1 +
// 1 = 5 and window 5 shows 5 - 5 + 1 = 1.
TEST_F(LoaderMessages, TheAutoGainCountsItsWindowsDown) {
    ModPrefs::PrefsAutoGainImportSampleCount = 5;
    QStringList titles;
    for (uint32_t window = 1; window <= 5; ++window) {
        Send(2, 2, window);
        titles << Title();
        // The calls pile up over the loop, so only the last two, one for each controller with the
        // script, belong to this message.
        EXPECT_EQ(calls.mid(calls.size() - 2), Drawn(Title()));
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Finding AutoGain\u2026 (5)"),
                                   QStringLiteral("Finding AutoGain\u2026 (4)"),
                                   QStringLiteral("Finding AutoGain\u2026 (3)"),
                                   QStringLiteral("Finding AutoGain\u2026 (2)"),
                                   QStringLiteral("Finding AutoGain\u2026 (1)")}));
}

TEST_F(LoaderMessages, OtherMessagesLeaveTheTextAndAFatalErrorFailsTheDeckOnce) {
    // Puts a known text on the title line first, so that a later change would show. The logs are
    // cleared afterwards to leave out its own calls.
    Send(1, 12);
    calls.clear();
    rack.log.clear();
    // Other stages, other progress, every analysis error.
    for (const auto& [type, status] :
         {std::pair{1, 1}, {1, 2}, {1, 13}, {1, 17}, {2, 1}, {2, 3}, {4, 1}, {4, 13}, {5, 0}})
        Send(type, status, 3);
    EXPECT_EQ(Title(), QStringLiteral("Finding BPM\u2026"));
    EXPECT_TRUE(rack.log.empty());
    EXPECT_TRUE(calls.isEmpty());

    // Type 3 is a fatal error. It adds just the failure call to the log, and the title line is
    // left alone.
    Send(3, 6);
    EXPECT_EQ(rack.log, std::vector<std::string>{"CDPlayer 2 LoadNewTrack_Failed"});
    Send(3, 11);
    // The log is not cleared between the two errors, so the count covers both.
    EXPECT_EQ(Failures(), 2) << "once per fatal message";
}

TEST_F(LoaderMessages, MessagesOfOtherDecksOrLoadersOrWithoutARackChangeNothing) {
    rack.log.clear();
    // These use the fatal type because it would leave a clear trace: a message wrongly accepted
    // would put a failure in the log. Deck numbers 0 and 5 belong to no deck with a loader.
    Send(3, 1, 0, 0);
    Send(3, 1, 0, 5);
    Send(3, 1, 0, 1); // deck 1 has no loader
    // The deck is right but the sender is not the deck's current loader, as with a message from a
    // load that has been replaced.
    SendFrom(record + 8, 3, 1);
    SendFrom(0, 1, 12);
    // A message without its parameters reads them as 0.
    platform::tasks::MainEventQueue().post(platform::tasks::Event(FourCC("QTTH"), FourCC("DJtm")));
    platform::tasks::MainEventQueue().dispatchPending();
    // From here on the messages match the loader in full, so the absent rack is the only reason
    // for them to have no effect.
    ModPrefs::SetMyRack(nullptr);
    Send(3, 1);
    Send(1, 12);
    EXPECT_TRUE(rack.log.empty());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(LoaderMessages, WithoutControllersTheTitleLineStillShowsTheProgress) {
    // Replaces the recording controllers with the standard subsystems, so the title line must not
    // depend on controllers being there.
    Subsystems::Install(Subsystems::Standard());
    Send(1, 8);
    EXPECT_EQ(Title(), QStringLiteral("Finding StartPoint\u2026"));
}

} // namespace
