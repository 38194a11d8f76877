// The grid's columns from the column preferences: the default columns in order, a column
// shown through the column menu coming last, hiding closing the gap, and a damaged order
// preference brought into line at the first build.
#include "GridFixture.h"

namespace {

using namespace gridtest;

QList<int> OrderPreference() {
    return ModPrefs::PrefsLibraryColumnOrderIDs.mid(1);
}

QList<int> Columns(std::initializer_list<int> permanentIDs, int count) {
    QList<int> columns;
    for (int id : permanentIDs)
        columns.append(ColumnIndex(id));
    while (columns.size() < count)
        columns.append(-1);
    return columns;
}

class LibraryGridColumns : public GridTest {};

TEST_F(LibraryGridColumns, DefaultsThenShownLastAndHiddenClosingTheGap) {
    const int count = ModLibraryColumns::LastColumnIndex();
    EXPECT_EQ(headers(), QStringList({"#", "!", "Name", "Time", "Artist", "Album", "Genre", "BPM"}));
    EXPECT_EQ(OrderPreference(), Columns({16, 13, 0, 10, 2, 1, 6, 4}, count));
    EXPECT_EQ(grid->ColumnWidth(column(2)), ModPrefs::PrefsLibraryColumnWidth[ColumnIndex(2)]);

    // The column menu flips the show preference, then rebuilds.
    ModPrefs::PrefsLibraryColumnShow[ColumnIndex(12)] = true;
    grid->AddColumns(0, 0);
    EXPECT_EQ(headers().last(), QStringLiteral("Year"));
    EXPECT_EQ(OrderPreference(), Columns({16, 13, 0, 10, 2, 1, 6, 4, 12}, count));

    ModPrefs::PrefsLibraryColumnShow[ColumnIndex(2)] = false;
    grid->AddColumns(0, 0);
    EXPECT_EQ(headers(), QStringList({"#", "!", "Name", "Time", "Album", "Genre", "BPM", "Year"}));
    EXPECT_EQ(OrderPreference(), Columns({16, 13, 0, 10, 1, 6, 4, 12}, count));
    EXPECT_EQ(grid->GetLoadedLibraryColumnIndexFromPermanentID(2), -1) << "hidden";
}

TEST_F(LibraryGridColumns, ADamagedOrderIsBroughtIntoLineAtTheFirstBuild) {
    grid.reset();
    const int count = ModLibraryColumns::LastColumnIndex();
    ModPrefs::PrefsLibraryColumnOrderIDs = QList<int>(count + 1, -1);
    // Name twice, Year hidden, Artist (shown) missing, and Name hidden in the file.
    const int order[] = {ColumnIndex(0), ColumnIndex(0), ColumnIndex(12), ColumnIndex(10)};
    for (int p = 1; p <= 4; ++p)
        ModPrefs::PrefsLibraryColumnOrderIDs[p] = order[p - 1];
    ModPrefs::PrefsLibraryColumnShow[ColumnIndex(0)] = false;
    grid = std::make_unique<LibraryDataGrid>();
    rack.grid = grid.get();
    grid->Initialise();

    // Shown columns missing from the file follow in table order.
    EXPECT_EQ(OrderPreference(), Columns({0, 10, 16, 13, 1, 2, 4, 6}, count));
    EXPECT_TRUE(ModPrefs::PrefsLibraryColumnShow[ColumnIndex(0)]) << "Name cannot be hidden";
    EXPECT_EQ(headers(), QStringList({"Name", "Time", "#", "!", "Album", "Artist", "BPM", "Genre"}));
}

} // namespace
