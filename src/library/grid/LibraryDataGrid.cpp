/*
 * Turns the stored column preferences into the grid's columns and answers its row, cell, selection
 * and scrolling questions. AddColumns settles which columns are shown and in what order, hands
 * their looks to the model, sets widths and sort arrow, and then starts a query. The cells come
 * later, when the model calls FillRow for a row it needs. columnIDs_ ties the parts together: it
 * maps a display position to an index in the column table, and both the sort arrow and the
 * permanent ID lookup read it. Rows and columns count from 1 here and from 0 in Qt, so the
 * conversions sit in the small service methods.
 */
#include "library/grid/LibraryDataGrid.h"

#include "core/ModLogging.h"
#include "core/SystemConsole.h"
#include "library/ModLibraryColumns.h"
#include "library/SelectionColour.h"
#include "library/database/VField.h"
#include "library/grid/LibraryGridCellDelegate.h"
#include "library/grid/LibraryGridModel.h"
#include "prefs/ModPrefs.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kHeaderFontSize = 11; // pixels, whatever the library's text size
// The same colour goes into the palette's text and into the model's cell style, so a change here
// reaches both.
const QColor kCellColour(201, 201, 201);

// A pixel size, unlike a point size, does not change with the screen's resolution, so row heights
// worked out from it in pixels keep fitting the text.
QFont LibraryFont(int pixels) {
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    return font;
}

// Whether an ORDER BY list puts its column's own values in falling order: its first field
// that is not a blank marker (an ...IsNotBlank field keeps blank values last either way)
// carries " desc". None for a list without such a field.
std::optional<bool> Falling(const QString& orderBy) {
    // For "AIsNotBlank desc, A, B desc" the marker is passed over and A decides: the answer is
    // false, whatever B says.
    for (const QString& field : orderBy.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        // The part before the first space is the bare field name, so a marker is recognised with
        // or without a direction after it.
        const QString name = field.section(u' ', 0, 0);
        if (!name.endsWith(QStringLiteral("IsNotBlank")))
            return field.endsWith(QStringLiteral(" desc"));
    }
    return std::nullopt;
}

// The bounds test lets callers pass numbers straight from the stored order, where 0, -1 or an
// index past the table may stand; these count as not shown.
bool Shown(int column) {
    return column >= 1 && column < ModPrefs::PrefsLibraryColumnShow.size() &&
           ModPrefs::PrefsLibraryColumnShow[column];
}

} // namespace

LibraryDataGrid::LibraryDataGrid(QWidget* parent)
    : ColumnResizeReorderDataGrid(parent), model_(new LibraryGridModel(this)) {
    // The filler is in place before the view gets the model, so the first row the view asks for
    // can already be filled.
    model_->SetRowFiller([this](int row, LibraryGridRow& filled) { return FillRow(row, filled); });
    setModel(model_);
    setItemDelegate(new LibraryGridCellDelegate(*model_, this));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::Text, kCellColour);
    colours.setColor(QPalette::Highlight, kLibrarySelection);
    colours.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setWordWrap(false);
    setSortingEnabled(false);
    setFocusPolicy(Qt::ClickFocus);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Scrolling by item makes the vertical scroll bar's value a row index, which VScrollValue and
    // SetVScrollValue rely on; the horizontal one stays in pixels.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setFont(LibraryFont(kHeaderFontSize));
    model_->SetHeaderFont(LibraryFont(kHeaderFontSize));
    SetFontSizes();
    InstallRowPresses();
}

LibraryDataGrid::~LibraryDataGrid() {
    // A destructor must not let an exception out, as that would end the program, so a failure to
    // close is only written to the console.
    try {
        Event_Close();
    } catch (const std::exception& failure) {
        SystemConsole::WriteLine(QStringLiteral("The library grid could not let go of its rows: ") +
                                 QString::fromUtf8(failure.what()));
    }
}

void LibraryDataGrid::Initialise() {
    // No columns exist yet, so this mainly records column and direction; AddColumns sets the
    // indicator again once the columns are there.
    SetSortIndicator(3, ModPrefs::PrefsLibraryColumnOrderByReversed);
    HasFocus = false;
    // Must come before AddColumns, which returns at once while the grid is locked.
    unLocked_ = true;
    ModLogging::LogInfoEvent(
        QStringLiteral("-- OOOOOOOO -- In LibraryDataGrid.Initialise, about to AddColumns"));
    AddColumns(0, 0);
    ModLogging::LogInfoEvent(QStringLiteral("-- OOOOOOOO -- In LibraryDataGrid.Initialise, done AddColumns"));
    sqlSearchText_.clear();
}

void LibraryDataGrid::SetFontSizes() {
    const int size = ModPrefs::PrefsDisplayFontSizeSongLibrary;
    model_->SetCellStyle(LibraryFont(size), kCellColour);
    // The row height follows the font: 12-pixel text gives rows of 18 pixels.
    verticalHeader()->setDefaultSectionSize(size + 6);
}

// The order preference as the grid's display positions: only shown columns, each once. The
// first call takes the stored list, which may name hidden or repeated columns or miss shown
// ones; later calls keep the grid's list. Shown columns missing from it come last, in table
// order; the preference is written back from it.
void LibraryDataGrid::BringOrderIntoLine(bool firstCall) {
    const int count = ModLibraryColumns::LastColumnIndex();
    // Element 0 of each list is unused, hence one more than the last column index. Entries added
    // to a short list start as hidden, width 0 and column 0, which the code below passes over or
    // replaces.
    ModPrefs::PrefsLibraryColumnShow.resize(count + 1);
    ModPrefs::PrefsLibraryColumnWidth.resize(count + 1);
    ModPrefs::PrefsLibraryColumnOrderIDs.resize(count + 1);
    // A column that cannot be hidden is shown whatever the file says: the sort falls back to it.
    for (int c = 1; c <= count; ++c) {
        if (!ModLibraryColumns::Column(c).CanBeHidden)
            ModPrefs::PrefsLibraryColumnShow[c] = true;
    }
    // Example with five columns, 1, 3 and 4 shown: a stored order 4, 4, 2, 0, 1 gives 4, 1, and
    // then 3 is added as missing. columnIDs_ becomes 0, 4, 1, 3 and the preference 4, 1, 3, -1,
    // -1.
    std::vector<int> order;
    const auto listed = [&order](int c) { return std::find(order.begin(), order.end(), c) != order.end(); };
    if (firstCall) {
        for (int p = 1; p <= count; ++p) {
            const int c = ModPrefs::PrefsLibraryColumnOrderIDs[p];
            if (Shown(c) && c <= count && !listed(c))
                order.push_back(c);
        }
    } else {
        for (size_t i = 1; i < columnIDs_.size(); ++i) {
            if (Shown(columnIDs_[i]))
                order.push_back(columnIDs_[i]);
        }
    }
    for (int c = 1; c <= count; ++c) {
        if (Shown(c) && !listed(c))
            order.push_back(c);
    }
    // Element 0 is a filler so that the index is the grid column itself.
    columnIDs_.assign(1, 0);
    columnIDs_.insert(columnIDs_.end(), order.begin(), order.end());
    for (int p = 1; p <= count; ++p)
        ModPrefs::PrefsLibraryColumnOrderIDs[p] = p <= int(order.size()) ? order[size_t(p - 1)] : -1;
}

void LibraryDataGrid::AddColumns(int h, int v) {
    ModLogging::LogInfoEvent(QStringLiteral("In LibraryDataGrid.AddColumns"));
    if (!unLocked_)
        return;
    // Rebuilding now would change the columns under the running query, so only the scroll values
    // are kept; a later request overwrites them.
    if (querying_) {
        pendingAddColumns_ = {h, v};
        return;
    }
    ModLogging::LogInfoEvent(QStringLiteral("In LibraryDataGrid.AddColumns, about to add columns"));
    SetLockDrawing(true);
    SetFontSizes();
    // Cleared first because a column hidden since the last build would otherwise still count as
    // displayed. Each column index below has meaning only while its flag is true.
    autoGainIsDisplayed_ = bpmIsDisplayed_ = startPointIsDisplayed_ = false;
    // A list holding nothing but its filler means no columns were loaded yet, so the stored order
    // is taken.
    BringOrderIntoLine(columnIDs_.size() <= 1);

    std::vector<LibraryGridColumnLook> looks;
    std::vector<int> widths;
    // Both limit lists get a filler too, so that they are indexed by grid column like columnIDs_.
    MaxColWidth.assign(1, 0);
    MinColWidth.assign(1, 0);
    for (size_t i = 1; i < columnIDs_.size(); ++i) {
        const int c = columnIDs_[i];
        const LibraryColumn& column = ModLibraryColumns::Column(c);
        const int k = int(i);
        looks.push_back(
            {column.ColumnHeaderText, column.ColumnAlignment, column.HeaderAlignment, column.HasImage});
        widths.push_back(ModPrefs::PrefsLibraryColumnWidth[c]);
        MinColWidth.push_back(column.MinimumWidth);
        MaxColWidth.push_back(column.MaximumWidth);
        // The permanent ID identifies the column, while k is only its present position, so the
        // positions are noted anew at each build.
        switch (column.PermanentID) {
        case 4:
            bpmIsDisplayed_ = true;
            bpmColumnIndex_ = k;
            break;
        case 3:
            autoGainIsDisplayed_ = true;
            autoGainColumnIndex_ = k;
            break;
        case 9:
            startPointIsDisplayed_ = true;
            startPointColumnIndex_ = k;
            break;
        default:
            break;
        }
    }
    // The columns change under the bound fields: the rows are read again after the query.
    ClearBinding();
    model_->SetColumns(std::move(looks));
    // Widths wait until the model has its new columns, because the header has no sections to
    // resize before that.
    for (size_t k = 0; k < widths.size(); ++k)
        SetColumnWidth(int(k + 1), widths[k]);
    SetSortIndicator(sortIndicatorColumn_, sortedBackwards_);
    ShowHorizontalScrollbarIfNeeded(false);
    // Drawing is already locked here, so the query is not asked to lock it; -1 and -1 leave the
    // sort to the preferences.
    RunQuery(h, v, false, -1, -1);
    ModLogging::LogInfoEvent(QStringLiteral("In LibraryDataGrid.AddColumns, finished adding columns"));
    SetLockDrawing(false);
    ModLogging::LogInfoEvent(QStringLiteral("In LibraryDataGrid.AddColumns, unlocked drawing"));
}

int LibraryDataGrid::GetLoadedLibraryColumnIndexFromPermanentID(int permanentID) const {
    for (size_t i = 1; i < columnIDs_.size(); ++i) {
        if (ModLibraryColumns::Column(columnIDs_[i]).PermanentID == permanentID)
            return int(i);
    }
    return -1;
}

void LibraryDataGrid::SelectAll() {
    if (Rows() > 0)
        selectAll();
}

void LibraryDataGrid::SelectNone() {
    if (Rows() > 0)
        clearSelection();
}

void LibraryDataGrid::SetSortIndicator(int column, bool backwards) {
    sortIndicatorColumn_ = column;
    sortedBackwards_ = backwards;
    // The flag True sorts by the column's forward list, mostly rising (A to Z) but falling
    // for the rating; the arrow follows the rows: up while they rise, down while they fall.
    bool falling = !backwards;
    // Before the first build columnIDs_ holds only its filler, so this test fails and the arrow
    // follows the flag alone.
    if (column >= 1 && size_t(column) < columnIDs_.size()) {
        const LibraryColumn& definition = ModLibraryColumns::Column(columnIDs_[size_t(column)]);
        // With backwards true and the list "A, B desc", Falling answers false at A, Qt gets
        // DescendingOrder and the arrow points up. A list without a deciding field leaves the
        // flag's guess in force.
        falling = Falling(backwards ? definition.SQLSortFieldNames : definition.SQLSortBackwardsFieldNames)
                      .value_or(falling);
    }
    // The header draws Qt's ascending order as the arrow pointing down.
    horizontalHeader()->setSortIndicator(column - 1, falling ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// --- The grid control's services ----------------------------------------------------------

int LibraryDataGrid::SelectedRowCount() const {
    return selectionModel() != nullptr ? int(selectionModel()->selectedRows().size()) : 0;
}

// Qt reports a row here only when all its columns are selected, which the SelectRows behaviour set
// in the constructor provides. The rows come in the selection model's order, which need not be
// ascending.
std::vector<int> LibraryDataGrid::SelectedRows() const {
    std::vector<int> rows;
    if (selectionModel() != nullptr)
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.push_back(index.row() + 1);
    return rows;
}

uint32_t LibraryDataGrid::RowUniqueID(int row) const {
    // The range is tested before the row is fetched; 0 stands for no such row. The cast brings
    // back the unsigned ID from the signed item data.
    return row >= 1 && row <= Rows() ? uint32_t(RowItemData(row)) : 0;
}

int LibraryDataGrid::Rows() const {
    return model_->Rows();
}

int LibraryDataGrid::Cols() const {
    return model_->Cols();
}

int LibraryDataGrid::DefaultRowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

void LibraryDataGrid::SetLockDrawing(bool locked) {
    // A plain flag, not a count: one call with false ends the lock however many calls with true
    // came before, so AddColumns leaves the flag false even if it was set on entry.
    lockDrawing_ = locked;
    ColumnResizeReorderDataGrid::SetLockDrawing(locked);
}

int LibraryDataGrid::VScrollValue() const {
    return verticalScrollBar()->value() + 1;
}

void LibraryDataGrid::SetVScrollValue(int value) {
    // The scroll bar's range may still belong to the former rows or layout, and setValue cuts the
    // value to that range, so the geometry is brought up to date first. Row 41 then becomes scroll
    // bar value 40.
    updateGeometries();
    verticalScrollBar()->setValue(value - 1);
}

int LibraryDataGrid::HScrollValue() const {
    return horizontalScrollBar()->value();
}

void LibraryDataGrid::SetHScrollValue(int value) {
    updateGeometries();
    horizontalScrollBar()->setValue(value);
}

int LibraryDataGrid::RowsOnScreen() const {
    const int rowHeight = DefaultRowHeight();
    // The division drops a partly visible last row: 400 pixels at 18 a row give 22.
    return rowHeight > 0 ? viewport()->height() / rowHeight : 0;
}

int LibraryDataGrid::GetMeasure(int part) const {
    switch (part) {
    case 0:
        // The height the view gives its header.
        return std::max(horizontalHeader()->minimumHeight(), horizontalHeader()->sizeHint().height());
    case 2:
        return horizontalHeader()->length();
    default:
        return 0;
    }
}

bool LibraryDataGrid::VerticalScrollbar() const {
    // The policy answers rather than the bar's visibility, so the result is right even before the
    // view has been laid out again.
    return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

bool LibraryDataGrid::HorizontalScrollbar() const {
    return horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

int LibraryDataGrid::ColumnWidth(int column) const {
    return horizontalHeader()->sectionSize(column - 1);
}

void LibraryDataGrid::SetColumnWidth(int column, int width) {
    horizontalHeader()->resizeSection(column - 1, width);
}

int LibraryDataGrid::RowItemData(int row) const {
    return model_->Row(row).itemData;
}

QString LibraryDataGrid::CellText(int row, int column) const {
    const LibraryGridRow& filled = model_->Row(row);
    // The column is checked against the cells the row really holds, so a row with fewer cells than
    // the grid has columns gives an empty text.
    return column >= 1 && size_t(column) <= filled.cells.size() ? filled.cells[size_t(column - 1)].text
                                                                : QString();
}

const QPixmap* LibraryDataGrid::CellPicture(int row, int column) const {
    const LibraryGridRow& filled = model_->Row(row);
    return column >= 1 && size_t(column) <= filled.cells.size() ? filled.cells[size_t(column - 1)].picture
                                                                : nullptr;
}

void LibraryDataGrid::InvalidateRow(int row) {
    model_->InvalidateRow(row);
}
