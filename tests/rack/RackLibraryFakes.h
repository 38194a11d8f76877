#pragma once
// A track grid and a sources list of the test's own, registered in the rack in place of its
// library controls: the grid reports the selection the test sets (row numbers from 1, in
// selection order; row n lists the track whose UniqueID is n), the list the holder it sets.
// The grid takes every role the rack asks of its real grid: a search text typed in a test
// reaches it when the search field's timer fires, which on a busy machine is during a later
// step of the same test.
#include "controls/ControlRegistry.h"
#include "library/iPlaylistInfoHolder.h"
#include "rack/RackMainWindow.h"
#include "roles/rack/LibraryBrowserControls.h"
#include "roles/rack/Rack.h"

#include <QWidget>

#include <memory>
#include <vector>

class FakeLibraryGrid : public QWidget,
                        public RackLibraryGrid,
                        public LibraryGridControl,
                        public LibrarySearchControl {
public:
    std::vector<int> selection;
    int rows = 0;
    int selectAlls = 0;
    int selectNones = 0;
    int queries = 0;
    int columnBuilds = 0;

    void Initialise() override {}
    void ShowHorizontalScrollbarIfNeeded(bool) override {}
    void ShowVerticalScrollbarIfNeeded() override {}
    void UpdateCalculatedValues(uint32_t, bool, bool, bool) override {}
    void RunQuery(int, int, bool, int, int) override { ++queries; }
    void AddColumns(int, int) override { ++columnBuilds; }
    int RowCount() const override { return rows; }
    int SelectedRowCount() const override { return int(selection.size()); }
    std::vector<int> SelectedRows() const override { return selection; }
    uint32_t RowUniqueID(int row) const override { return uint32_t(row); }
    void SelectAll() override { ++selectAlls; }
    void SelectNone() override { ++selectNones; }
    void ChangeSearchText(const QString&) override {}
};

class FakeSourcesList : public QWidget, public RackControl, public SourcesTreeControl {
public:
    std::shared_ptr<const iPlaylistInfoHolder> holder;
    int roots = 1;

    void Initialise() override {}
    void SetFontSizes() override {}
    void ShowVerticalScrollbarIfNeeded() override {}
    int ColumnWidth() const override { return 100; }
    void SetColumnWidth(int) override {}
    int RootNodeCount() const override { return roots; }
    std::shared_ptr<const iPlaylistInfoHolder> SelectedHolder() const override { return holder; }
};

// Puts the fakes where the rack's grid and sources list are, in their place in its registry.
struct RackLibraryFakes {
    FakeLibraryGrid* grid;
    FakeSourcesList* tree;

    explicit RackLibraryFakes(RackMainWindow& rack)
        : grid(Replace<FakeLibraryGrid>(rack, QStringLiteral("RackLibraryDataGrid"))),
          tree(Replace<FakeSourcesList>(rack, QStringLiteral("RackSourcesTreeView"))) {}

private:
    template <class Fake>
    static Fake* Replace(RackMainWindow& rack, const QString& name) {
        auto& standIn = rack.Get<QWidget>(name);
        auto* fake = new Fake;
        fake->setParent(standIn.parentWidget());
        fake->setGeometry(standIn.geometry());
        fake->setFocusPolicy(Qt::StrongFocus);
        fake->show();
        standIn.hide();
        ControlRegistry::Rack()->Add(*fake, name);
        return fake;
    }
};
