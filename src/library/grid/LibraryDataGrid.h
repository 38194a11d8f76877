#pragma once
// The library's track list ("RackLibraryDataGrid"): the selected playlist's tracks, narrowed
// by the search words, in the stored sort order, under the columns the preferences show. The
// select runs on the song database's background query task; the grid keeps only the row
// count and the result cursor (ModV4CC's), binds one field per shown column, and fills a row
// only when the view draws it. Rows and columns count from 1 here. Main thread only.
//
// One query at a time: a query, a search, a column rebuild reached while a query waits (a
// callback of the wait, or the error box's event loop) is kept, the latest only, and runs once
// the running query has given its locks back; an import lock or a close reached there drops
// the running query's result when it returns.
#include "library/grid/ColumnResizeReorderDataGrid.h"
#include "roles/rack/LibraryBrowserControls.h"
#include "roles/rack/Rack.h"
#include "roles/rack/RackLibraryViews.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class LibraryGridModel;
struct LibraryGridRow;
class VField;
class iBaseLibrary;
class iDatabase;

class LibraryDataGrid : public ColumnResizeReorderDataGrid,
                        public RackLibraryGrid,
                        public LibraryGridControl,
                        public LibrarySearchControl,
                        public RackLibraryGridRebuild {
public:
    explicit LibraryDataGrid(QWidget* parent = nullptr);
    ~LibraryDataGrid() override;

    // Once, from the rack's initialisation: styles, then the columns (no rows yet: the
    // sources tree selects a playlist after).
    void Initialise() override;
    // Builds the columns from the column preferences again, then queries (h, v: scroll
    // values to restore, 0 for none).
    void AddColumns(int h, int v) override;
    void RunQuery(int h, int v, bool lockDrawing, int sortColumn, int reversed) override;
    // Queries again when the text differs from the one in use.
    void ChangeSearchText(const QString& text) override;
    void LockForImport() override;
    void UnlockAfterImport() override;
    void SelectAll() override;
    void SelectNone() override;
    int RowCount() const override { return Rows(); }
    int SelectedRowCount() const override;
    std::vector<int> SelectedRows() const override;
    uint32_t RowUniqueID(int row) const override;
    // The cell font and the row height (font size + 6 pixels) from the preferences.
    void SetFontSizes();
    // The grid column of the shown column with that permanent ID, or -1.
    int GetLoadedLibraryColumnIndexFromPermanentID(int permanentID) const;
    void UpdateCalculatedValues(uint32_t uniqueID, bool autoGainChanged, bool bpmChanged,
                                bool startPointChanged) override;
    // The grid closes with the rack: its result goes.
    void Event_Close();

    // Presses and drags on the rows (LibraryDataGridDrag.cpp); x and y in the grid's own pixels,
    // the header line at the top. A plain press on a selected row keeps the selection; a move of
    // one pixel with the button held drags the selected tracks. True: the event was dealt with.
    bool Event_MouseDown(int x, int y);
    bool Event_MouseDrag(int x, int y);
    void Event_MouseUp(int x, int y);
    // The owner's handlers of the presses and drags the grid passes on; none answers False.
    std::function<bool(int x, int y)> MouseDown;
    std::function<bool(int x, int y)> MouseDrag;
    // Set inside a key or mouse event by a handler that did the event's work itself: the view's
    // own handling of that event is not carried out.
    bool CancelEventAction = false;
    // The cell under a point of the grid: column 0 right of the last column; row 0 on the header
    // line, rows past the last below the rows.
    void CellFromPoint(int x, int y, int& column, int& row) const;
    bool RowIsSelected(int row) const;
    // The last press: where, and on which row (0: the header line).
    int MouseClickX = 0;
    int MouseClickY = 0;
    int LastMouseDownRow = 0;

    // Scroll bars: shown only while needed, switched only on a change.
    void ShowVerticalScrollbarIfNeeded() override;
    void ShowHorizontalScrollbarIfNeeded(bool lockDrawing) override;

    // The grid control's services.
    int Rows() const;
    int Cols() const;
    int DefaultRowHeight() const;
    bool LockDrawing() const { return lockDrawing_; }
    void SetLockDrawing(bool locked) override;
    // The first row shown (1 at the top); out-of-range values are brought into range.
    int VScrollValue() const;
    void SetVScrollValue(int value);
    int HScrollValue() const; // pixels
    void SetHScrollValue(int value);
    // Whole rows the view shows.
    int RowsOnScreen() const;
    // Part 0: the header's height; 2: the width of the rows (all columns), pixels.
    int GetMeasure(int part) const;
    bool VerticalScrollbar() const;
    bool HorizontalScrollbar() const;
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    int SortIndicatorColumn() const { return sortIndicatorColumn_; }
    bool SortedBackwardsFlag() const { return sortedBackwards_; }
    // A row's item data (the track's UniqueID), its cell texts and pictures, filled on demand.
    int RowItemData(int row) const;
    QString CellText(int row, int column) const;
    const QPixmap* CellPicture(int row, int column) const;
    void InvalidateRow(int row);

    const QString& SQLSearchText() const { return sqlSearchText_; }
    // Display position i (from 1, also the grid column): the column table index shown there.
    const std::vector<int>& ColumnIDsForLoadedColumns() const { return columnIDs_; }
    bool UnLocked() const { return unLocked_; }
    bool BPMIsDisplayed() const { return bpmIsDisplayed_; }
    bool HasFocus = false;

    // Column changes: a resize, a move and a header click go to the column preferences.
    bool ColumnCanBeResized(int col) override;
    bool ColumnCanBeDragged(int col) override;
    bool ColumnCanBeDroppedOn(int col) override;
    bool ColumnCanBeSorted(int col) const;
    void Event_ColumnWidthHasChanged(int col) override;
    void Event_ColumnWasMoved(int from, int to) override;
    void Event_ColumnHeaderClick(int col) override;

    // Navigation keys (Mac virtual key codes, modifiers not read): True when the key is
    // one of the six the grid handles. The wheel scrolls by `rows` (positive: down).
    bool Event_KeyDown(int, int keyCode, int);
    bool Event_MouseWheel(int x, int y, int columns, int rows);
    void Event_GotFocus() { HasFocus = true; }
    void Event_LostFocus() { HasFocus = false; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetSortIndicator(int column, bool backwards);
    // One query, its locks held by scoped guards.
    void QueryOnce(Rack& rack, int h, int v, bool lockDrawing, int sortColumn, int reversed);
    // The sort column and direction of a query (-1: the preferences', Name when that is not
    // shown or not usable for this playlist).
    void ChooseSort(int sortColumn, int reversed, int displayType);
    void BindResult(int displayType, const std::shared_ptr<iBaseLibrary>& library);
    void ClearBinding();
    // The result goes (the caller holds the properties lock).
    void DropResult();
    bool FillRow(int row, LibraryGridRow& filled);
    // The track's auto gain, BPM and start point as stored now: the result holds the values
    // of its query's time, so values stored since are read and shown in their place.
    void ReadStoredValues(uint32_t uniqueID);
    void ShowStoredValues(LibraryGridRow& filled) const;
    // The requests kept while a query ran, now that its locks are free.
    void RunPendingRequests();
    int FullRowsOnScreen() const;
    // A scroll bar shows or hides only at a policy change; the view lays itself out anew.
    void SwitchScrollBar(Qt::Orientation orientation, bool on);
    void BringOrderIntoLine(bool firstCall);

    class RowPresses;
    void InstallRowPresses();
    void DragOneRow();
    void DragSeveralRows(const std::vector<int>& selected);
    RowPresses* rowPresses_ = nullptr;
    bool dragStarted_ = false;

    LibraryGridModel* model_;
    QString sqlSearchText_;
    std::vector<int> columnIDs_ = std::vector<int>(1, 0);
    bool unLocked_ = false;
    bool lockDrawing_ = false;
    int sortIndicatorColumn_ = 0;
    bool sortedBackwards_ = true;
    bool autoGainIsDisplayed_ = false;
    bool bpmIsDisplayed_ = false;
    bool startPointIsDisplayed_ = false;
    int bpmColumnIndex_ = 0;
    int autoGainColumnIndex_ = 0;
    int startPointColumnIndex_ = 0;
    QString localisedDecimalSeparator_;

    // The current result's fields: grid column k's primary and secondary field (element k,
    // from 1; a secondary may be null) and the UniqueID, bound to boundCursor_.
    std::vector<std::unique_ptr<VField>> primaryFields_;
    std::vector<std::unique_ptr<VField>> secondaryFields_;
    std::unique_ptr<VField> thisUniqueID_;
    // The track's location, bound only while a kind column is shown for a source whose tracks
    // may have no file (an iTunes library), and that source.
    std::unique_ptr<VField> location_;
    std::weak_ptr<iBaseLibrary> resultLibrary_;
    const void* boundCursor_ = nullptr;
    // The database of the current result, and the values stored there since its query.
    std::weak_ptr<iDatabase> resultDatabase_;
    struct StoredValues {
        int autoGain = -1;
        int bpm = 0;        // beats per minute x 1000
        int startPoint = 0; // milliseconds
    };
    std::unordered_map<uint32_t, StoredValues> storedSinceQuery_;

    bool querying_ = false;
    bool dropResultWhenDone_ = false;
    // The latest column rebuild (h, v) and the latest query asked for while a query ran.
    std::optional<std::pair<int, int>> pendingAddColumns_;
    std::function<void()> pendingQuery_;
    // Wheel turns short of a row (eighths of a degree times scroll lines), kept for the next.
    int wheelRemainder_ = 0;
};
