#pragma once
// A list box whose owner paints cells and hears clicks in cell pixels: four columns of fixed
// widths, a heading row, rows of one fixed height, one row selectable at a time and no
// sorting, so row r always stays row r. The cells hold texts; for each painted cell the
// owner may paint over the list box's background (the selection highlight included) and may
// paint the content in place of the cell's text. Both run with the painter's origin at the
// cell's top-left corner and clipped to the cell, so nothing an owner draws reaches another
// cell. Main thread only.
#include <QTableView>

#include <functional>

class QStandardItemModel;

class ControllersGrid : public QTableView {
public:
    struct Cell {
        int row;
        int column;
        QSize size; // pixels: the column's width and the row's height
        bool selected;
    };

    // `columnWidths` in pixels; rows `rowHeight` pixels high.
    ControllersGrid(const QList<int>& columnWidths, int rowHeight, QWidget* parent = nullptr);

    // Over the list box's own background: painted first, for every cell.
    std::function<void(QPainter& g, const Cell& cell)> CellBackgroundPaint;
    // True when the owner painted the cell's content; false lets the list box draw the text.
    std::function<bool(QPainter& g, const Cell& cell)> CellTextPaint;
    // A left-button press on a cell, in pixels from its top-left corner, before the list box
    // selects the row.
    std::function<void(int row, int column, int x, int y)> CellClick;

    int RowCount() const;
    // Appends a row of empty cells.
    void AddRow();
    void SetCellText(int row, int column, const QString& text);
    QString CellText(int row, int column) const;
    void SetHeading(int column, const QString& text);
    QString Heading(int column) const;
    // Aligns a column's cells and its heading; left and centred on the line unless set.
    void SetColumnAlignment(int column, Qt::Alignment alignment);
    // The selected row; -1 for none.
    int SelectedRow() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QStandardItemModel* model_;
};
