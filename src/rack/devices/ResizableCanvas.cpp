/*
 * Lets the user drag a drawn canvas to a new size by a box in its corner. A press inside the box
 * records the pointer and the canvas size, drags measure from that record, and the release ends
 * the resize. Presses elsewhere go to the subclass's MouseDown.
 */
#include "rack/devices/ResizableCanvas.h"

#include "controls/RackGeometry.h"

// With width 200, right offset 0 and box width 15, the edges are 185 and 200, so x from 186 to 199
// hits.
QRect ResizableCanvas::ResizeBox() const {
    const int right = width() - ResizeBoxRightOffset;
    const int bottom = height() - ResizeBoxBottomOffset;
    return QRect(QPoint(right - ResizeBoxWidth, bottom - ResizeBoxHeight), QPoint(right, bottom));
}

void ResizableCanvas::Event_Paint() {
    PaintBackground();
    if (Resizable && !ResizerPic.isNull())
        DrawPicture(ResizerPic, width() - (ResizeBoxRightOffset + ResizeBoxWidth),
                    height() - (ResizeBoxBottomOffset + ResizeBoxHeight));
    Paint();
}

bool ResizableCanvas::Event_MouseDown(int x, int y, MacModifiers::Keys) {
    const QRect box = ResizeBox();
    const bool inBox = Resizable && box.left() < x && x < box.right() && box.top() < y && y < box.bottom();
    if (!inBox)
        return MouseDown(x, y);
    Resizing = true;
    ResizeStartX = x;
    ResizeStartY = y;
    CanvasStartWidth = width();
    CanvasStartHeight = height();
    lastDragX = -1;
    lastDragY = -1;
    return true;
}

// With limits 120 to 1200 and current 130, wanting 90 gives 120; the next drag beyond the limit
// gives -1, so no further resize.
int ResizableCanvas::Dragged(int wanted, int current, int minimum, int maximum) {
    if (minimum <= wanted && wanted <= maximum)
        return wanted;
    if (wanted < minimum && current > minimum)
        return minimum;
    if (wanted > maximum && current < maximum)
        return maximum;
    return -1;
}

void ResizableCanvas::Event_MouseDrag(int x, int y, MacModifiers::Keys) {
    if (x == lastDragX && y == lastDragY)
        return;
    if (Resizable && Resizing) {
        int newWidth = -1;
        int newHeight = -1;
        // Measuring from the press, not the last drag, keeps overshoot past a limit from shifting
        // the grip away from the pointer.
        if (ResizeHorizontal)
            newWidth = Dragged(CanvasStartWidth + (x - ResizeStartX), width(), MinWidth, MaxWidth);
        if (ResizeVertical)
            newHeight = Dragged(CanvasStartHeight + (y - ResizeStartY), height(), MinHeight, MaxHeight);
        if (newWidth >= 0 || newHeight >= 0) {
            // A direction that gave -1 keeps its present size.
            SetCanvasSize(newWidth >= 0 ? newWidth : width(), newHeight >= 0 ? newHeight : height());
            ResizedCanvas();
        }
    }
    lastDragX = x;
    lastDragY = y;
}

void ResizableCanvas::Event_MouseUp(int x, int y, MacModifiers::Keys) {
    if (Resizable)
        Resizing = false;
    else
        MouseUp(x, y);
}

void ResizableCanvas::SetCanvasSize(int width, int height) {
    RackGeometry::Resize(*this, QSize(width, height));
}
