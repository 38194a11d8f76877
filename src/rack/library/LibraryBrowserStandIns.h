#pragma once
// Stand in for the library browser's controls in the rack until the browser exists: an
// empty sources list and a plain box for the search field, in the rack's
// colours. They answer the rack's calls and do nothing else.
#include "rack/Rack.h"
#include "rack/library/LibraryBrowserControls.h"

#include <QTreeView>
#include <QWidget>

class SourcesTreeViewStandIn : public QTreeView, public RackControl, public SourcesTreeControl {
public:
    explicit SourcesTreeViewStandIn(QWidget* parent = nullptr);
    void Initialise() override {}
    void SetFontSizes() override {}
    void ShowVerticalScrollbarIfNeeded() override {}
    int ColumnWidth() const override { return columnWidth(0); }
    void SetColumnWidth(int width) override { setColumnWidth(0, width); }
    int RootNodeCount() const override { return 0; }
    std::shared_ptr<const iPlaylistInfoHolder> SelectedHolder() const override { return nullptr; }
};

class SearchFieldStandIn : public QWidget, public RackControl {
public:
    explicit SearchFieldStandIn(QWidget* parent = nullptr);
};
