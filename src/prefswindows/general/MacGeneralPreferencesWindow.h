#pragma once
// The general preferences window: nine panes under a toolbar whose checked item shows its pane.
// Built hidden; every showing from the menu reloads the panes from the preferences. OK tests
// every pane, asks before a change that empties the decks, stores every pane, then does what
// the changes need (empty the decks, import the iTunes library again, rebuild the library
// views, redraw the EQ knobs) and hides the window; Cancel hides it and stores nothing.
//
// Without its Cancel button (the instance start-up opens for a missing iTunes library) only a
// successful OK ends it: Escape and a close request do nothing.
#include "controls/ControlRegistry.h"
#include "prefswindows/general/GeneralPrefsNeighbours.h"
#include "prefswindows/general/GeneralPrefsPaneInterface.h"

#include <QDialog>

#include <array>
#include <functional>

class GeneralPrefsToolbarItem;
class QStackedWidget;
class QToolBar;
class SelectableToolbarItem;

class MacGeneralPreferencesWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 660;  // pixels
    static constexpr int kHeight = 540; // pixels, under the toolbar
    static constexpr int kToolbarHeight = 64;
    static constexpr int kPaneCount = 9;

    // Makes pane 0-8 on `parent`.
    using PaneMaker =
        std::function<GeneralPrefsPaneInterface*(int index, GeneralPrefsNeighbours&, QWidget* parent)>;
    // The program's pane 0-8.
    static GeneralPrefsPaneInterface* StandardPane(int index, GeneralPrefsNeighbours& neighbours,
                                                   QWidget* parent);

    // `neighbours` must outlive the window.
    explicit MacGeneralPreferencesWindow(GeneralPrefsNeighbours& neighbours,
                                         const PaneMaker& makePane = StandardPane, QWidget* parent = nullptr);

    // The buttons, the toolbar items (by index) and the pane containers by name.
    const ControlRegistry& Controls() const { return controls_; }
    GeneralPrefsPaneInterface& Pane(int index) const { return *panes_.at(index); }
    // The pane shown; null when the selected index names none.
    GeneralPrefsPaneInterface* ShownPane() const;
    GeneralPrefsToolbarItem& ToolbarItem(int index) const { return *toolbarItems_.at(index); }
    QStackedWidget& PaneStack() const { return *paneStack_; }

    void CancelButton_Action();
    void OKButton_Action();
    void GeneralPrefsToolbarItem_SetAsSelected(SelectableToolbarItem& item);
    void GeneralPrefsToolbarItem_Open(GeneralPrefsToolbarItem& item);
    void GeneralPrefsToolbarItem_Action(GeneralPrefsToolbarItem& item);
    void Event_Open();
    // Loads every pane, then shows the selected one.
    void GetGeneralPreferences();
    // Tests every pane, asks where needed and stores every pane; true when stored. The flags
    // come back as the panes set them. A pane that refuses is shown.
    bool SetGeneralPreferences(GeneralPrefsChangeFlags& flags);
    // Shows pane 0-8 (none for another index), stores the index and checks its toolbar item.
    void SelectPane(int index);
    void SetCancelButtonVisible(bool visible);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateToolbar();
    void CreatePanes(const PaneMaker& makePane);
    void CreateButtons();
    bool CancelButtonHidden() const;
    bool ADeckHoldsATrack() const;
    void EmptyTheDecks();
    void RebuildTheLibraryViews();
    void RedrawTheEQKnobs();

    GeneralPrefsNeighbours& neighbours_;
    ControlRegistry controls_;
    QToolBar* toolbar_ = nullptr;
    QStackedWidget* paneStack_ = nullptr;
    QWidget* noPane_ = nullptr;
    std::array<GeneralPrefsPaneInterface*, kPaneCount> panes_{};
    std::array<GeneralPrefsToolbarItem*, kPaneCount> toolbarItems_{};
};
