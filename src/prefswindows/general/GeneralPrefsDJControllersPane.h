#pragma once
// The controllers pane of the general preferences window: every loaded controller plug-in in
// a row of its grid, with its thumbnail, name, description, version and whether it is in use.
// A row draws a Web Site button when its controller gives a web address and an Options button
// when it has options; a click on one opens the address in the user's browser, or the
// controller's options window, after which the controller's "PreferenceValueHasChanged"
// script is told of each option whose value changed.
//
// The rows are built at the first load and kept for the run: the controllers are loaded once,
// at start-up. The pane keeps no preference of its own: the options keep their values, which
// quit saves. Main thread only.
#include "prefswindows/general/ControllersGrid.h"
#include "prefswindows/general/GeneralPrefsPane.h"
#include "roles/controllers/DJControllers.h"

#include <memory>
#include <vector>

class QPainter;

class GeneralPrefsDJControllersPane : public GeneralPrefsPane {
public:
    static constexpr int kRowHeight = 72; // pixels

    GeneralPrefsDJControllersPane(GeneralPrefsNeighbours& neighbours, QWidget* parent = nullptr);

    // Builds the headings and a row per loaded controller, the first time only.
    void LoadPreferencesIntoPane() override;
    void SavePreferencesFromPane() override {}
    bool TestSavePreferencesFromPane(GeneralPrefsChangeFlags&) override { return true; }

    // The grid's cell events, in pixels from the cell's top-left corner.
    bool ControllersGrid_CellTextPaint(QPainter& g, const ControllersGrid::Cell& cell);
    void ControllersGrid_CellBackgroundPaint(QPainter& g, const ControllersGrid::Cell& cell);
    void ControllersGrid_CellClick(int row, int column, int x, int y);
    // Runs the controller's options window, then tells the controller of every changed option.
    void ShowDJControllerPreferencesWindow(ListedDJController& controller);

    ControllersGrid& Grid() const { return *grid_; }
    // The controller of each row: element r belongs to row r.
    const ListedDJControllers& ListControllers() const { return listControllers_; }

private:
    void SetHeadings();
    void AddRow(const std::shared_ptr<ListedDJController>& controller, const QString& inUse);
    void PaintThumbnail(QPainter& g, const ListedDJController& controller);
    void PaintDescription(QPainter& g, const ListedDJController& controller, QSize cell, bool highlighted);
    // Draws the button's image with its top-left corner at `left`, 8 pixels above the row's
    // bottom.
    void DrawButtonInto(QPainter& g, const char* button, int left, int rowHeight) const;
    static void ShowURL(const ListedDJController& controller);

    ControllersGrid* grid_ = nullptr;
    ListedDJControllers listControllers_;
};
