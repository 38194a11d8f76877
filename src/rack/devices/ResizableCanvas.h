#pragma once
// A drawn canvas with an optional resize box at its bottom-right corner, through which
// the user drags it taller or shorter (or wider or narrower) within set limits. Its Paint
// raises PaintBackground, draws the grip, then Paint; a drag that changed the size raises
// ResizedCanvas. Sizes in pixels, positions in canvas coordinates.
#include "controls/DrawnCanvas.h"

class ResizableCanvas : public DrawnCanvas {
public:
    using DrawnCanvas::DrawnCanvas;

    bool Resizing = false;
    int ResizeStartX = 0;
    int ResizeStartY = 0;
    bool ResizeHorizontal = false;
    bool ResizeVertical = false;
    int CanvasStartWidth = 0;
    int CanvasStartHeight = 0;
    bool Resizable = false;
    int ResizeBoxBottomOffset = 0;
    int ResizeBoxRightOffset = 0;
    int ResizeBoxWidth = 0;
    int ResizeBoxHeight = 0;
    int MinHeight = 0;
    int MaxHeight = 0;
    int MinWidth = 0;
    int MaxWidth = 0;
    QImage ResizerPic;
    int lastDragX = 0;
    int lastDragY = 0;

    // The resize box for the current size: a click hits it strictly inside these edges.
    QRect ResizeBox() const;

protected:
    virtual void PaintBackground() {}
    virtual void Paint() {}
    virtual bool MouseDown(int, int) { return false; }
    virtual void MouseUp(int, int) {}
    virtual void ResizedCanvas() {}

    void Event_Paint() override;
    bool Event_MouseDown(int x, int y, MacModifiers::Keys keys) override;
    void Event_MouseDrag(int x, int y, MacModifiers::Keys keys) override;
    void Event_MouseUp(int x, int y, MacModifiers::Keys keys) override;

    // Sets the canvas's own size (its locked children follow).
    virtual void SetCanvasSize(int width, int height);

private:
    // The new size along one direction: the limit once when dragged beyond it, else the
    // dragged size; -1 when nothing changes.
    static int Dragged(int wanted, int current, int minimum, int maximum);
};
