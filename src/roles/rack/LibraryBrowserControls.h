#pragma once
// What the rack window and the library device ask of the library browser's controls in
// the rack: the track grid ("RackLibraryDataGrid") and the sources list
// ("RackSourcesTreeView"). The browser implements them; until it exists the rack makes
// plain stand-ins. Main thread only.
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct iPlaylistInfoHolder;

class LibraryGridControl {
public:
    virtual ~LibraryGridControl() = default;
    // Sets the grid up and runs its first query (at the end of the rack's initialisation).
    virtual void Initialise() = 0;
    // Shows the horizontal scroll bar only while the columns are wider than the grid;
    // lockDrawing holds the grid's drawing around a switch.
    virtual void ShowHorizontalScrollbarIfNeeded(bool lockDrawing) = 0;
    // Shows the vertical scroll bar only while the rows do not all fit.
    virtual void ShowVerticalScrollbarIfNeeded() = 0;
    // Selects the sources tree's selected playlist's tracks anew. h, v: scroll values to
    // restore (0: none); lockDrawing holds the grid's drawing meanwhile; sortColumn (a grid
    // column) and reversed (0 or not): the sort, or -1 for the preferences' sort.
    virtual void RunQuery(int h, int v, bool lockDrawing, int sortColumn, int reversed) = 0;
    // Builds the columns the preferences show anew and runs the query; h, v as RunQuery's.
    virtual void AddColumns(int h, int v) = 0;

    // The number of rows the grid lists.
    virtual int RowCount() const = 0;
    // The number of selected rows.
    virtual int SelectedRowCount() const = 0;
    // The grid row numbers (from 1) of the selected rows, in the order they were selected.
    virtual std::vector<int> SelectedRows() const = 0;
    // The UniqueID of the track listed in grid row `row` (from 1) in the sources tree's
    // selected source; 0 when the grid has no such row.
    virtual uint32_t RowUniqueID(int row) const = 0;
    virtual void SelectAll() = 0;
    virtual void SelectNone() = 0;
};

// The grid as the search field's timer reaches it.
class LibrarySearchControl {
public:
    virtual ~LibrarySearchControl() = default;
    // Queries again when the text differs from the search text in use.
    virtual void ChangeSearchText(const QString& text) = 0;
};

class SourcesTreeControl {
public:
    virtual ~SourcesTreeControl() = default;
    // Loads the node pictures and the library sources' playlists.
    virtual void Initialise() = 0;
    // Applies the library's font size preference while the list is visible.
    virtual void SetFontSizes() = 0;
    virtual void ShowVerticalScrollbarIfNeeded() = 0;
    // The width of the list's one column, pixels.
    virtual int ColumnWidth() const = 0;
    virtual void SetColumnWidth(int width) = 0;
    // The number of top-level nodes (0 while the tree is empty or locked for an import).
    virtual int RootNodeCount() const = 0;
    // The selected node's playlist and source; null when no node is selected.
    virtual std::shared_ptr<const iPlaylistInfoHolder> SelectedHolder() const = 0;
};
