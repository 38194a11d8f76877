#pragma once
// What the rack window and the library device ask of the library browser's controls in
// the rack: the track grid ("RackLibraryDataGrid") and the sources list
// ("RackSourcesTreeView"). The browser implements them; until it exists the rack makes
// plain stand-ins. Main thread only.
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
};
