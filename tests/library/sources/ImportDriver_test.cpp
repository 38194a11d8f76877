// The import driver's outcomes for each caller: flags, window texts, the question, the
// browser's lock.
#include "ScriptedSource.h"

#include "core/CleverProgressBar.h"
#include "texts/ModLocalisation.h"

namespace {

using namespace sourcestest;

// One row of the outcome table: the first six members describe the call and its surroundings, the
// last three what must come of it. `outcome` is what the driver returns, while `asked` and
// `imported` are checked against the dialogs shown and the Tracks table, so a driver that reports
// one thing and does another fails.
struct DriverCase {
    const char* name;
    // Decides whether an unchanged source is imported: the menu check leaves it alone, while the
    // preferences and the re-import command import it without a question, even with the prompt on.
    // It also decides about the browser's lock and the progress window, which differ for StartUp.
    ImportCaller whereFrom;
    // Also selects which of the two prompt preferences receives `prompt`.
    LibrarySourceKind kind;
    // A missing file wins over a change: its row has `changed` set, yet the outcome's first flag
    // stays false and nothing is imported.
    bool exists;
    bool changed;
    // The question's preference for the source's kind, and the answer.
    bool prompt;
    // Queued for every row, but used only where the question is asked.
    MessageDialogButton answer;
    // Going by the rows, the flags in order are: a change was found, the import ran, it failed or
    // the file was missing, the user declined. {true, false, false, true} is thus a change that
    // was found and turned down.
    ImportOutcome outcome;
    // True in the rows where a check or a connected device finds a change while the prompt is on.
    bool asked;
    bool imported;
};

class ImportDriver : public SourcesTest {
protected:
    // The base comes first, because PreviousImport already uses the source, the browser and the
    // environment.
    void SetUp() override {
        SourcesTest::SetUp();
        PreviousImport();
    }
    // What yesterday's import left: the tables a declined or unchanged import must keep.
    void PreviousImport() {
        source->tracks = {[](iBaseTrack& t) { t.SetTrackID(1), t.SetTitle(QStringLiteral("yesterday")); }};
        ASSERT_FALSE(Import().importFailed);
        // Forgets what this import itself recorded, so that a test sees the calls and tasks of its
        // own import alone.
        browser->calls.clear();
        environment->tasks = 0;
    }
};

constexpr auto iTunes = LibrarySourceKind::iTunesLibraryFile;
constexpr auto iPod = LibrarySourceKind::iPod;
constexpr auto iPhone = LibrarySourceKind::iPhone;
constexpr auto Action = MessageDialogButton::Action;
constexpr auto Cancel = MessageDialogButton::Cancel;

TEST_F(ImportDriver, OutcomesForEachCaller) {
    // The rows share one fixture and one database, so each starts from the tables the row before
    // it left.
    const DriverCase cases[] = {
        {"menu check, unchanged",
         ImportCaller::MenuCheckForChanges,
         iTunes,
         true,
         false,
         true,
         Action,
         {},
         false,
         false},
        {"menu check, changed",
         ImportCaller::MenuCheckForChanges,
         iTunes,
         true,
         true,
         false,
         Action,
         {true, true, false, false},
         false,
         true},
        {"preferences, unchanged: imported all the same",
         ImportCaller::PreferencesNewLibraryFile,
         iTunes,
         true,
         false,
         true,
         Action,
         {false, true, false, false},
         false,
         true},
        {"re-import, unchanged, prompt on: no question",
         ImportCaller::MenuReimport,
         iTunes,
         true,
         false,
         true,
         Action,
         {false, true, false, false},
         false,
         true},
        {"start-up, changed",
         ImportCaller::StartUp,
         iTunes,
         true,
         true,
         false,
         Action,
         {true, true, false, false},
         false,
         true},
        {"missing iTunes file",
         ImportCaller::MenuCheckForChanges,
         iTunes,
         false,
         true,
         false,
         Action,
         {false, false, true, false},
         false,
         false},
        {"iPod connected, changed, prompt off",
         ImportCaller::iPodConnected,
         iPod,
         true,
         true,
         false,
         Action,
         {true, true, false, false},
         false,
         true},
        {"iPod connected, changed, declined",
         ImportCaller::iPodConnected,
         iPod,
         true,
         true,
         true,
         Cancel,
         {true, false, false, true},
         true,
         false},
        {"iTunes changed, accepted",
         ImportCaller::MenuCheckForChanges,
         iTunes,
         true,
         true,
         true,
         Action,
         {true, true, false, false},
         true,
         true},
        {"iTunes changed, declined",
         ImportCaller::MenuCheckForChanges,
         iTunes,
         true,
         true,
         true,
         Cancel,
         {true, false, false, true},
         true,
         false},
        {"phone with its data, changed, declined",
         ImportCaller::iPhoneConnected,
         iPhone,
         true,
         true,
         true,
         Cancel,
         {true, false, false, true},
         true,
         false},
    };
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the script and the flags, so that these are set on the source of this row's
        // kind.
        UseSource(c.kind);
        source->tracks = {[](iBaseTrack& t) { t.SetTrackID(2), t.SetTitle(QStringLiteral("today")); }};
        source->exists = c.exists;
        source->changed = c.changed;
        const bool iTunesSource = c.kind == iTunes;
        // Both preferences are written for every row, which clears what the row before set. The
        // phone shares the iPod's preference, so a prompt for the wrong kind would show as a
        // missing question.
        ModPrefs::PrefsSongLibraryiTunesUpdateChangedPrompt = iTunesSource && c.prompt;
        ModPrefs::PrefsSongLibraryiPodsUpdateChangedPrompt = !iTunesSource && c.prompt;
        // New for each row, so that its dialogs are those of this row alone.
        ModalRecorder recorder;
        recorder.QueueAnswers({c.answer});
        // Taken anew for each row, since earlier rows may have imported. A row that does not
        // import must leave exactly this.
        const auto before = Dump();
        browser->calls.clear();

        const ImportOutcome outcome = source->UpdateFromFile(c.whereFrom, false);

        EXPECT_EQ(outcome, c.outcome);
        // Must be an ASSERT: the block below reads the first dialog, which has to exist. A failure
        // here ends the whole test, with the remaining rows not run.
        ASSERT_EQ(recorder.Dialogs().size(), c.asked ? 1 : 0);
        if (c.asked) {
            const MessageDialog& question = recorder.Dialogs()[0].dialog;
            EXPECT_EQ(question.icon, MessageDialog::Icon::Caution);
            EXPECT_EQ(question.title, QString());
            // iPod and iPhone share one question text.
            EXPECT_EQ(question.message, iTunesSource ? ModLocalisation::Text_iTunesLibraryChangedLoadChanges()
                                                     : ModLocalisation::Text_iPodLibraryChangedLoadChanges());
            EXPECT_EQ(question.actionCaption, QStringLiteral("Load Changes"));
            EXPECT_EQ(question.cancelCaption, QStringLiteral("Cancel"));
        }
        // The exact list also proves the order and that the browser is locked once. An import at
        // start-up must not touch the browser, so its row expects an empty list although it
        // imports.
        const QStringList lockedAndUnlocked{QStringLiteral("lock"), QStringLiteral("unlock")};
        EXPECT_EQ(browser->calls,
                  c.imported && c.whereFrom != ImportCaller::StartUp ? lockedAndUnlocked : QStringList());
        if (c.imported)
            EXPECT_EQ(Rows("SELECT Title FROM Tracks"), std::vector<std::string>{"today"});
        else
            EXPECT_EQ(Dump(), before);
        // The start-up import leaves the window open for its caller. It is closed after each row,
        // so that the next one starts without it.
        EXPECT_EQ(ProgressWindowOpen(), c.whereFrom == ImportCaller::StartUp);
        AppProgressWindow::Instance()->close();
    }
}

TEST_F(ImportDriver, WindowTextsForEachKindOfSource) {
    struct Texts {
        LibrarySourceKind kind;
        bool fetchFirst;
        const char* title;
        const char* action;
    };
    // Asking for a fetch matters for the phone alone: the iTunes and iPod rows ask for one too and
    // must not get it. The phone appears twice, since its action text depends on whether its data
    // is fetched first.
    const Texts cases[] = {
        {iTunes, true, "Updating from iTunes", "Getting iTunes information…"},
        {iPod, true, "Updating from iPod", "Updating Library from iPod \"My iPod\""},
        {iPhone, false, "Updating from iPod", "Updating Library from iPod \"My iPod\""},
        {iPhone, true, "Updating from iPod", "Getting information from iPod \"My iPod\"…"},
    };
    for (const Texts& c : cases) {
        SCOPED_TRACE(c.action);
        UseSource(c.kind);
        // With nothing changed no import follows, so the outcome has no flag set, yet the window
        // has already been given its texts.
        source->changed = false;
        const ImportOutcome outcome = source->UpdateFromFile(ImportCaller::iPodConnected, c.fetchFirst);
        const bool fetched = c.kind == iPhone && c.fetchFirst;
        EXPECT_EQ(source->phoneFetches, fetched ? 1 : 0);
        EXPECT_EQ(outcome, ImportOutcome{});
        // The texts are compared as the source saw them during the call, not as the window shows
        // them afterwards.
        EXPECT_EQ(source->titleSeen, QString::fromUtf8(c.title));
        EXPECT_EQ(source->actionSeen, QString::fromUtf8(c.action));
        EXPECT_EQ(ProgressWindowOpen(), fetched) << "the fetch's messages close it";
        EXPECT_EQ(AppProgressWindow::Instance()->ActionProgressBar()->Maximum(), 0);
        // The rows without a fetch expect a closed window, so none may be left open for the next
        // row.
        AppProgressWindow::Instance()->close();
    }
}

TEST_F(ImportDriver, StartUpKeepsItsTitleAndWindowAndLeavesTheBrowserAlone) {
    // A title set beforehand shows that the start-up import leaves it alone, while the action text
    // below does change.
    AppProgressWindow::Instance()->setWindowTitle(QStringLiteral("Starting Quendal"));
    const ImportOutcome outcome = source->UpdateFromFile(ImportCaller::StartUp);
    EXPECT_TRUE(outcome.importRan);
    EXPECT_TRUE(ProgressWindowOpen());
    EXPECT_EQ(AppProgressWindow::Instance()->windowTitle(), QStringLiteral("Starting Quendal"));
    EXPECT_EQ(AppProgressWindow::Instance()->ActionText()->text(),
              QStringLiteral("Updating Library from iTunes"));
    EXPECT_TRUE(browser->calls.isEmpty());
}

TEST_F(ImportDriver, TheSelectedPlaylistIsSelectedAgain) {
    // The browser reports this playlist as selected before the import and must be handed the same
    // database and ID afterwards.
    browser->selected = {opened.database, 70};
    Import(ImportCaller::MenuReimport);
    EXPECT_EQ(browser->reselected, (PlaylistSelection{opened.database, 70}));
    // Two imports have run on this source: the one in SetUp and the one above.
    EXPECT_EQ(source->lastSuccessfulParseMarks, 2);
    EXPECT_EQ(opened.database->GetLibraryFileLastSuccessfulParse(), QStringLiteral("mark"));
}

} // namespace
