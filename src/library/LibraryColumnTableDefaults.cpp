/*
 * Answers questions about default columns straight from the ModLibraryColumns table, so
 * SetUpLibraryColumns must have run before: until then the count is 0 and columns from 1 up throw.
 */
#include "library/LibraryColumnTableDefaults.h"

#include "library/ModLibraryColumns.h"

int LibraryColumnTableDefaults::ColumnCount() const {
    return ModLibraryColumns::LastColumnIndex();
}

bool LibraryColumnTableDefaults::ShowByDefault(int column) const {
    // Columns count from 1: at() throws past the end, but element 0 exists and is an empty
    // pointer.
    return ModLibraryColumns::LibraryColumns().at(static_cast<size_t>(column))->ShowByDefault;
}

int LibraryColumnTableDefaults::DefaultWidth(int column) const {
    return ModLibraryColumns::LibraryColumns().at(static_cast<size_t>(column))->DefaultWidth;
}

int LibraryColumnTableDefaults::DefaultColumnOrderID(int position) const {
    return ModLibraryColumns::DefaultColumnOrderID(position);
}
