/*
 * Keeps a persistent picture of a control and copies it to the screen in Qt's paint events.
 * Drawing calls change the surface at once and schedule a repaint, while a refresh rebuilds it
 * from backdrop, paint handler and kept parts, in that order. Mouse events reach the control's
 * handlers through one tracking flag, set by the answer to a press.
 */
#include "controls/DrawnCanvas.h"

#include <QMouseEvent>
#include <QPainter>

DrawnCanvas::DrawnCanvas(QWidget* parent) : QWidget(parent) {
    // The surface covers every pixel: Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrawnCanvas::SetControl(const QString& name, int index) {
    setObjectName(name);
    index_ = index;
}

bool DrawnCanvas::EnsureSurface() {
    if (width() <= 0 || height() <= 0)
        return false;
    // A null surface has size 0 by 0, so this also covers the first drawing. A new size discards
    // what was drawn, leaving only the backdrop.
    if (surface_.size() != size()) {
        surface_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        ResetSurface();
    }
    return true;
}

void DrawnCanvas::ResetSurface() {
    surface_.fill(Qt::transparent);
    if (!backdrop_.isNull()) {
        QPainter g(&surface_);
        g.drawImage(0, 0, backdrop_);
    }
}

void DrawnCanvas::DrawPicture(const QImage& picture, int x, int y) {
    if (picture.isNull())
        return;
    DrawInto(QRect(QPoint(x, y), picture.size()), [&](QPainter& g) { g.drawImage(x, y, picture); });
}

void DrawnCanvas::DrawPicturePart(const QImage& picture, int x, int y, int sourceX, int sourceY, int width,
                                  int height) {
    if (picture.isNull() || width <= 0 || height <= 0)
        return;
    DrawInto(QRect(x, y, width, height),
             [&](QPainter& g) { g.drawImage(x, y, picture, sourceX, sourceY, width, height); });
}

void DrawnCanvas::Refresh() {
    // Cleared first, so a refresh made directly also settles a queued one, and a MarkDirty during
    // the paint handler can queue another.
    refreshQueued_ = false;
    if (!EnsureSurface())
        return;
    ResetSurface();
    Event_Paint();
    RedrawKeptParts();
    update();
}

void DrawnCanvas::MarkDirty() {
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    // With the canvas as context, Qt drops the queued call if the canvas is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (refreshQueued_)
                Refresh();
        },
        Qt::QueuedConnection);
}

void DrawnCanvas::paintEvent(QPaintEvent* event) {
    QPainter screen(this);
    // Qt does not clear behind an opaque widget, so transparent pixels must replace the old ones
    // instead of blending with them.
    screen.setCompositionMode(QPainter::CompositionMode_Source);
    if (surface_.isNull())
        screen.fillRect(event->rect(), Qt::transparent);
    else
        screen.drawImage(event->rect(), surface_, event->rect());
}

void DrawnCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Before the first show there is nothing to refresh; showEvent does it then.
    if (shown_)
        Refresh();
}

void DrawnCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        Refresh();
    }
}

bool DrawnCanvas::Event_MouseDown(int, int, MacModifiers::Keys) {
    return false;
}

void DrawnCanvas::Event_MouseDrag(int, int, MacModifiers::Keys) {}

void DrawnCanvas::Event_MouseUp(int, int, MacModifiers::Keys) {}

void DrawnCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || tracking_) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    tracking_ = Event_MouseDown(at.x(), at.y(), MacModifiers::KeysFrom(event->modifiers()));
    event->setAccepted(tracking_);
}

void DrawnCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    Event_MouseDrag(at.x(), at.y(), MacModifiers::KeysFrom(event->modifiers()));
}

void DrawnCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button leaves the drag running.
    if (!tracking_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    tracking_ = false;
    const QPoint at = event->position().toPoint();
    Event_MouseUp(at.x(), at.y(), MacModifiers::KeysFrom(event->modifiers()));
}
