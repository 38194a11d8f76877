#pragma once
// Stand in for the library browser's controls in the rack until the browser exists: an
// empty grid and a plain box for the search field, in the rack's colours. They answer the
// rack's calls and do nothing else.
#include "rack/Rack.h"
#include "rack/library/LibraryBrowserControls.h"

#include <QTableView>
#include <QWidget>

class LibraryDataGridStandIn : public QTableView, public RackLibraryGrid, public LibraryGridControl {
public:
    explicit LibraryDataGridStandIn(QWidget* parent = nullptr);
    void Initialise() override {}
    void ShowHorizontalScrollbarIfNeeded(bool) override {}
    void ShowVerticalScrollbarIfNeeded() override {}
    void UpdateCalculatedValues(uint32_t, bool, bool, bool) override {}
    void RunQuery(int, int, bool, int, int) override {}
};

class SearchFieldStandIn : public QWidget, public RackControl {
public:
    explicit SearchFieldStandIn(QWidget* parent = nullptr);
};
