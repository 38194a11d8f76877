#pragma once
// The colour the library's lists highlight their selected rows with: the skin's blue, a
// shade deeper so that the white text of a selected row reads at 4.75:1 (the lighter blue
// gave 3.9:1).
#include <QColor>

inline const QColor kLibrarySelection(37, 112, 219);
