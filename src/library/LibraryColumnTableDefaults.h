#pragma once
// The column table's defaults, as the library-column preferences read them.
#include "roles/library/LibraryColumnDefaults.h"

class LibraryColumnTableDefaults : public LibraryColumnDefaults {
public:
    int ColumnCount() const override;
    bool ShowByDefault(int column) const override;
    int DefaultWidth(int column) const override;
    int DefaultColumnOrderID(int position) const override;
};
