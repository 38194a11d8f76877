#pragma once
// The grid control whose columns the user resizes and reorders by dragging their headers.
// For now the base of the library grid holding each column's width limits; the gestures
// themselves come with the column changes.
#include <QTableView>
#include <vector>

class ColumnResizeReorderDataGrid : public QTableView {
public:
    explicit ColumnResizeReorderDataGrid(QWidget* parent = nullptr) : QTableView(parent) {}

    // The largest width a drag may give grid column k (element k, from 1; element 0 unused),
    // pixels.
    std::vector<int> MaxColWidth = std::vector<int>(1, 0);
    // The smallest, the same way.
    std::vector<int> MinColWidth = std::vector<int>(1, 0);
};
