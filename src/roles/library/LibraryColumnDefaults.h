#pragma once
// What the library-column preferences need of the library column table: how many
// columns there are (numbered from 1) and each one's defaults.
class LibraryColumnDefaults {
public:
    virtual ~LibraryColumnDefaults() = default;

    // The highest column number; the columns are 1 to ColumnCount().
    virtual int ColumnCount() const = 0;
    virtual bool ShowByDefault(int column) const = 0;
    // In pixels.
    virtual int DefaultWidth(int column) const = 0;
    // The column shown at display position `position` (from 1) by default; -1 for none.
    virtual int DefaultColumnOrderID(int position) const = 0;
};
