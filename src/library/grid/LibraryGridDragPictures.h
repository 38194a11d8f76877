#pragma once
// The pictures that travel with tracks dragged out of the library grid: for several tracks the
// multiple-track icon (61 x 36 pixels) with a badge holding their count, for one track the
// outline of its row. Drawn per drag. Main thread only.
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>

namespace LibraryGridDragPictures {

// The pointer's place in the several-tracks picture.
inline constexpr QPoint kSeveralRowsHotSpot{13, 16};
// Where the badge stands in it.
inline constexpr QPoint kBadgeAt{20, 10};

// The count badge for `count` tracks: 26 x 26 pixels below 100, 36 x 26 up to 999, 41 x 26 from
// 1000, the count in white in the middle.
QImage Badge(int count);
// The picture of a drag of `count` tracks: the multiple-track icon with the badge on it.
QPixmap SeveralRows(int count);
// The outline of one row of that size.
QPixmap RowOutline(QSize size);

} // namespace LibraryGridDragPictures
