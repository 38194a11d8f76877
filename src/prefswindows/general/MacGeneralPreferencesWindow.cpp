/*
 * Builds the buttons, toolbar and panes once, then fills the panes from the preferences and shows
 * the stored one. Toolbar clicks and stored indexes both go through SelectPane, which keeps the
 * page, the checked item and the title in step. OK runs in phases: each pane is tested and may
 * raise flags, the user is asked, the panes are saved, and only then do the flags trigger work on
 * the decks and library through the neighbours. One index from 0 to 8 ties together the captions,
 * pages, toolbar items and stored selection, so their orders must agree.
 */
#include "prefswindows/general/MacGeneralPreferencesWindow.h"

#include "controls/ModGraphics.h"
#include "controls/SkinPictures.h"
#include "core/MessageDialog.h"
#include "core/ModLogging.h"
#include "core/ModalHost.h"
#include "prefs/ModPrefs.h"
#include "prefswindows/general/GeneralPrefsAnalysisPane.h"
#include "prefswindows/general/GeneralPrefsBPMPane.h"
#include "prefswindows/general/GeneralPrefsDJControllersPane.h"
#include "prefswindows/general/GeneralPrefsDisplayPane.h"
#include "prefswindows/general/GeneralPrefsEQPane.h"
#include "prefswindows/general/GeneralPrefsPitchLockPane.h"
#include "prefswindows/general/GeneralPrefsToolbarItem.h"
#include "prefswindows/general/GeneralPrefsiPodsPane.h"
#include "prefswindows/general/GeneralPrefsiTunesPane.h"
#include "roles/rack/Rack.h"
#include "texts/ModLocalisation.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>

namespace {

constexpr int kTextSize = 12;                    // pixels
// The pane area ends at x = 20 + 620 = 640, which is also the right edge of OK (550 + 90).
constexpr QRect kPanesBounds(20, 14, 620, 470);  // under the toolbar
constexpr QRect kCancelBounds(448, 500, 90, 20); // under the toolbar
constexpr QRect kOKBounds(550, 500, 90, 20);     // under the toolbar
constexpr int kToolbarIconSize = 32;             // pixels
// Compared for equality, so 127 or 129 already counts as moved.
constexpr int kKnobCentre = 128;                 // of a knob's 0-255

// The caption is a function so that the text is fetched when the toolbar is built, not during
// static initialisation.
struct PaneRow {
    const char* container;
    QString (*caption)();
};

using namespace ModLocalisation;
// A row's position is its pane index, and so also the value kept in PrefsSelectedTab. Reordering
// rows would make a stored index open a different pane.
const std::array<PaneRow, MacGeneralPreferencesWindow::kPaneCount> kPanes{{
    {"MacGeneralPrefsDisplayPane", &Text_Prefs_Display},
    {"MacGeneralPrefsiTunesPane", &Text_Prefs_iTunes},
    {"MacGeneralPrefsiPodsPane", &Text_Prefs_iPods},
    {"MacGeneralPrefsAutoGainPane", &Text_Prefs_AutoGain},
    {"MacGeneralPrefsStartPointPane", &Text_Prefs_StartPoint},
    {"MacGeneralPrefsBPMPane", &Text_Prefs_BPM},
    {"MacGeneralPrefsControllersPane", &Text_Prefs_Controllers},
    {"MacGeneralPrefsPitchLockPane", &Text_Prefs_PitchLock},
    {"MacGeneralPrefsEQPane", &Text_Prefs_EQ},
}};

// These values must match the row positions in kPanes, or a toolbar item would open a pane other
// than the one its caption names.
enum PaneIndex {
    kDisplayPane = 0,
    kiTunesPane = 1,
    kiPodsPane = 2,
    kAutoGainPane = 3,
    kStartPointPane = 4,
    kBPMPane = 5,
    kControllersPane = 6,
    kPitchLockPane = 7,
    kEQPane = 8
};

// The EQ knobs of a mixer channel, in the order they are redrawn and applied.
constexpr std::array<std::string_view, 3> kEQKnobs{RackControls::ChannelHi, RackControls::ChannelMid,
                                                   RackControls::ChannelLow};

// Guards indexes from the preferences, which may hold anything: 0 and 8 pass, -1 and 9 do not.
bool IsPaneIndex(int index) {
    return index >= 0 && index < MacGeneralPreferencesWindow::kPaneCount;
}

// Bounds are written as if the toolbar were absent. OK's top edge of 500 becomes 500 + 64 = 564,
// and its bottom edge 584, within the window's height of 604.
QRect UnderToolbar(const QRect& bounds) {
    return bounds.translated(0, MacGeneralPreferencesWindow::kToolbarHeight);
}

// Works on a copy of the control's font, so family and weight stay as they were.
void UseTextSize(QWidget& control) {
    QFont font = control.font();
    font.setPixelSize(kTextSize);
    control.setFont(font);
}

} // namespace

// The caller must pass 0-8, since any other index also falls through to the EQ pane. The new pane
// belongs to its Qt parent.
GeneralPrefsPaneInterface*
MacGeneralPreferencesWindow::StandardPane(int index, GeneralPrefsNeighbours& neighbours, QWidget* parent) {
    switch (index) {
    case kDisplayPane:
        return new GeneralPrefsDisplayPane(neighbours, parent);
    case kiTunesPane:
        return new GeneralPrefsiTunesPane(neighbours, parent);
    case kiPodsPane:
        return new GeneralPrefsiPodsPane(neighbours, parent);
    case kAutoGainPane:
        return new GeneralPrefsAutoGainPane(neighbours, parent);
    case kStartPointPane:
        return new GeneralPrefsStartPointPane(neighbours, parent);
    case kBPMPane:
        return new GeneralPrefsBPMPane(neighbours, parent);
    case kControllersPane:
        return new GeneralPrefsDJControllersPane(neighbours, parent);
    case kPitchLockPane:
        return new GeneralPrefsPitchLockPane(neighbours, parent);
    default: // kEQPane
        return new GeneralPrefsEQPane(neighbours, parent);
    }
}

MacGeneralPreferencesWindow::MacGeneralPreferencesWindow(GeneralPrefsNeighbours& neighbours,
                                                         const PaneMaker& makePane, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      neighbours_(neighbours) {
    setObjectName(QStringLiteral("MacGeneralPreferencesWindow"));
    setWindowTitle(Text_GeneralPreferences());
    setFixedSize(kWidth, kToolbarHeight + kHeight);
    UseTextSize(*this);
    CreateButtons();
    CreateToolbar();
    CreatePanes(makePane);
    // Must come last: loading and selecting use the panes, the placeholder page and the toolbar
    // items made above.
    Event_Open();
}

void MacGeneralPreferencesWindow::CreateButtons() {
    auto* cancel = new QPushButton(Text_Cancel(), this);
    cancel->setGeometry(UnderToolbar(kCancelBounds));
    // Keeps Cancel from becoming the default button when it gets the focus, so Enter still means
    // OK.
    cancel->setAutoDefault(false);
    auto* ok = new QPushButton(Text_OK(), this);
    ok->setGeometry(UnderToolbar(kOKBounds));
    ok->setDefault(true);
    for (QPushButton* button : {cancel, ok})
        UseTextSize(*button);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    ok->setObjectName(QStringLiteral("OKButton"));
    // The registry name is how SetCancelButtonVisible and CancelButtonHidden find the button
    // later, so it must match theirs.
    controls_.Add(*cancel, cancel->objectName());
    controls_.Add(*ok, ok->objectName());
    connect(cancel, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    connect(ok, &QPushButton::clicked, this, [this] { OKButton_Action(); });
}

void MacGeneralPreferencesWindow::CreateToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("GeneralPrefsToolbar"));
    toolbar_->setGeometry(0, 0, kWidth, kToolbarHeight);
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    UseTextSize(*toolbar_);
    // Optional rather than strict, so that a stored index naming no pane can leave every item
    // unchecked; a click on the checked item checks it again through SelectPane.
    auto* group = new QActionGroup(toolbar_);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int index = 0; index < kPaneCount; ++index) {
        auto* item = new GeneralPrefsToolbarItem(index, toolbar_);
        item->setText(kPanes.at(index).caption());
        item->setObjectName(QStringLiteral("GeneralPrefsToolbarItem"));
        // Set before the first SelectPane, which needs this callback to put the pane's name in the
        // title.
        item->SetAsSelected = [this](SelectableToolbarItem& selected) {
            GeneralPrefsToolbarItem_SetAsSelected(selected);
        };
        // Uses triggered, not toggled: setChecked does not emit triggered, so checking an item
        // from SelectPane cannot call SelectPane again.
        connect(item, &QAction::triggered, this, [this, item] { GeneralPrefsToolbarItem_Action(*item); });
        group->addAction(item);
        toolbar_->addAction(item);
        // All nine items share one name, and the index tells them apart in the registry.
        controls_.Add(*item, QStringLiteral("GeneralPrefsToolbarItem"), index);
        toolbarItems_.at(index) = item;
        GeneralPrefsToolbarItem_Open(*item);
    }
}

void MacGeneralPreferencesWindow::CreatePanes(const PaneMaker& makePane) {
    paneStack_ = new QStackedWidget(this);
    paneStack_->setGeometry(UnderToolbar(kPanesBounds));
    for (int index = 0; index < kPaneCount; ++index) {
        // The maker must return a pane, not null, because it is used at once. Adding it to the
        // stack makes the stack its Qt parent, so the window deletes it with its other children.
        GeneralPrefsPaneInterface* pane = makePane(index, neighbours_, paneStack_);
        const QString name = QString::fromLatin1(kPanes.at(index).container);
        pane->setObjectName(name);
        paneStack_->addWidget(pane);
        controls_.Add(*pane, name);
        panes_.at(index) = pane;
    }
    // Shown while the selected index names no pane.
    noPane_ = new QWidget(paneStack_);
    paneStack_->addWidget(noPane_);
    // The first pane added became the current page; this puts the empty page in front until a
    // selection is made.
    paneStack_->setCurrentWidget(noPane_);
}

void MacGeneralPreferencesWindow::Event_Open() {
    GetGeneralPreferences();
}

void MacGeneralPreferencesWindow::paintEvent(QPaintEvent* event) {
    // Playing decks keep playing while the window draws.
    neighbours_.TaskAllChannels();
    QDialog::paintEvent(event);
}

void MacGeneralPreferencesWindow::GeneralPrefsToolbarItem_Open(GeneralPrefsToolbarItem& item) {
    // The index is used unchecked in the fallback below, so an item must carry one of the nine
    // pane indexes.
    QImage picture = ModGraphics::GeneralPrefsToolbarItemPictures.at(size_t(item.Index()));
    // Before the skin graphics are loaded (a window made on its own) the item draws its own.
    if (picture.isNull())
        picture = SkinPictures::Named(QString::fromLatin1(ModGraphics::kToolbarPictures[item.Index()]));
    item.setIcon(QIcon(QPixmap::fromImage(picture)));
}

void MacGeneralPreferencesWindow::GeneralPrefsToolbarItem_Action(GeneralPrefsToolbarItem& item) {
    SelectPane(item.Index());
}

void MacGeneralPreferencesWindow::GeneralPrefsToolbarItem_SetAsSelected(SelectableToolbarItem& item) {
    // Builds on the plain title each time rather than the current one, so names do not pile up as
    // panes change.
    setWindowTitle(Text_GeneralPreferences() + QStringLiteral(": ") + item.text());
}

GeneralPrefsPaneInterface* MacGeneralPreferencesWindow::ShownPane() const {
    // The placeholder is a plain QWidget, so the cast gives null for it.
    return dynamic_cast<GeneralPrefsPaneInterface*>(paneStack_->currentWidget());
}

void MacGeneralPreferencesWindow::GetGeneralPreferences() {
    // Hidden panes are loaded too, because OK tests and saves all nine, not just the one shown.
    for (GeneralPrefsPaneInterface* pane : panes_)
        pane->LoadPreferencesIntoPane();
    SelectPane(ModPrefs::PrefsSelectedTab);
}

void MacGeneralPreferencesWindow::SelectPane(int index) {
    // Written at once, outside the OK path, so Cancel does not bring back the earlier tab. An
    // index that names no pane is stored as well.
    ModPrefs::PrefsSelectedTab = index;
    if (!IsPaneIndex(index)) {
        // No pane, no item selected and the plain title, as a fresh window shows.
        paneStack_->setCurrentWidget(noPane_);
        for (GeneralPrefsToolbarItem* item : toolbarItems_)
            item->setChecked(false);
        setWindowTitle(Text_GeneralPreferences());
        return;
    }
    paneStack_->setCurrentWidget(panes_.at(index));
    // Raises SetAsSelected even if the item was already checked, so the title is refreshed on
    // every call.
    toolbarItems_.at(index)->SetSelected();
}

void MacGeneralPreferencesWindow::SetCancelButtonVisible(bool visible) {
    controls_.Get<QPushButton>(QStringLiteral("CancelButton")).setVisible(visible);
}

bool MacGeneralPreferencesWindow::CancelButtonHidden() const {
    // isHidden is true only when the button itself was hidden; testing isVisible would also report
    // it missing whenever the whole window is not showing.
    return controls_.Get<QPushButton>(QStringLiteral("CancelButton")).isHidden();
}

void MacGeneralPreferencesWindow::CancelButton_Action() {
    // Names the base class on purpose: a plain reject() would reach the override below, which
    // calls back here without end.
    QDialog::reject();
}

// Escape.
void MacGeneralPreferencesWindow::reject() {
    // Without Cancel only a successful OK ends the window: start-up needs a library file.
    if (CancelButtonHidden())
        return;
    CancelButton_Action();
}

void MacGeneralPreferencesWindow::closeEvent(QCloseEvent* event) {
    // The window has no close box; a window manager that closes it anyway gets Cancel. Without
    // Cancel the window is start-up's, whose way out takes the close request as Quit before it
    // gets here.
    event->ignore();
    if (!CancelButtonHidden())
        CancelButton_Action();
}

// Stops at the first loaded deck; decks are numbered from 1, unlike panes.
bool MacGeneralPreferencesWindow::ADeckHoldsATrack() const {
    for (int deck = 1; deck <= 4; ++deck) {
        if (neighbours_.MovieIsLoaded(deck))
            return true;
    }
    return false;
}

// Returns false when a pane refuses or the user cancels the question, in both cases before
// anything is saved. The flags may then be partly set, so a caller must not act on them.
bool MacGeneralPreferencesWindow::SetGeneralPreferences(GeneralPrefsChangeFlags& flags) {
    for (int index = 0; index < kPaneCount; ++index) {
        GeneralPrefsPaneInterface* pane = panes_.at(index);
        // Testing finishes before saving starts, so a refusal by pane 5 also leaves the edits of
        // panes 0-4 unsaved. The loop ends at the first refusal, and the user meets one problem at
        // a time.
        if (!pane->TestSavePreferencesFromPane(flags)) {
            // The user is shown where to put it right.
            SelectPane(index);
            if (QWidget* control = pane->RefusedControl())
                control->setFocus();
            return false;
        }
    }
    // Asked only when there is a track to lose. With four empty decks the change goes through
    // without a question, though the flag stays set.
    if (flags.PrefsChangeRequiresEmptyingCDPlayers && ADeckHoldsATrack()) {
        MessageDialog question;
        question.icon = MessageDialog::Icon::Caution;
        question.message = Text_Prefs_YourPreferenceChangesWillRequireAllCDPlayersToBeEmptied();
        question.actionCaption = Text_EmptyAllCDPlayers();
        question.cancelCaption = Text_Cancel();
        if (ModalHost::ShowMessageDialog(question) == MessageDialogButton::Cancel)
            return false;
    }
    // Comes after the question, so a user who cancels there does not see this notice. It offers
    // one button and its result is ignored, so it cannot stop the save.
    if (flags.PrefsChangePitchLockQualityChanged && ADeckHoldsATrack()) {
        MessageDialog notice;
        notice.icon = MessageDialog::Icon::Caution;
        notice.message = Text_Prefs_NewPitchQualityWillBeUsedForNewTracksOnly();
        notice.actionCaption = Text_OK();
        ModalHost::ShowMessageDialog(notice);
    }
    // In pane order: the pitch lock pane reads the default the display pane has just stored.
    for (GeneralPrefsPaneInterface* pane : panes_)
        pane->SavePreferencesFromPane();
    return true;
}

void MacGeneralPreferencesWindow::OKButton_Action() {
    // Fresh flags for each press, so those raised by a refused attempt do not carry over to the
    // next.
    GeneralPrefsChangeFlags flags;
    if (!SetGeneralPreferences(flags))
        return;
    // While start-up loads the preferences there are no decks, views or knobs yet.
    const bool loaded = ModPrefs::PrefsLoaded;
    // The order of the test matters: before the preferences are loaded, the neighbours are not
    // even asked about the rack.
    const bool rack = loaded && neighbours_.RackExists();
    if (flags.PrefsChangeRequiresEmptyingCDPlayers && rack)
        EmptyTheDecks();
    // Needs loaded preferences but no rack, unlike the other three. It follows the save, so the
    // import runs with the new library file already handed over.
    if (flags.PrefsChangeRequiresiTunesUpdate && loaded) {
        ModLogging::LogInfoEvent(QStringLiteral("PrefsChangeRequiresiTunesUpdate = true"));
        neighbours_.UpdateiTunesLibraryFromFile();
    }
    if (flags.PrefsChangeLibraryFontSizeChanged && rack)
        RebuildTheLibraryViews();
    if (flags.PrefsChangeEQRangeChanged && rack)
        RedrawTheEQKnobs();
    // Reached after any successful save. It does not pass through reject, so it also ends a window
    // that has no Cancel button.
    accept();
}

void MacGeneralPreferencesWindow::EmptyTheDecks() {
    ModLogging::LogInfoEvent(QStringLiteral("PrefsChangeRequiresEmptyingCDPlayers = true"));
    // Decks without a track are included, so all four get the call.
    for (int deck = 1; deck <= 4; ++deck)
        neighbours_.EmptyCDPlayer(deck);
}

void MacGeneralPreferencesWindow::RebuildTheLibraryViews() {
    ModLogging::LogInfoEvent(QStringLiteral("PrefsChangeLibraryFontSizeChanged = true"));
    // Read before anything is locked and handed to the last unlock, so the tree can return to the
    // same playlist. Each lock has its matching unlock, with the grid released before the tree.
    const GeneralPrefsNeighbours::Playlist selected = neighbours_.SelectedPlaylist();
    neighbours_.LockLibraryGridForImport();
    neighbours_.LockSourcesTreeForImport();
    neighbours_.UnlockLibraryGridAfterImport();
    neighbours_.UnlockSourcesTreeAfterImport(selected);
}

void MacGeneralPreferencesWindow::RedrawTheEQKnobs() {
    ModLogging::LogInfoEvent(QStringLiteral("PrefsChangeEQRangeChanged = true"));
    // Redraws all 4 x 3 = 12 knob backgrounds, because the new range shows on empty decks too.
    // Applying the knobs again is left to decks that hold a track.
    for (int deck = 1; deck <= 4; ++deck) {
        for (std::string_view knob : kEQKnobs)
            neighbours_.RecreateEQKnobBackgroundImages(knob, deck);
        if (!neighbours_.MovieIsLoaded(deck))
            continue;
        // A centred knob applies nothing whatever the range.
        for (std::string_view knob : kEQKnobs) {
            // With Hi at 200 and Mid and Low at 128, only Hi is applied again, now under the new
            // range.
            if (neighbours_.EQKnobVal0to255(knob, deck) != kKnobCentre)
                neighbours_.EQKnobMovedAction(knob, deck);
        }
    }
}
