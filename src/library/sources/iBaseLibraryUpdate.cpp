// The import driver of every library source.
#include "core/AppProgressWindow.h"
#include "core/CleverProgressBar.h"
#include "core/ModMsgBox.h"
#include "core/ModalHost.h"
#include "core/SystemConsole.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/ModV4CC.h"
#include "library/database/iDatabase.h"
#include "library/sources/AnalysedValues.h"
#include "library/sources/iBaseLibrary.h"
#include "prefs/ModPrefs.h"
#include "subsystems/Subsystems.h"
#include "texts/ModLocalisation.h"

namespace {

QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Gives the transaction back and binds the table wrappers to the tables that are there
// again. A failure here is the engine's own trouble; the console says so and the import's
// failure is reported all the same.
void RollBack(iDatabase& database) {
    try {
        const KernelLockHolder lock;
        if (database.IsInTransaction())
            database.Rollback();
        database.BindTables();
    } catch (const std::exception& failure) {
        SystemConsole::WriteLine(QStringLiteral("The library import could not be rolled back: ") +
                                 ModV4CC::Describe(failure));
    }
}

LibraryBrowser* Browser(ImportCaller whereFrom) {
    // At start-up there is no rack window yet.
    if (whereFrom == ImportCaller::StartUp)
        return nullptr;
    return Subsystems::Current().libraryBrowser.get();
}

} // namespace

bool iBaseLibrary::AsksBeforeImport() const {
    if (kind_ == LibrarySourceKind::iTunesLibraryFile)
        return ModPrefs::PrefsSongLibraryiTunesUpdateChangedPrompt;
    return IsDeviceLibrary() && ModPrefs::PrefsSongLibraryiPodsUpdateChangedPrompt;
}

ImportOutcome iBaseLibrary::UpdateFromFile(ImportCaller whereFrom, bool fetchPhoneDataFirst) {
    ImportOutcome outcome;
    const bool startUp = whereFrom == ImportCaller::StartUp;
    const auto closeProgress = [startUp] {
        if (!startUp)
            AppProgressWindow::Instance()->close();
    };
    LibraryBrowser* browser = nullptr;
    bool browserLocked = false;
    PlaylistSelection selection;
    try {
        AppProgressWindow& progress = *AppProgressWindow::Instance();
        if (!startUp)
            progress.setWindowTitle(IsiTunesLibrary() ? ModLocalisation::Text_UpdatingFromiTunes()
                                                      : ModLocalisation::Text_UpdatingFromiPod());
        const bool fetchFirst = kind_ == LibrarySourceKind::iPhone && fetchPhoneDataFirst;
        if (IsiTunesLibrary())
            progress.ActionText()->setText(ModLocalisation::Text_GettingiTunesInformation());
        else if (fetchFirst)
            progress.ActionText()->setText(ModLocalisation::Text_GettingInformationFromiPod() +
                                           QLatin1Char(' ') + Quoted(Name) + QStringLiteral("…"));
        else
            progress.ActionText()->setText(ModLocalisation::Text_UpdatingLibraryFromiPod() +
                                           QLatin1Char(' ') + Quoted(Name));
        progress.ActionProgressBar()->SetValue(0);
        progress.ActionProgressBar()->SetMaximum(0);
        progress.show();
        progress.Refresh();

        if (fetchFirst) {
            // The progress window stays open: the fetch's messages update and close it.
            StartPhoneFetch(whereFrom);
            return outcome;
        }
        if (kind_ == LibrarySourceKind::iTunesLibraryFile && !LibraryExists()) {
            outcome.importFailed = true;
            closeProgress();
            return outcome;
        }
        outcome.libraryChanged = FileHasChangedSinceLastSuccessfulParse();
        if (whereFrom != ImportCaller::MenuReimport) {
            if (!outcome.libraryChanged && whereFrom != ImportCaller::PreferencesNewLibraryFile) {
                closeProgress();
                return outcome;
            }
            if (outcome.libraryChanged && AsksBeforeImport()) {
                MessageDialog question;
                question.icon = MessageDialog::Icon::Caution;
                question.message = IsiTunesLibrary() ? ModLocalisation::Text_iTunesLibraryChangedLoadChanges()
                                                     : ModLocalisation::Text_iPodLibraryChangedLoadChanges();
                question.actionCaption = ModLocalisation::Text_LoadChanges();
                question.cancelCaption = ModLocalisation::Text_Cancel();
                if (ModalHost::ShowMessageDialog(question) == MessageDialogButton::Cancel) {
                    outcome.userCancelled = true;
                    closeProgress();
                    return outcome;
                }
            }
        }

        browser = Browser(whereFrom);
        if (browser) {
            selection = browser->SelectedPlaylist();
            browserLocked = true;
            browser->LockForImport();
        }
        if (IsiTunesLibrary()) {
            AppProgressWindow& importing = *AppProgressWindow::Instance();
            importing.ActionText()->setText(ModLocalisation::Text_UpdatingLibraryFromiTunes());
            importing.Refresh();
        }
        outcome.importRan = true;
        QString reason;
        outcome.importFailed = !ImportInTransaction(reason);
        if (outcome.importFailed) {
            ModMsgBox::ErrorMessageBox(ModLocalisation::Text_UnableToParseLibraryFile() + QChar(13) +
                                       ModLocalisation::Text_Error() + QStringLiteral(": ") + reason);
        }
    } catch (const std::exception& failure) {
        // Before the import began (the change test, the question, the browser): nothing was
        // written, and the program goes on.
        outcome.importFailed = true;
        ModMsgBox::ErrorMessageBox(ModLocalisation::Text_UnableToParseLibraryFile() + QChar(13) +
                                   ModLocalisation::Text_Error() + QStringLiteral(": ") +
                                   ModV4CC::Describe(failure));
    }
    if (browserLocked) {
        try {
            browser->UnlockAfterImport(selection);
        } catch (const std::exception& failure) {
            SystemConsole::WriteLine(QStringLiteral("The library browser could not reload: ") +
                                     ModV4CC::Describe(failure));
        }
    }
    closeProgress();
    return outcome;
}

bool iBaseLibrary::ImportInTransaction(QString& reason) {
    if (!songDatabase_) {
        reason = QStringLiteral("The library has no song database.");
        return false;
    }
    iDatabase& database = *songDatabase_;
    refusedRecords_ = 0;
    {
        const KernelLockHolder lock;
        database.BeginTransaction();
    }
    try {
        ReadAhead();
        AnalysedValues::Keep(database);
        if (!ParseLibrary(false, false, false)) {
            RollBack(database);
            reason = lastError;
            return false;
        }
        // The source emptied the tables without them (EmptyForImport); the kept values are
        // found through the persistent IDs' index.
        database.BuildLookupIndexes();
        AnalysedValues::Restore(database);
        SetLastSuccessfulParse();
        {
            const KernelLockHolder lock;
            database.Flush();
            // The import wrote the whole library into the log: copied into the file, off this
            // thread, it does not stay as large as the library while the program runs.
            database.WriteLogBack();
        }
    } catch (const std::exception& failure) {
        DropReadAhead(); // when keeping the analysed values failed, the parse never took it
        RollBack(database);
        reason = ModV4CC::Describe(failure);
        return false;
    }
    if (refusedRecords_ > 0) {
        SystemConsole::WriteLine(
            QStringLiteral("Library import of \"%1\": %2 records skipped, their ID missing or "
                           "repeated")
                .arg(Name)
                .arg(refusedRecords_));
    }
    return true;
}
