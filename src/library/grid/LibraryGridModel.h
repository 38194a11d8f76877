#pragma once
// The library grid's rows as Qt's view asks for them. The model holds no copy of the tracks:
// only the row count, the column headers and a small cache of rows filled on demand by the
// grid's row filler (one cursor positioning and one read per shown column). Rows and columns
// count from 1 at the grid's interface, from 0 in Qt's. Qt never sorts: the select does.
#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QVariant>
#include <functional>
#include <vector>

// One cell as the filler leaves it: a text or a picture (shared, never owned), or nothing.
struct LibraryGridCell {
    QString text;
    const QPixmap* picture = nullptr;
};

// One filled row: the track's UniqueID (the row's item data) and its shown columns' cells.
struct LibraryGridRow {
    int itemData = 0;
    std::vector<LibraryGridCell> cells;
};

// A grid column's look: header text and alignments (codes 10 left, 1 centre, -1 right).
struct LibraryGridColumnLook {
    QString header;
    int alignment = 10;
    int headerAlignment = 10;
    bool picture = false; // the cells draw their picture, centred
};

class LibraryGridModel : public QAbstractTableModel {
public:
    // Fills row `row` (from 1) of the current result; false when there is no result to read
    // (the row then shows blank and is asked again at its next draw).
    using RowFiller = std::function<bool(int row, LibraryGridRow& filled)>;

    explicit LibraryGridModel(QObject* parent = nullptr);

    void SetRowFiller(RowFiller filler) { filler_ = std::move(filler); }
    // A new row count; drops every filled row.
    void SetRows(int rows);
    int Rows() const { return rows_; }
    // New columns (the rows are dropped too: their cells follow the columns).
    void SetColumns(std::vector<LibraryGridColumnLook> columns);
    const LibraryGridColumnLook& Column(int column) const { return columns_[size_t(column - 1)]; }
    int Cols() const { return int(columns_.size()); }
    // The cells' and the headers' fonts and the cells' colour.
    void SetCellStyle(const QFont& font, const QColor& colour);
    void SetHeaderFont(const QFont& font);
    const QFont& CellFont() const { return cellFont_; }
    const QColor& CellColour() const { return cellColour_; }

    // Row `row` (from 1), filled now when it is not in the cache.
    const LibraryGridRow& Row(int row) const;
    // The row is filled again at its next draw.
    void InvalidateRow(int row);
    // Every row is filled again at its next draw (a new result, or none).
    void DropRows();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static Qt::Alignment QtAlignment(int code);

private:
    // Rows kept at most; far more than a screen shows.
    static constexpr int kCachedRows = 512;

    RowFiller filler_;
    int rows_ = 0;
    std::vector<LibraryGridColumnLook> columns_;
    mutable QHash<int, LibraryGridRow> cache_;
    QFont cellFont_;
    QColor cellColour_;
    QVariant headerFont_;
};
