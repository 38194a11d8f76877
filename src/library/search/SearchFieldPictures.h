#pragma once
// The search box's six pictures, drawn once on first use and shared: the box's left end,
// middle and right end (27 pixels high), the clear button released and held (drawn only where
// its mask is black) and the button's mask, black on the button and white around it. Main
// thread only.
#include <QImage>
#include <QPixmap>

namespace SearchFieldPictures {

const QPixmap& LeftSearchCap();
const QPixmap& MiddleSearch();
const QPixmap& RightSearchCap();
const QPixmap& Clear();
const QPixmap& ClearPressed();
const QPixmap& ClearMask();

} // namespace SearchFieldPictures
