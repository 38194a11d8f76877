#pragma once
// The pictures of the library grid's cells (the skin's), fetched once and shared: one to five
// rating stars, and the kind column's lock, video and unusable icons. Main thread only.
#include "library/grid/LibraryGridCells.h"

#include <QPixmap>

namespace LibraryGridPictures {

// Stars 1 to 5; null for any other count.
const QPixmap* Rating(int stars);
// Null for KindPicture::None.
const QPixmap* Kind(LibraryGridCells::KindPicture picture);

} // namespace LibraryGridPictures
