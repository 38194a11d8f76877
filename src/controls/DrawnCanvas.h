#pragma once
// The base of every drawn control. Qt paints only inside paint events, but the controls
// draw "at once" whenever their state changes; so the canvas keeps a persistent surface
// of its own size (32-bit, 1x pixels). Drawing goes into the surface and marks only the
// touched rectangle for the screen; Qt's paint event just copies the surface.
//
// The control's own Paint handler (Event_Paint) runs on Refresh: the surface is reset to
// the backdrop, then the handler draws the current state, then a base class redraws what it
// keeps drawn. It runs at first show, on a resize and when asked, never on Qt's own
// repaints (a deck's Paint sends controller scripts, which must not follow expose events).
// MarkDirty asks for one Refresh on the next turn of the event loop, however many changes
// come before it.
//
// Mouse input is translated here, apart from drawing: a press answered False is ignored
// (it goes on to the parent) and brings no drag and no release.
#include "core/MacModifiers.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

class DrawnCanvas : public QWidget {
public:
    explicit DrawnCanvas(QWidget* parent = nullptr);

    // The control's name and index in its window's control array (kNoIndex: none).
    QString ControlName() const { return objectName(); }
    int ControlIndex() const { return index_; }
    void SetControl(const QString& name, int index);

    // The picture behind everything drawn; an empty picture leaves the surface clear.
    const QImage& Backdrop() const { return backdrop_; }
    void SetBackdrop(const QImage& backdrop) { backdrop_ = backdrop; }

    // Draws a picture with its top-left corner at (x, y), at its own size, clipped by
    // the canvas; an empty picture draws nothing.
    void DrawPicture(const QImage& picture, int x, int y);
    // Draws the part of a picture at (sourceX, sourceY, width, height) at (x, y);
    // a part of zero or negative size draws nothing.
    void DrawPicturePart(const QImage& picture, int x, int y, int sourceX, int sourceY, int width,
                         int height);
    // Runs `draw` on a painter over the surface; `touched` is the rectangle it changes.
    template <class Draw>
    void DrawInto(const QRect& touched, Draw draw);

    // The surface as it stands (what the screen shows once painted).
    const QImage& Surface() const { return surface_; }

    // Resets the surface to the backdrop and runs the Paint handler.
    void Refresh();
    // Asks for one Refresh on the next turn of the event loop.
    void MarkDirty();

    // The control's Open event: its window runs it once, after giving it its size and
    // backdrop.
    void Event_Open() { Open(); }

protected:
    // What the control does when it opens (subclasses set themselves up here).
    virtual void Open() {}
    // The control's Paint handler: draws its whole current state over the backdrop.
    virtual void Event_Paint() {}
    // Runs on Refresh after the Paint handler: what a base class keeps drawn across a
    // refresh (a button held down).
    virtual void RedrawKeptParts() {}
    // Framework mouse events, in canvas coordinates. Answer True to get the drags and the
    // release of this press.
    virtual bool Event_MouseDown(int x, int y, MacModifiers::Keys keys);
    virtual void Event_MouseDrag(int x, int y, MacModifiers::Keys keys);
    virtual void Event_MouseUp(int x, int y, MacModifiers::Keys keys);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Makes the surface the canvas's size, starting from the backdrop; false while the
    // canvas has no area.
    bool EnsureSurface();
    void ResetSurface();

    int index_ = -1;
    QImage backdrop_;
    QImage surface_;
    bool shown_ = false;
    bool refreshQueued_ = false;
    bool tracking_ = false; // the press was answered True
};

template <class Draw>
void DrawnCanvas::DrawInto(const QRect& touched, Draw draw) {
    if (!EnsureSurface())
        return;
    {
        QPainter painter(&surface_);
        draw(painter);
    }
    update(touched);
}
