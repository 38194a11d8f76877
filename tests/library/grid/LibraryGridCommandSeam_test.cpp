// The grid's calls the rack's library commands make: the row count, Select All and None, the
// selected rows and their tracks' UniqueIDs, and the column rebuild of a column item.
#include "GridFixture.h"

#include <QItemSelectionModel>

namespace {

using namespace gridtest;

class LibraryGridCommandSeam : public GridTest {
protected:
    std::vector<uint32_t> selectedIDs() const {
        std::vector<uint32_t> ids;
        for (int row : grid->SelectedRows())
            ids.push_back(grid->RowUniqueID(row));
        return ids;
    }
    // Adds the row (from 1) to the selection, as a Ctrl-click does.
    void addRow(int row) {
        grid->selectionModel()->select(grid->model()->index(row - 1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(LibraryGridCommandSeam, SelectionsAndTheirTracks) {
    select(kOrdinaryPlaylist);
    ASSERT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->SelectedRowCount(), 0);
    EXPECT_TRUE(grid->SelectedRows().empty());

    grid->SelectAll();
    EXPECT_EQ(grid->SelectedRowCount(), 3);
    EXPECT_EQ(grid->SelectedRows(), (std::vector<int>{1, 2, 3}));
    // Sorted by Name: Blue Moon, Don't Stop, Hyper-ballad.
    EXPECT_EQ(selectedIDs(), (std::vector<uint32_t>{3, 1, 5}));
    grid->SelectNone();
    EXPECT_EQ(grid->SelectedRowCount(), 0);

    addRow(3);
    addRow(1);
    EXPECT_EQ(grid->SelectedRows(), (std::vector<int>{3, 1})) << "in the order chosen";
    EXPECT_EQ(selectedIDs(), (std::vector<uint32_t>{5, 3}));

    for (int outside : {0, -1, 4})
        EXPECT_EQ(grid->RowUniqueID(outside), 0U) << outside;
}

TEST_F(LibraryGridCommandSeam, AnEmptyGridSelectsNothingAndAColumnRebuildQueriesAgain) {
    select(kFolder);
    ASSERT_EQ(grid->RowCount(), 0);
    grid->SelectAll();
    EXPECT_EQ(grid->SelectedRowCount(), 0);
    grid->SelectNone();

    select(kMasterPlaylist);
    ModPrefs::PrefsLibraryColumnShow[ColumnIndex(12)] = true; // Year, as its column item does
    const int queries = environment->tasks;
    grid->AddColumns(0, 0);
    EXPECT_EQ(headers().last(), QStringLiteral("Year"));
    EXPECT_EQ(grid->RowCount(), 11);
    EXPECT_GT(environment->tasks, queries) << "the rows were queried again";
}

} // namespace
