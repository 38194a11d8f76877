// The iTunes and iPods panes: their shared groups, the iPods' detection, and the iTunes
// library file, chosen with Browse among real files in a temporary folder.
#include "controls/StaticText.h"
#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"
#include "prefswindows/general/AppGeneralPrefsNeighbours.h"
#include "prefswindows/general/GeneralPrefsFixture.h"
#include "prefswindows/general/GeneralPrefsiTunesPane.h"
#include "subsystems/Subsystems.h"
#include "support/TempDir.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <filesystem>

namespace {

using Flags = GeneralPrefsChangeFlags;

const QString kPleaseSelect = QStringLiteral("Please select an iTunes library to use.");
// One text serves every file that is set but cannot be used: gone, a folder, or with the wrong
// ending. The two spaces between the sentences are part of the text compared.
const QString kUnableToFind =
    QStringLiteral("Unable to find the selected iTunes installation.  Please check it still exists.");

// The names of one pane's shared controls: "SongLibrary" + the source + what.
struct Source {
    int pane;
    const char* name; // "iTunes" or "iPods"
    QString* field;
    // The same preference of the other pane, kept at hand to show that saving one pane leaves the
    // other's value alone.
    QString* otherField;
};

class GeneralPrefsLibraryPanesTest : public GeneralPrefsFixture {
protected:
    // 0 gives the iTunes pane and any other number the iPods pane. The pointers lead to static
    // preferences, so they stay valid when the window is reopened or SetUp runs again.
    Source Sources(int which) const {
        return which == 0 ? Source{kiTunes, "iTunes", &ModPrefs::PrefsSongLibraryiTunesSavePreciseBPMField,
                                   &ModPrefs::PrefsSongLibraryiPodsSavePreciseBPMField}
                          : Source{kiPods, "iPods", &ModPrefs::PrefsSongLibraryiPodsSavePreciseBPMField,
                                   &ModPrefs::PrefsSongLibraryiTunesSavePreciseBPMField};
    }
    template <class T>
    T& Of(const Source& source, const char* what) {
        // For the iTunes pane and SaveBPMCheckBox this gives SongLibraryiTunesSaveBPMCheckBox. The
        // string is named so that the pointer from c_str() lives through the lookup.
        const std::string name = std::string("SongLibrary") + source.name + what;
        return Control<T>(source.pane, name.c_str());
    }
    ReturnSelectedRowTagPopupMenu& FieldPopup(const Source& source) {
        return Of<ReturnSelectedRowTagPopupMenu>(source, "SavePreciseBPMUseFieldPopupMenu");
    }
    QLabel& FieldText(const Source& source) { return Of<QLabel>(source, "SavePreciseBPMUseFieldStaticText"); }
    QCheckBox& PreciseBox(const Source& source) { return Of<QCheckBox>(source, "SavePreciseBPMCheckBox"); }

    GeneralPrefsiTunesPane& iTunesPane() {
        return dynamic_cast<GeneralPrefsiTunesPane&>(window->Pane(kiTunes));
    }
    QString LibraryText() { return Control<StaticText>(kiTunes, "SongLibraryiTunesInstallationText").Text(); }
    // Browse, answering the file dialog with `path`; false: the dialog is cancelled.
    void Browse(const QString& path, bool accept = true) {
        // path and accept are captured as copies, which keeps the answer valid if another dialog
        // asks for it after Browse has returned.
        recorder.SetWindowAnswer([path, accept](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            // A native dialog belongs to the desktop and could not be steered through
            // QFileDialog's own widgets, so the pane has to ask for Qt's.
            EXPECT_TRUE(files.testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(files.nameFilters(), QStringList{QStringLiteral("*.xml *.XML")});
            files.selectFile(path);
            // Accepted is answered even for a missing file or a folder, so turning those down is
            // left to the pane's own checks.
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        Control<QPushButton>(kiTunes, "FindXMLLibraryButton").click();
    }
    static QString Path(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

    testsupport::TempDir folder;
};

TEST_F(GeneralPrefsLibraryPanesTest, BothPanesShowAFreshFilesDefaults) {
    Open();
    for (int which : {0, 1}) {
        const Source source = Sources(which);
        SCOPED_TRACE(source.name);
        const std::pair<const char*, bool> boxes[] = {
            {"UpdateLaunchCheckBox", true},   {"UpdateChangedPromptCheckBox", false},
            {"SaveStartPointCheckBox", true}, {"SaveAutoGainCheckBox", true},
            {"SaveBPMCheckBox", true},        {"SavePreciseBPMCheckBox", true},
        };
        for (const auto& [box, ticked] : boxes)
            EXPECT_EQ(Of<QCheckBox>(source, box).isChecked(), ticked) << box;
        // Tags are the lower-case words kept in the preferences, while the rows show them
        // capitalised; their order fixes the row numbers used below: 0 comment, 1 composer, 2
        // grouping.
        EXPECT_EQ(FieldPopup(source).RowTags(), (QStringList{"comment", "composer", "grouping"}));
        EXPECT_EQ(FieldPopup(source).currentText(), QStringLiteral("Comment"));
        EXPECT_TRUE(FieldPopup(source).isEnabled());
        EXPECT_TRUE(FieldText(source).isEnabled());
    }
    EXPECT_TRUE(CheckBox(kiPods, "SongLibraryiPodsDetectWhenConnectedCheckBox").isChecked());
    QCheckBox& import = CheckBox(kiPods, "SongLibraryiPodsImportNewiPodsWhenConnectedCheckBox");
    EXPECT_TRUE(import.isChecked());
    EXPECT_TRUE(import.isEnabled());
    EXPECT_EQ(LibraryText(), LibraryFile()) << "the file start-up found";
    ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem = FolderItem();
    // Loading again takes the preference as it now stands, so a path left over from the first load
    // would show up here.
    window->GetGeneralPreferences();
    EXPECT_EQ(LibraryText(), QStringLiteral("(none selected)"));
}

// A stored tag no row carries shows "Comment" and is replaced by "comment"; another case of a
// row's tag finds that row. Each pane's field is its own.
TEST_F(GeneralPrefsLibraryPanesTest, TheFieldPopupShowsTheStoredTagsRowOrComment) {
    const struct {
        QString stored;
        const char* shown;
        const char* saved;
    } cases[] = {
        {"grouping", "Grouping", "grouping"},
        {"artist", "Comment", "comment"},
        {"", "Comment", "comment"},
        {"COMPOSER", "Composer", "composer"},
    };
    for (int which : {0, 1}) {
        for (const auto& each : cases) {
            const Source source = Sources(which);
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(source.name), each.stored).toStdString());
            *source.field = each.stored;
            *source.otherField = QStringLiteral("composer");
            // The preferences are set before the window is made, since it shows what they hold
            // when it loads. The next round's Open replaces this window.
            Open();
            EXPECT_EQ(FieldPopup(source).currentText(), QLatin1String(each.shown));
            // The pane is saved without touching the popup. For artist, no row matches, the popup
            // falls back to Comment, and saving writes comment over the stored tag.
            window->Pane(source.pane).SavePreferencesFromPane();
            EXPECT_EQ(*source.field, QLatin1String(each.saved));
            EXPECT_EQ(*source.otherField, QStringLiteral("composer"));
        }
    }
}

// Unticking disables without unticking or changing a row, and disabled values are stored.
TEST_F(GeneralPrefsLibraryPanesTest, ABoxThatDisablesOthersKeepsTheirValuesAndTheyAreStored) {
    for (int which : {0, 1}) {
        const Source source = Sources(which);
        SCOPED_TRACE(source.name);
        // gtest has run SetUp once already; calling it again puts back the defaults, so the second
        // pane does not start with what the first one stored.
        SetUp();
        Open();
        // Row 2 is grouping. It differs from the default comment, so a row lost while the popup is
        // disabled would be noticed.
        FieldPopup(source).setCurrentIndex(2);
        PreciseBox(source).setChecked(false);
        EXPECT_FALSE(FieldPopup(source).isEnabled());
        EXPECT_FALSE(FieldText(source).isEnabled());
        EXPECT_EQ(FieldPopup(source).currentIndex(), 2);
        window->Pane(source.pane).SavePreferencesFromPane();
        EXPECT_EQ(*source.field, QStringLiteral("grouping"));
        // Loading must disable the popup from the stored value as well, not just when the user
        // unticks the box; the save before it made that value false.
        window->Pane(source.pane).LoadPreferencesIntoPane();
        EXPECT_FALSE(FieldPopup(source).isEnabled()) << "loaded with precise values off";
        PreciseBox(source).setChecked(true);
        EXPECT_TRUE(FieldPopup(source).isEnabled());
        EXPECT_EQ(FieldPopup(source).currentText(), QStringLiteral("Grouping"));
    }

    // Detection off with import on: the import box shows ticked but disabled, and both are
    // stored as shown; ticking detection again enables it with its tick unchanged.
    ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected = false;
    Open();
    QCheckBox& detect = CheckBox(kiPods, "SongLibraryiPodsDetectWhenConnectedCheckBox");
    QCheckBox& import = CheckBox(kiPods, "SongLibraryiPodsImportNewiPodsWhenConnectedCheckBox");
    EXPECT_TRUE(import.isChecked());
    EXPECT_FALSE(import.isEnabled());
    // The import tick is saved as true although its box is disabled: the box's state is stored,
    // not whether it has an effect at the moment.
    window->Pane(kiPods).SavePreferencesFromPane();
    EXPECT_FALSE(ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected);
    EXPECT_TRUE(ModPrefs::PrefsSongLibraryiPodsImportNewiPodsWhenConnected);
    detect.setChecked(true);
    EXPECT_TRUE(import.isEnabled());
    EXPECT_TRUE(import.isChecked());
    detect.setChecked(false);
    EXPECT_TRUE(import.isChecked());
}

TEST_F(GeneralPrefsLibraryPanesTest, EachBoxIsStoredInItsOwnPreference) {
    Open();
    // Pairs each box with the static variable it must write, so the loop can flip one box and look
    // at all the others.
    const std::pair<const char*, bool*> boxes[] = {
        {"SongLibraryiTunesUpdateLaunchCheckBox", &ModPrefs::PrefsSongLibraryiTunesUpdateLaunch},
        {"SongLibraryiTunesUpdateChangedPromptCheckBox",
         &ModPrefs::PrefsSongLibraryiTunesUpdateChangedPrompt},
        {"SongLibraryiTunesSaveStartPointCheckBox", &ModPrefs::PrefsSongLibraryiTunesSaveStartPoint},
        {"SongLibraryiTunesSaveAutoGainCheckBox", &ModPrefs::PrefsSongLibraryiTunesSaveAutoGain},
        {"SongLibraryiTunesSaveBPMCheckBox", &ModPrefs::PrefsSongLibraryiTunesSaveBPM},
        {"SongLibraryiTunesSavePreciseBPMCheckBox", &ModPrefs::PrefsSongLibraryiTunesSavePreciseBPM},
        {"SongLibraryiPodsUpdateLaunchCheckBox", &ModPrefs::PrefsSongLibraryiPodsUpdateLaunch},
        {"SongLibraryiPodsUpdateChangedPromptCheckBox", &ModPrefs::PrefsSongLibraryiPodsUpdateChangedPrompt},
        {"SongLibraryiPodsSaveStartPointCheckBox", &ModPrefs::PrefsSongLibraryiPodsSaveStartPoint},
        {"SongLibraryiPodsSaveAutoGainCheckBox", &ModPrefs::PrefsSongLibraryiPodsSaveAutoGain},
        {"SongLibraryiPodsSaveBPMCheckBox", &ModPrefs::PrefsSongLibraryiPodsSaveBPM},
        {"SongLibraryiPodsSavePreciseBPMCheckBox", &ModPrefs::PrefsSongLibraryiPodsSavePreciseBPM},
        {"SongLibraryiPodsDetectWhenConnectedCheckBox", &ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected},
        {"SongLibraryiPodsImportNewiPodsWhenConnectedCheckBox",
         &ModPrefs::PrefsSongLibraryiPodsImportNewiPodsWhenConnected},
    };
    for (const auto& [box, setting] : boxes) {
        SCOPED_TRACE(box);
        std::vector<bool> expected;
        // The expected values are the present ones with this box's alone reversed. Nothing is
        // reset between rounds, so each flip stays and becomes part of the next round's start.
        for (const auto& each : boxes)
            expected.push_back(each.first == box ? !*each.second : *each.second);
        // Both panes show the stored values before the toggle; otherwise saving could write back
        // older ticks and blur which box caused a difference.
        for (int pane : {kiTunes, kiPods})
            window->Pane(pane).LoadPreferencesIntoPane();
        const int pane = QString::fromLatin1(box).contains(QStringLiteral("iPods")) ? kiPods : kiTunes;
        // By the last round detection is off and the import box is disabled, but toggle() still
        // works from code, so that box is covered too.
        CheckBox(pane, box).toggle();
        // Both panes are saved, so a box tied to the other pane's preference, or to two
        // preferences at once, makes the stored list differ.
        for (int each : {kiTunes, kiPods})
            window->Pane(each).SavePreferencesFromPane();
        std::vector<bool> stored;
        for (const auto& each : boxes)
            stored.push_back(*each.second);
        EXPECT_EQ(stored, expected);
    }
}

// --- The iTunes library file ----------------------------------------------------------------

TEST_F(GeneralPrefsLibraryPanesTest, WithoutAUsableLibraryFileOKIsRefusedAndNothingIsSaved) {
    const auto library = folder.write("iTunes Music Library.xml", "<plist/>\n");
    std::filesystem::create_directories(folder.path() / "x.xml");
    const auto vanished = folder.write("Gone.xml", "<plist/>\n");
    const struct {
        const char* what;
        FolderItem stored;
        QString message;
    } cases[] = {
        {"none", FolderItem(), kPleaseSelect},
        {"a folder named x.xml", FolderItem(Path(folder.path() / "x.xml")), kUnableToFind},
        {"a file that vanished", FolderItem(Path(vanished)), kUnableToFind},
        {"a file not ending in .xml", FolderItem(Path(library).chopped(4) + QStringLiteral(".txt")),
         kUnableToFind},
    };
    // The file is removed after the table has taken its path, so that case holds a library which
    // existed when it was chosen and is missing at OK.
    std::filesystem::remove(vanished);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // SetUp restores the defaults but also names a usable library file, so this case's own
        // value has to be assigned after it.
        SetUp();
        ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem = each.stored;
        Open();
        // Both launch settings start as true. An unsaved edit on each pane reveals a partial save:
        // if either pane were stored before the refusal, its value would be false afterwards.
        CheckBox(kiTunes, "SongLibraryiTunesUpdateLaunchCheckBox").setChecked(false);
        CheckBox(kiPods, "SongLibraryiPodsUpdateLaunchCheckBox").setChecked(false);
        // Starting from another pane makes the switch to the iTunes pane visible, since it can
        // then only come from the refusal.
        window->SelectPane(kDisplay);
        // The recorder keeps the messages of earlier rounds, so only those after this count belong
        // to the present OK, and there must be exactly one.
        const qsizetype before = recorder.Messages().size();
        PressOK();
        EXPECT_EQ(recorder.Messages().mid(before), QStringList{each.message});
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->ShownPane(), &window->Pane(kiTunes)) << "the refusing pane is shown";
        EXPECT_TRUE(ModPrefs::PrefsSongLibraryiTunesUpdateLaunch);
        EXPECT_TRUE(ModPrefs::PrefsSongLibraryiPodsUpdateLaunch);
        EXPECT_EQ(ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem, each.stored);
        // A refused OK must not reach the rest of the program: no import is asked for and no
        // library file is handed over.
        EXPECT_TRUE(neighbours.calls.isEmpty());
        EXPECT_TRUE(neighbours.libraryFile.IsNil());
    }
}

TEST_F(GeneralPrefsLibraryPanesTest, BrowseAcceptsOnlyAnExistingXMLFileAndChangesNothingElse) {
    const auto stored = folder.write("iTunes Music Library.xml", "<plist/>\n");
    const auto text = folder.write("Library.txt", "<plist/>\n");
    std::filesystem::create_directories(folder.path() / "Folder.xml");
    const struct {
        const char* what;
        QString chosen;
        bool accept;
    } ignored[] = {
        {"a file not ending in .xml", Path(text), true},
        {"a file that does not exist", Path(folder.path() / "Missing.xml"), true},
        {"a folder named .xml", Path(folder.path() / "Folder.xml"), true},
        {"the dialog cancelled", Path(stored), false},
    };
    ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem = FolderItem(Path(stored));
    Open();
    for (const auto& each : ignored) {
        SCOPED_TRACE(each.what);
        Browse(each.chosen, each.accept);
        EXPECT_EQ(LibraryText(), Path(stored));
        // The pane keeps a choice of its own until OK, apart from the text shown, so both are
        // checked.
        EXPECT_EQ(iTunesPane().CurrentiTunesLibraryFolderItem, FolderItem(Path(stored)));
        EXPECT_TRUE(recorder.Messages().isEmpty());
        Flags flags;
        // A choice that was turned down must leave no pending change either, or OK would import a
        // library nobody changed.
        EXPECT_TRUE(window->Pane(kiTunes).TestSavePreferencesFromPane(flags));
        EXPECT_EQ(flags, Flags{});
    }
    // One dialog per attempt: without this, a Browse button that opened nothing would pass every
    // check in the loop.
    EXPECT_EQ(recorder.Windows().size(), qsizetype(std::size(ignored)));

    // An upper-case ending is a library file too.
    const auto upper = folder.write("Other Library.XML", "<plist/>\n");
    Browse(Path(upper));
    EXPECT_EQ(LibraryText(), Path(upper));
}

// The dialog opens where the library is: beside the file chosen before, else in the music
// folder's iTunes folder, else in the music folder; never in the program's working folder.
TEST_F(GeneralPrefsLibraryPanesTest, BrowseOpensBesideTheLibrary) {
    const QString music = Path(folder.path() / "Music");
    const QByteArray oldMusic = qgetenv("XDG_MUSIC_DIR");
    // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
    // whether it was set is remembered separately.
    const bool hadMusic = qEnvironmentVariableIsSet("XDG_MUSIC_DIR");
    // The music folder is moved into the test's own folder, so the expected places do not depend
    // on the account running the test.
    qputenv("XDG_MUSIC_DIR", QFile::encodeName(music));
    const QString elsewhere = Path(folder.write("Elsewhere/Library.xml", "<plist/>\n"));
    // Reads the dialog's folder while it is up, then cancels, so asking where it opens does not
    // change the library.
    const auto opensIn = [this] {
        QString shown;
        recorder.SetWindowAnswer([&shown](QDialog& dialog) {
            shown = dynamic_cast<QFileDialog&>(dialog).directory().absolutePath();
            return int(QDialog::Rejected);
        });
        Control<QPushButton>(kiTunes, "FindXMLLibraryButton").click();
        return shown;
    };
    // The order matters, because the cases share one folder: the second creates Music/iTunes, the
    // third relies on it still being there, and the last removes it.
    const struct {
        const char* what;
        std::function<void()> arrange;
        FolderItem stored;
        QString folder;
    } cases[] = {
        {"a library chosen before", [] {}, FolderItem(elsewhere), Path(folder.path() / "Elsewhere")},
        {"none, an iTunes folder", [&] { folder.write("Music/iTunes/iTunes Library.xml", "<plist/>\n"); },
         FolderItem(), music + QStringLiteral("/iTunes")},
        {"a library whose folder has gone", [] {}, FolderItem(Path(folder.path() / "Gone/Library.xml")),
         music + QStringLiteral("/iTunes")},
        {"no iTunes folder", [&] { std::filesystem::remove_all(folder.path() / "Music" / "iTunes"); },
         FolderItem(), music},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // The folders are prepared before Browse is pressed, as the pane looks for them on the
        // disk to choose where to open.
        each.arrange();
        ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem = each.stored;
        Open();
        EXPECT_EQ(opensIn(), each.folder);
    }
    // The environment belongs to the whole process, so the earlier state is put back for the tests
    // that run after this one.
    if (hadMusic)
        qputenv("XDG_MUSIC_DIR", oldMusic);
    else
        qunsetenv("XDG_MUSIC_DIR");
}

// A long path without spaces wraps onto the second line rather than being cut off.
TEST_F(GeneralPrefsLibraryPanesTest, ALongLibraryPathWrapsOntoTheSecondLine) {
    // Two folders of 45 letters, the slash between them and /Library.xml make 45 + 1 + 45 + 12 =
    // 103 characters on top of the temporary folder's path, with no space among them.
    const std::string folderName(45, 'a');
    const QString longPath = Path(folder.write(folderName + "/" + folderName + "/Library.xml", "<plist/>\n"));
    ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem = FolderItem(longPath);
    Open();
    auto& text = Control<QLabel>(kiTunes, "SongLibraryiTunesInstallationText");
    EXPECT_EQ(LibraryText(), longPath);
    const int oneLine = text.fontMetrics().height();
    // heightForWidth gives the height the wrapped text needs at the label's present width, so less
    // than two line heights would mean that the path did not wrap.
    EXPECT_GE(text.heightForWidth(text.width()), 2 * oneLine);
    EXPECT_LE(text.heightForWidth(text.width()), text.height()) << "both lines fit";
}

// Choosing the file already in use counts as a change: OK imports the library again.
TEST_F(GeneralPrefsLibraryPanesTest, BrowsingTheFileInUseMakesOKImportTheLibraryAgain) {
    const QString stored = Path(folder.write("iTunes Music Library.xml", "<plist/>\n"));
    ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem = FolderItem(stored);
    Open();
    EXPECT_EQ(LibraryText(), stored);
    Flags unchanged;
    EXPECT_TRUE(window->Pane(kiTunes).TestSavePreferencesFromPane(unchanged));
    EXPECT_EQ(unchanged, Flags{}) << "OK without Browse";

    Browse(stored);
    Flags flags;
    // Asking for the flags does not use up the pending change: the OK further down still imports
    // the library.
    EXPECT_TRUE(window->Pane(kiTunes).TestSavePreferencesFromPane(flags));
    Flags update;
    // One flag is set on an otherwise clear object, so the comparison also fails if Browse raises
    // any other.
    update.PrefsChangeRequiresiTunesUpdate = true;
    EXPECT_EQ(flags, update);
    neighbours.calls.clear();
    PressOK();
    EXPECT_EQ(neighbours.calls, QStringList{QStringLiteral("UpdateFromFile 1")});
    EXPECT_EQ(neighbours.libraryFile, FolderItem(stored));
    EXPECT_EQ(ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem, FolderItem(stored));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(GeneralPrefsLibraryPanesTest, ANewFileIsStoredAtOKAndForgottenAtCancel) {
    const QString stored = Path(folder.write("iTunes Music Library.xml", "<plist/>\n"));
    const QString other = Path(folder.write("other/Library.xml", "<plist/>\n"));
    ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem = FolderItem(stored);
    Open();
    Browse(other);
    EXPECT_EQ(LibraryText(), other);
    window->CancelButton_Action();
    // The same window is loaded and shown again, as a user would meet it after Cancel, so a choice
    // still held by the pane would reappear.
    window->GetGeneralPreferences();
    window->show();
    EXPECT_EQ(LibraryText(), stored);
    Flags flags;
    EXPECT_TRUE(window->Pane(kiTunes).TestSavePreferencesFromPane(flags));
    EXPECT_EQ(flags, Flags{}) << "no change pending after Cancel";

    Browse(other);
    PressOK();
    EXPECT_EQ(ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem, FolderItem(other));
    EXPECT_EQ(neighbours.libraryFile, FolderItem(other));
    // The list of calls was not cleared since the start, so a single entry also proves that the
    // cancelled round imported nothing.
    EXPECT_EQ(neighbours.calls, QStringList{QStringLiteral("UpdateFromFile 1")});
}

// An iTunes library source that records what is asked of it.
class RecordingiTunesLibrary : public iTunesLibrary {
public:
    // Writes into the test's own list by reference, so that list has to outlive this object. The
    // test can then read the calls after the library has been moved into the subsystems.
    explicit RecordingiTunesLibrary(QStringList& calls) : calls_(calls) {}
    bool CreateLibrary() override { return true; }
    bool FindLibraryFile() override { return false; }
    FolderItem LibraryFile() const override { return file_; }
    // The file is remembered as well as logged, so LibraryFile answers with what was last set,
    // just as the caller would expect of a library.
    void SetLibraryFile(const FolderItem& file) override {
        file_ = file;
        calls_ << QStringLiteral("SetLibraryFile ") + file.AbsolutePath();
    }
    QString GetLibraryFileLastSuccessfulParse() const override { return {}; }
    void UpdateFromFile(uint32_t whereFrom) override {
        calls_ << QStringLiteral("UpdateFromFile %1").arg(whereFrom);
    }
    void CloseDatabase() override {}
    std::shared_ptr<iBaseLibrary> Source() const override { return nullptr; }

private:
    QStringList& calls_;
    FolderItem file_;
};

// The program's neighbours hand the chosen file to the iTunes library, then import it.
TEST_F(GeneralPrefsLibraryPanesTest, OKSetsTheLibrarysFileThenImportsIt) {
    QStringList calls;
    // Starts from the standard subsystems and replaces the iTunes library alone, so the window
    // finds everything else in place.
    Subsystems fake = Subsystems::Standard();
    fake.iTunes = std::make_unique<RecordingiTunesLibrary>(calls);
    Subsystems::Install(std::move(fake));
    const QString other = Path(folder.write("Library.xml", "<plist/>\n"));
    AppGeneralPrefsNeighbours program;
    // The window is made by hand because Open would give it the recording neighbours, and those
    // would catch the calls before they reached the library.
    window = std::make_unique<MacGeneralPreferencesWindow>(program);
    window->show();
    Browse(other);
    PressOK();
    // The order is part of the check: importing before the file is set would read the previous
    // library.
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("SetLibraryFile ") + other, QStringLiteral("UpdateFromFile 1")}));
    // The window is a member of the fixture and would outlive the local neighbours it was given,
    // so it is reset while they still exist.
    window.reset();
    // Installed subsystems are shared by the whole program. Putting the standard ones back also
    // removes the recording library before the list it writes to goes out of scope.
    Subsystems::Install(Subsystems::Standard());
}

// --- Both panes -----------------------------------------------------------------------------

// Edits on every control of both panes raise no flag but the iTunes update flag, and a flag
// another pane set stays set.
TEST_F(GeneralPrefsLibraryPanesTest, OnlyAChosenLibraryFileRaisesAFlag) {
    const QString stored = Path(folder.write("iTunes Music Library.xml", "<plist/>\n"));
    ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem = FolderItem(stored);
    Open();
    for (int pane : {kiTunes, kiPods}) {
        // toggle() also works on a disabled box, so boxes that an earlier toggle switched off are
        // changed all the same.
        for (QCheckBox* box : window->Pane(pane).findChildren<QCheckBox*>())
            box->toggle();
        for (QComboBox* popup : window->Pane(pane).findChildren<QComboBox*>())
            popup->setCurrentIndex(1);
        // This asks the pane twice, with all flags clear and with all set, so both a flag raised
        // by an edit and a flag wrongly cleared would show.
        ExpectPassingWithoutAFlag(pane);
    }
    // The panes are numbered 0 to 8, which makes nine; without the controllers' pane eight remain.
    // The edits and checks above must not have added to the count.
    EXPECT_EQ(neighbours.tasks, 8) << "every pane but the controllers' stand-in serviced the decks once";
}

} // namespace
